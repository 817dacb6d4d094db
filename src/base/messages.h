// The one channel for warnings and errors: every message is a whole line on
// standard error.
//
// Each %s argument is a name or a value unless it says otherwise: its
// control bytes are shown as \xNN and it is cut after 200 bytes (see
// shown_text.h). A PathText is shown the same way but never cut; a RawText
// (a whole message, or a fixed part of one) is written as it stands.
//
// A message may say what it is about (MessageSource): the place in the
// input it points at, the record it concerns and, for a warning, its kind.
// The run's form (--diagnostics) decides how that is written: not at all
// (the default), as a "FILE:LINE:COLUMN: " prefix, or as one JSON object per
// line. Lines and columns are found only when such a message is written.
//
// Messages are collected in one block and written in large writes (a noisy
// input prints a line per record), always cut at line ends so that no line
// is split between two writes. flush_messages() must run before the program
// exits.
//
// A noisy input prints a few hundred thousand lines, so they are formatted
// here rather than by vsnprintf, which parses every format again and reads
// the locale for every line. The formatter knows only the conversions the
// messages use:
//   %s  a text (std::string_view, const char* or char*; a null one prints "(null)")
//   %c  a char
//   %d  %i  an int
//   %lld  a long long
//   %%  a percent sign
// and every call is checked when it is compiled: a format with any other
// conversion (%u, %5d, %ld...), or whose conversions do not match the
// arguments given in number and type, does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/warning_kind.h"

namespace gvl2db {

// A %s argument written as it stands: a whole message line, or a fixed part.
struct RawText {
  std::string_view text;
};
// A %s argument that names a file: its control bytes shown, never cut.
struct PathText {
  std::string_view text;
};

// The conversion an argument of type T needs: 's', 'c', 'd' (%d or %i), 'L'
// (%lld), or 0 for a type no conversion takes.
template <typename T>
constexpr char conversion_of() {
  if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                std::is_same_v<T, std::string_view> || std::is_same_v<T, RawText> ||
                std::is_same_v<T, PathText>)
    return 's';
  if constexpr (std::is_same_v<T, char>) return 'c';
  if constexpr (std::is_same_v<T, int>) return 'd';
  if constexpr (std::is_same_v<T, long long>) return 'L';
  return 0;
}

// True when `format` uses only the conversions above, one for each argument,
// each of the argument's type.
template <typename... Args>
constexpr bool message_format_fits(const char* format) {
  const std::array<char, sizeof...(Args)> wanted = {conversion_of<Args>()...};
  size_t used = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') continue;
    ++f;
    char kind = 0;
    if (*f == '%') continue;
    if (*f == 's' || *f == 'c') {
      kind = *f;
    } else if (*f == 'd' || *f == 'i') {
      kind = 'd';
    } else if (f[0] == 'l' && f[1] == 'l' && f[2] == 'd') {
      kind = 'L';
      f += 2;
    } else {
      return false;  // a conversion the formatter does not know, or a '%' at the end
    }
    if (used == wanted.size() || wanted[used] != kind) return false;
    ++used;
  }
  return used == wanted.size();
}

// Not constexpr: a format that does not fit calls it while the compiler
// checks the call, which stops the compile there.
void message_format_does_not_fit_its_arguments();
// The same for a check warning whose format does not begin "WARNING: ",
// and for a check error whose format does not begin "ERROR: ".
void check_warning_format_is_no_warning();
void check_error_format_is_no_error();

// What a message adds to the counts of the run's closing lines. A message
// that counts fails a --strict run ("records refused: N, check warnings:
// N"); the JSON summary gives the records refused of any run. The format
// says it, where the message is said, by its wrapper:
//   report_at(about, refusal("ERROR: ... %s.\n"), name);        a record, alias or info tag refused
//   report_at(about, check_warning("WARNING: ... %s.\n"), name); a warning of the checks
//   report_at(about, check_error("ERROR: ... %s.\n"), name);     an error of the run's types,
//                                                                counted with the check warnings
// and report() counts it, a warning that --no-warn leaves out included.
enum class StrictCount : uint8_t { kNone, kRefused, kCheckWarning };

