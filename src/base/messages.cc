// Buffered message lines on standard error, the formatter of the
// conversions that messages.h lets a call use, and the three forms a line
// is written in.
#include "base/messages.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/json_text.h"
#include "base/message_place.h"
#include "base/shown_text.h"

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

// Message text, appended to in place: the lines queued, or one line made
// apart. It keeps one byte spare, so that even an empty block has room.
struct MessageBlock {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  size_t capacity = 0;
};

MessageBlock pending;
// The bytes of `pending` that hold whole lines, for a signal handler that
// may break into the formatting of the next one.
std::atomic<size_t> said{0};
static_assert(std::atomic<size_t>::is_always_lock_free);
std::string* captured = nullptr;

DiagnosticsForm form = DiagnosticsForm::kText;
unsigned left_out_kinds = 0;
MessageCounts counts;
InputPlaces places;
std::string file_prefix;  // the gcc form's "FILE:", its control bytes shown
MessageBlock apart;       // a JSON message's text, before it is quoted
std::string json;         // a JSON message, before it is queued

// Room for the queued lines and the longest line in one block: the block
// never grows but for a line of kFlushAt bytes or more.
void make_room(MessageBlock& b, size_t n) {
  size_t wanted = b.capacity * 2 > 2 * kFlushAt ? b.capacity * 2 : 2 * kFlushAt;
  if (wanted <= b.size + n) wanted = b.size + n + 1;
  std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(wanted);
  if (b.size != 0) std::memcpy(bigger.get(), b.data.get(), b.size);
  b.data = std::move(bigger);
  b.capacity = wanted;
}

// Where `n` more bytes go.
inline char* room(MessageBlock& b, size_t n) {
  if (b.capacity - b.size <= n) make_room(b, n);
  return b.data.get() + b.size;
}

