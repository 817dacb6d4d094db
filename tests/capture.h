// Test helper: collects the messages printed while it lives.
#pragma once

#include <string>

#include "base/messages.h"

namespace gvl2db {

struct CapturedMessages {
  std::string text;
  std::string* previous;
  CapturedMessages() : previous(capture_messages(&text)) {}
  ~CapturedMessages() { capture_messages(previous); }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;
  // Gives what was printed so far and forgets it.
  std::string take() {
    std::string t;
    t.swap(text);
    return t;
  }
};

}  // namespace gvl2db