struct CountedFormat {
  const char* text;
  StrictCount count;
};

consteval CountedFormat refusal(const char* format) {
  return {format, StrictCount::kRefused};
}
consteval CountedFormat check_warning(const char* format) {
  if (!std::string_view(format).starts_with("WARNING: ")) check_warning_format_is_no_warning();
  return {format, StrictCount::kCheckWarning};
}
consteval CountedFormat check_error(const char* format) {
  if (!std::string_view(format).starts_with("ERROR: ")) check_error_format_is_no_error();
  return {format, StrictCount::kCheckWarning};
}

// How a line of a format is written and counted.
struct MessageTraits {
  bool warning = false;  // the format begins "WARNING: "
  StrictCount count = StrictCount::kNone;
};

// Where the conversions of a format stand, found when the call is compiled:
// the formatter copies the text between them as it stands, without looking
// for the next '%'.
inline constexpr size_t kMostConversions = 12;
struct FormatMarks {
  uint16_t size = 0;   // the format's length
  uint8_t count = 0;   // its conversions, "%%" included
  std::array<uint16_t, kMostConversions> at{};  // the offset of each one's '%'
};

// Not constexpr, as above: a format longer than 65535 bytes or with more
// than kMostConversions conversions.
void message_format_is_too_long();

consteval FormatMarks format_marks(const char* format) {
  FormatMarks marks;
  size_t i = 0;
  for (; format[i] != '\0'; ++i) {
    if (format[i] != '%') continue;
    if (marks.count == kMostConversions) message_format_is_too_long();
    marks.at[marks.count++] = static_cast<uint16_t>(i);
    ++i;  // the conversion's letter; "%lld" ends two letters later
    if (format[i] == 'l') i += 2;
  }
  if (i > 0xffff) message_format_is_too_long();
  marks.size = static_cast<uint16_t>(i);
  return marks;
}

template <typename... Args>
struct MessageFormat {
  const char* text;
  MessageTraits traits;
  FormatMarks marks;
  consteval MessageFormat(const char* format)
      : MessageFormat(CountedFormat{format, StrictCount::kNone}) {}
  consteval MessageFormat(CountedFormat format) : text(format.text) {
    if (!message_format_fits<Args...>(text)) message_format_does_not_fit_its_arguments();
    traits.warning = std::string_view(text).starts_with("WARNING: ");
    traits.count = format.count;
    marks = format_marks(text);
  }
};

// How a %s argument is shown.
enum class Shown : uint8_t { kCut, kPath, kRaw };

// One argument of a checked call, as the formatter takes it.
struct MessageArg {
  std::string_view text;  // %s
  long long number = 0;   // %c %d %i %lld
  Shown shown = Shown::kCut;
};

inline MessageArg message_arg(std::string_view text) {
  return MessageArg{text, 0};
}
inline MessageArg message_arg(const char* text) {
  return MessageArg{text != nullptr ? std::string_view(text) : std::string_view("(null)"), 0};
}
inline MessageArg message_arg(RawText text) {
  return MessageArg{text.text, 0, Shown::kRaw};
}
inline MessageArg message_arg(PathText text) {
  return MessageArg{text.text, 0, Shown::kPath};
}
inline MessageArg message_arg(char c) {
  return MessageArg{{}, c};
}
inline MessageArg message_arg(int n) {
  return MessageArg{{}, n};
}
inline MessageArg message_arg(long long n) {
  return MessageArg{{}, n};
}

// A place in a file other than the inputs (a .dbd file), as its reader
// found it.
struct FilePlace {
  std::string_view file;  // the file's name as given
  long long line = 0;     // from 1
  long long column = 0;   // the byte column, from 1
};

