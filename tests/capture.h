// Test helper: collects the messages printed while it lives, and what they
// counted.
#pragma once

#include <string>

#include "base/messages.h"

namespace gvl2db {

struct CapturedMessages {
  std::string text;
  std::string* previous;
  MessageCounts at_start = message_counts();
  CapturedMessages() : previous(capture_messages(&text)) {}
  ~CapturedMessages() { capture_messages(previous); }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;
  // What the messages counted since it began.
  MessageCounts counted() const {
    const MessageCounts& now = message_counts();
    return {now.refused - at_start.refused, now.check_warnings - at_start.check_warnings,
            now.warnings - at_start.warnings};
  }
  // Gives what was printed so far and forgets it.
  std::string take() {
    std::string t;
    t.swap(text);
    return t;
  }
};

}  // namespace gvl2db