// Copies `n` bytes: the short pieces a line is made of (most under 32
// bytes) by two overlapping moves each, without a call.
inline void copy_bytes(char* to, const char* from, size_t n) {
  if (n >= 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

inline void put(MessageBlock& b, const char* text, size_t n) {
  copy_bytes(room(b, n), text, n);
  b.size += n;
}

inline void put(MessageBlock& b, std::string_view text) {
  put(b, text.data(), text.size());
}

inline void put(MessageBlock& b, char c) {
  *room(b, 1) = c;
  ++b.size;
}

void put_integer(MessageBlock& b, long long v) {
  constexpr size_t kDigits = 20;  // the sign and 19 digits
  char* at = room(b, kDigits);
  b.size += static_cast<size_t>(std::to_chars(at, at + kDigits, v).ptr - at);
}

// put_shown for a text that holds a control byte or is too long: the
// rare case, kept out of the formatter's loop.
[[gnu::noinline]] void put_escaped(MessageBlock& b, std::string_view text, size_t most) {
  std::string escaped;
  append_escaped(escaped, text, most);
  put(b, escaped);
}

// append_shown (shown_text.h) into a block.
inline void put_shown(MessageBlock& b, std::string_view text, size_t most) {
  if (text.size() <= most && copy_if_plain(room(b, text.size() + 8), text)) {
    b.size += text.size();
  } else {
    put_escaped(b, text, most);
  }
}

void format_line(MessageBlock& out, const char* format, const FormatMarks& marks,
                 const MessageArg* args) {
  size_t from = 0;  // the text not yet copied
  for (size_t i = 0; i < marks.count; ++i) {
    const size_t at = marks.at[i];
    put(out, format + from, at - from);
    from = at + 2;
    switch (format[at + 1]) {
      case 's':
        if (args->shown == Shown::kRaw) {
          put(out, args->text);
        } else {
          put_shown(out, args->text, args->shown == Shown::kCut ? kMostShown : args->text.size());
        }
        ++args;
        break;
      case 'c':
        put(out, static_cast<char>(args++->number));
        break;
      case 'd':
      case 'i':
        put_integer(out, args++->number);
        break;
      case 'l':  // %lld
        put_integer(out, args++->number);
        from += 2;
        break;
      default:  // %%
        put(out, '%');
        break;
    }
  }
  put(out, format + from, marks.size - from);
}

void append_integer(std::string& out, long long v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

constexpr std::string_view kError = "ERROR: ";
constexpr std::string_view kWarning = "WARNING: ";

// {"file": ..., "line": N, "column": N, "severity": ..., "message": ..., "record": ...}
void append_json_message(std::string& out, const MessageSource* about, std::string_view file,
                         const LineColumn* place, std::string_view text) {
  std::string_view severity = "error";
  if (text.starts_with(kWarning)) {
    severity = "warning";
    text.remove_prefix(kWarning.size());
  } else if (text.starts_with(kError)) {
    text.remove_prefix(kError.size());
  }
  if (text.ends_with('\n')) text.remove_suffix(1);
  out += "{\"file\": ";
  if (place != nullptr) {
    append_json_string(out, file);
    out += ", \"line\": ";
    append_integer(out, place->line);
    out += ", \"column\": ";
    append_integer(out, place->column);
  } else {
    out += "null, \"line\": null, \"column\": null";
  }
  out += ", \"severity\": \"";
  out += severity;
  out += "\", \"message\": ";
  append_json_string(out, text);
  out += ", \"record\": ";
  if (about != nullptr && about->record.data() != nullptr) {
    append_json_string(out, about->record);
  } else {
    out += "null";
  }
  out += "}\n";
}

// The line just put into `pending` is queued: captured, or written once
// the block holds kFlushAt bytes.
void queued() {
  if (captured != nullptr) {
    captured->append(pending.data.get(), pending.size);
    pending.size = 0;
    return;
  }
  said.store(pending.size, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_release);
  if (pending.size >= kFlushAt) flush_messages();
}

// One message line in the run's form, put into `out`.
void put_line(MessageBlock& out, const MessageSource* about, const char* format,
              const FormatMarks& marks, const MessageArg* args) {
  if (form == DiagnosticsForm::kText) {
    format_line(out, format, marks, args);
    return;
  }
  LineColumn at;
  const FilePlace* in_file = about != nullptr ? about->in_file : nullptr;
  const bool placed = in_file != nullptr || (about != nullptr && find_place(places, about->at, at));
  if (in_file != nullptr) at = {in_file->line, in_file->column};
  if (form == DiagnosticsForm::kGcc) {
    if (placed) {  // "FILE:LINE:COLUMN: "
      if (in_file != nullptr) {
        put_shown(out, in_file->file, in_file->file.size());
        put(out, ':');
      } else {
        put(out, file_prefix);
      }
      put_integer(out, at.line);
      put(out, ':');
      put_integer(out, at.column);
      put(out, ": ", 2);
    }
    format_line(out, format, marks, args);
    return;
  }
  apart.size = 0;
  format_line(apart, format, marks, args);
  json.clear();
  append_json_message(json, about, in_file != nullptr ? in_file->file : places.name,
                      placed ? &at : nullptr, std::string_view(apart.data.get(), apart.size));
  put(out, json);
}

}  // namespace

void count_unsaid(StrictCount count) {
  if (count == StrictCount::kRefused) ++counts.refused;
  if (count == StrictCount::kCheckWarning) ++counts.check_warnings;
}

void report_checked(const MessageSource* about, const char* format, const FormatMarks& marks,
                    MessageTraits traits, const MessageArg* args) {
  count_unsaid(traits.count);  // whether it is written or left out
  const bool warning = traits.warning;
  // Only a warning is ever left out, whatever kind its call names.
  if (warning && about != nullptr && (left_out_kinds & warning_kind_bit(about->kind)) != 0) return;
  if (warning) ++counts.warnings;
  put_line(pending, about, format, marks, args);
  queued();
}

std::string checked_line(const MessageSource* about, const char* format, const FormatMarks& marks,
                         const MessageArg* args) {
  MessageBlock made;
  put_line(made, about, format, marks, args);
  return std::string(made.data.get(), made.size);
}

void set_message_form(DiagnosticsForm new_form, unsigned left_out) {
  form = new_form;
  counts = MessageCounts{};
  left_out_kinds = left_out & ~warning_kind_bit(WarningKind::kAlways);
}

void begin_message_input(std::string_view text, std::string_view name) {
  begin_places(places, text, name == "-" ? std::string_view("<stdin>") : name);
  file_prefix.clear();
  append_shown(file_prefix, places.name, places.name.size());
  file_prefix += ':';
}

const MessageCounts& message_counts() {
  return counts;
}

void report_summary(int records) {
  if (form != DiagnosticsForm::kJson) {
    report("Generated %i EPICS datbase records.\n", records);
    return;
  }
  std::string out = "{\"summary\": {\"records\": ";
  append_integer(out, records);
  out += ", \"refused\": ";
  append_integer(out, counts.refused);
  out += ", \"warnings\": ";
  append_integer(out, counts.warnings);
  out += "}}\n";
  put(pending, out);
  queued();
}

void report_comparison(std::string_view earlier, const ComparisonCounts& counts) {
  if (form != DiagnosticsForm::kJson) {
    report("Compared with %s: %d channels gone, %d retyped, %d relinked, %d new.\n",
           PathText{earlier}, counts.gone, counts.retyped, counts.relinked, counts.added);
    return;
  }
  std::string out = "{\"compare\": {\"file\": ";
  append_json_string(out, earlier);
  const std::pair<const char*, int> members[] = {{", \"gone\": ", counts.gone},
                                                 {", \"retyped\": ", counts.retyped},
                                                 {", \"relinked\": ", counts.relinked},
                                                 {", \"new\": ", counts.added}};
  for (const auto& [name, n] : members) {
    out += name;
    append_integer(out, n);
  }
  out += "}}\n";
  put(pending, out);
  queued();
}

void flush_messages() {
  if (pending.size != 0) {
    std::fwrite(pending.data.get(), 1, pending.size, stderr);
    pending.size = 0;
    said.store(0, std::memory_order_relaxed);
  }
  std::fflush(stderr);
}

void write_said_messages(std::string_view last) {
  std::atomic_signal_fence(std::memory_order_acquire);
  const auto write_all = [](const char* p, size_t n) {
    while (n > 0) {
      const ssize_t done = write(STDERR_FILENO, p, n);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return;
      p += done;
      n -= static_cast<size_t>(done);
    }
  };
  write_all(pending.data.get(), said.load(std::memory_order_relaxed));
  write_all(last.data(), last.size());
}

std::string* capture_messages(std::string* sink) {
  flush_messages();
  std::string* previous = captured;
  captured = sink;
  return previous;
}

}  // namespace gvl2db