// What a message is about.
struct MessageSource {
  const char* at = nullptr;      // the byte of the current input it points at, or none
  std::string_view record = {};  // the channel name of its record; none when data() is null
  WarningKind kind = WarningKind::kAlways;  // a warning's kind, for --no-warn
  const FilePlace* in_file = nullptr;       // a place in another file, in place of `at`
};

// Counts one checked message line, formats it and queues it; `about` may
// be null.
void report_checked(const MessageSource* about, const char* format, const FormatMarks& marks,
                    MessageTraits traits, const MessageArg* args);

// One message line as the run's form writes it, neither counted nor queued.
std::string checked_line(const MessageSource* about, const char* format, const FormatMarks& marks,
                         const MessageArg* args);

// Formats one message line (the format ends with "\n", or its last %s, a
// RawText, does) and queues it.
template <typename... Args>
void report(std::type_identity_t<MessageFormat<Args...>> format, Args... args) {
  const MessageArg list[] = {message_arg(args)..., MessageArg{}};
  report_checked(nullptr, format.text, format.marks, format.traits, list);
}

// The same for a message about a place, a record or a kind of warning.
template <typename... Args>
void report_at(const MessageSource& about, std::type_identity_t<MessageFormat<Args...>> format,
               Args... args) {
  const MessageArg list[] = {message_arg(args)..., MessageArg{}};
  report_checked(&about, format.text, format.marks, format.traits, list);
}

// The line report() would write, in the run's form, made ahead for a signal
// handler that cannot format (see write_said_messages).
template <typename... Args>
std::string message_line(std::type_identity_t<MessageFormat<Args...>> format, Args... args) {
  const MessageArg list[] = {message_arg(args)..., MessageArg{}};
  return checked_line(nullptr, format.text, format.marks, list);
}

// The forms of --diagnostics.
enum class DiagnosticsForm : uint8_t { kText, kGcc, kJson };

// How later messages are written, and the kinds of warnings left out (a set
// of warning_kind_bit); the counts start again.
void set_message_form(DiagnosticsForm form, unsigned left_out = 0);

// What the messages said so far, counted as report() said them.
struct MessageCounts {
  long long refused = 0;         // refusal() lines: records, aliases and info tags refused
  long long check_warnings = 0;  // check_warning() lines
  long long warnings = 0;        // warnings written (not left out by --no-warn)
};
const MessageCounts& message_counts();

// Counts one more `count` that no line says: a --strict run that wrote no
// record and had no variables file to name (its inputs were PLC projects
// listing none) fails on a check warning of its own.
void count_unsaid(StrictCount count);

// The input later places point into: its text (which outlives the messages
// about it), and its name as given ("-" is named "<stdin>"). Called once for
// each input, before any message about it.
void begin_message_input(std::string_view text, std::string_view name);

// The run's closing line: "Generated N EPICS datbase records.", or in the
// JSON form the summary object with the records refused and the warnings
// written (message_counts()).
void report_summary(int records);

// The closing line of a comparison with an earlier build (--compare):
// "Compared with OLD: N channels gone, M retyped, K relinked, J new.", or in
// the JSON form {"compare": {"file": OLD, "gone": N, "retyped": M,
// "relinked": K, "new": J}}.
struct ComparisonCounts {
  int gone = 0, retyped = 0, relinked = 0, added = 0;
};
void report_comparison(std::string_view earlier, const ComparisonCounts& counts);

// Writes every queued line to standard error.
void flush_messages();

// The same from a signal handler that ends the run: only write(2) on the
// lines queued whole (a line the signal broke off is left out), and then
// `last` (a line made ahead by message_line). Async-signal-safe.
void write_said_messages(std::string_view last);

// Sends later messages to *sink instead of standard error (tests and the
// fuzzer); nullptr restores standard error. Gives the previous sink.
std::string* capture_messages(std::string* sink);

}  // namespace gvl2db
