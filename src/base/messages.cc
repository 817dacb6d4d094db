// Buffered message lines on standard error, the formatter of the
// conversions that messages.h lets a call use, and the three forms a line
// is written in.
#include "base/messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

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
MessageCounts counts;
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

void queued(std::string& out) {
  if (&out == &pending && pending.size() >= kFlushAt) flush_messages();
}

}  // namespace

void count_unsaid(StrictCount count) {
  if (count == StrictCount::kRefused) ++counts.refused;
  if (count == StrictCount::kCheckWarning) ++counts.check_warnings;
}

void report_checked(const MessageSource* about, const char* format, MessageTraits traits,
                    const MessageArg* args) {
  count_unsaid(traits.count);  // whether it is written or left out
  const bool warning = traits.warning;
  // Only a warning is ever left out, whatever kind its call names.
  if (warning && about != nullptr && (left_out_kinds & warning_kind_bit(about->kind)) != 0) return;
  if (warning) ++counts.warnings;
  std::string& out = captured != nullptr ? *captured : pending;
  if (form == DiagnosticsForm::kText) {
    format_line(out, format, args);
  } else {
    LineColumn at;
    const FilePlace* in_file = about != nullptr ? about->in_file : nullptr;
    const bool placed =
        in_file != nullptr || (about != nullptr && find_place(places, about->at, at));
    if (in_file != nullptr) at = {in_file->line, in_file->column};
    if (form == DiagnosticsForm::kGcc) {
      if (placed) {
        // "FILE:LINE:COLUMN: " in one write; a long file name goes first.
        std::string other_prefix;
        if (in_file != nullptr) {
          append_shown(other_prefix, in_file->file, in_file->file.size());
          other_prefix += ':';
        }
        const std::string& prefix = in_file != nullptr ? other_prefix : file_prefix;
        char head[256];
        char* p = head;
        if (prefix.size() <= sizeof head - 48) {
          p = std::copy(prefix.begin(), prefix.end(), p);
        } else {
          out.append(prefix);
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
      append_json_message(out, about, in_file != nullptr ? in_file->file : places.name,
                          placed ? &at : nullptr, line);
    }
  }
  queued(out);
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
  std::string& out = captured != nullptr ? *captured : pending;
  out += "{\"summary\": {\"records\": ";
  append_integer(out, records);
  out += ", \"refused\": ";
  append_integer(out, counts.refused);
  out += ", \"warnings\": ";
  append_integer(out, counts.warnings);
  out += "}}\n";
  queued(out);
}

void report_comparison(std::string_view earlier, const ComparisonCounts& counts) {
  if (form != DiagnosticsForm::kJson) {
    report("Compared with %s: %d channels gone, %d retyped, %d relinked, %d new.\n",
           PathText{earlier}, counts.gone, counts.retyped, counts.relinked, counts.added);
    return;
  }
  std::string& out = captured != nullptr ? *captured : pending;
  out += "{\"compare\": {\"file\": ";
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
