// Buffered message lines on standard error, the formatter of the
// conversions that messages.h lets a call use, and the three forms a line
// is written in.
#include "base/messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/json_text.h"
#include "base/message_place.h"
#include "base/shown_text.h"

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string pending;
std::string* captured = nullptr;

DiagnosticsForm form = DiagnosticsForm::kText;
unsigned left_out_kinds = 0;
int warnings_written = 0;
InputPlaces places;
std::string file_prefix;  // the gcc form's "FILE:", its control bytes shown
std::string line;         // a JSON message's text, before it is quoted

void append_integer(std::string& out, long long v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

void format_line(std::string& out, const char* format, const MessageArg* args) {
  for (const char* f = format; *f != '\0'; ++f) {
    const char* plain = f;
    const char* percent = std::strchr(f, '%');  // formats are long, conversions few
    f = percent != nullptr ? percent : f + std::strlen(f);
    out.append(plain, static_cast<size_t>(f - plain));
    if (*f == '\0') break;
    ++f;  // the conversion after '%'
    switch (*f) {
      case 's':
        if (args->shown == Shown::kRaw) {
          out.append(args->text);
        } else {
          append_shown(out, args->text,
                       args->shown == Shown::kCut ? kMostShown : args->text.size());
        }
        ++args;
        break;
      case 'c':
        out.push_back(static_cast<char>(args++->number));
        break;
      case 'd':
      case 'i':
        append_integer(out, args++->number);
        break;
      case 'l':  // %lld
        append_integer(out, args++->number);
        f += 2;
        break;
      default:  // %%
        out.push_back('%');
        break;
    }
  }
}

constexpr std::string_view kError = "ERROR: ";
constexpr std::string_view kWarning = "WARNING: ";

// {"file": ..., "line": N, "column": N, "severity": ..., "message": ..., "record": ...}
void append_json_message(std::string& out, const MessageSource* about, const LineColumn* place,
                         std::string_view file, std::string_view text) {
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

void queued(std::string& out) {
  if (&out == &pending && pending.size() >= kFlushAt) flush_messages();
}

}  // namespace

void report_checked(const MessageSource* about, const char* format, bool warning,
                    const MessageArg* args) {
  // Only a warning is ever left out, whatever kind its call names.
  if (warning && about != nullptr && (left_out_kinds & warning_kind_bit(about->kind)) != 0) return;
  if (warning) ++warnings_written;
  std::string& out = captured != nullptr ? *captured : pending;
  if (form == DiagnosticsForm::kText) {
    format_line(out, format, args);
  } else {
    LineColumn at;
    const FixedPlace* fixed = about != nullptr ? about->fixed : nullptr;
    const bool placed = fixed != nullptr || (about != nullptr && find_place(places, about->at, at));
    if (fixed != nullptr) at = {fixed->line, fixed->column};
    if (form == DiagnosticsForm::kGcc) {
      if (placed) {
        // "FILE:LINE:COLUMN: " in one write; a long file name goes first.
        char head[256];
        char* p = head;
        if (fixed != nullptr) {
          std::string other;
          append_shown(other, fixed->file, fixed->file.size());
          out.append(other);
          *p++ = ':';
        } else if (file_prefix.size() <= sizeof head - 48) {
          p = std::copy(file_prefix.begin(), file_prefix.end(), p);
        } else {
          out.append(file_prefix);
        }
        p = std::to_chars(p, p + 20, at.line).ptr;
        *p++ = ':';
        p = std::to_chars(p, p + 20, at.column).ptr;
        *p++ = ':';
        *p++ = ' ';
        out.append(head, static_cast<size_t>(p - head));
      }
      format_line(out, format, args);
    } else {
      line.clear();
      format_line(line, format, args);
      append_json_message(out, about, placed ? &at : nullptr,
                          fixed != nullptr ? fixed->file : std::string_view(places.name), line);
    }
  }
  queued(out);
}

void set_message_form(DiagnosticsForm new_form, unsigned left_out) {
  form = new_form;
  warnings_written = 0;
  left_out_kinds = left_out & ~warning_kind_bit(WarningKind::kAlways);
}

void begin_message_input(std::string_view text, std::string_view name) {
  begin_places(places, text, name == "-" ? std::string_view("<stdin>") : name);
  file_prefix.clear();
  append_shown(file_prefix, places.name, places.name.size());
  file_prefix += ':';
}

void report_summary(int records, int refused) {
  if (form != DiagnosticsForm::kJson) {
    report("Generated %i EPICS datbase records.\n", records);
    return;
  }
  std::string& out = captured != nullptr ? *captured : pending;
  out += "{\"summary\": {\"records\": ";
  append_integer(out, records);
  out += ", \"refused\": ";
  append_integer(out, refused);
  out += ", \"warnings\": ";
  append_integer(out, warnings_written);
  out += "}}\n";
  queued(out);
}

void flush_messages() {
  if (!pending.empty()) {
    std::fwrite(pending.data(), 1, pending.size(), stderr);
    pending.clear();
  }
  std::fflush(stderr);
}

std::string* capture_messages(std::string* sink) {
  flush_messages();
  std::string* previous = captured;
  captured = sink;
  return previous;
}

}  // namespace gvl2db
