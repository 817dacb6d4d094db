// The message formatter: each conversion the messages use, and the compile
// time check that refuses every other one.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "capture.h"

namespace gvl2db {
namespace {

TEST(Report, FormatsEachConversionTheMessagesUse) {
  CapturedMessages m;
  char text[] = "mutable";
  const char* none = nullptr;
  report("WARNING: %s, %s, %s and %c%c.\n", "text", text, none, 'x', '\xe4');
  const std::string_view slice = std::string_view("a slice, not the rest").substr(0, 7);
  report("%s|%s|\n", slice, std::string_view());
  report("%d %i %d %i\n", 0, -7, INT_MIN, INT_MAX);
  report("%lld %lld %lld\n", 3221225472LL, LLONG_MIN, LLONG_MAX);
  report("100%% of %s%%\n", "it");
  report("%s", RawText{"no conversion after the last text\n"});
  report("plain line\n");
  EXPECT_EQ(m.text,
            "WARNING: text, mutable, (null) and x\xe4.\n"
            "a slice||\n"
            "0 -7 -2147483648 2147483647\n"
            "3221225472 -9223372036854775808 9223372036854775807\n"
            "100% of it%\n"
            "no conversion after the last text\n"
            "plain line\n");
}

// Names and values come from the input: whatever bytes they hold, a message
// stays one line that cannot rewrite the terminal, and a 16 MiB name does not
// make a 16 MiB line. A path is never cut; a raw text is written as it is.
TEST(Report, ShowsControlBytesAndCutsLongTexts) {
  CapturedMessages m;
  const std::string long_name = std::string(199, 'a') + "bc";  // 201 bytes
  report("WARNING: %s|%s|%s|%s\n", "\x1b[2J\x7f\n\t", std::string_view(long_name).substr(0, 200),
         std::string_view(long_name), std::string_view("\xc3\x9c\x80", 3));
  EXPECT_EQ(m.take(), "WARNING: \\x1b[2J\\x7f\\x0a\\x09|" + std::string(199, 'a') + "b|" +
                          std::string(199, 'a') + "b...|\xc3\x9c\x80\n");
  // The cut counts the name's bytes, not the escapes.
  report("%s\n", std::string_view(std::string(199, 'x') + "\x01\x01"));
  EXPECT_EQ(m.take(), std::string(199, 'x') + "\\x01...\n");
  const std::string long_path = std::string(300, 'p') + "\x01";
  report("ERROR: %s %s", PathText{long_path}, RawText{"as\tit is\n"});
  EXPECT_EQ(m.take(), "ERROR: " + std::string(300, 'p') + "\\x01 as\tit is\n");
}

// The escaper checks eight bytes at a time: a control byte is found at every
// place of a word and of the bytes after the last whole one, and no other
// byte (0x20, 0x7e, the bytes above 0x7f) is taken for one.
TEST(Report, FindsEveryControlByteWhereverItStands) {
  CapturedMessages m;
  for (int b : {0x00, 0x01, 0x1f, 0x7f, 0x20, 0x7e, 0x80, 0x9f, 0xa0, 0xfe, 0xff}) {
    const bool control = b < 0x20 || b == 0x7f;
    for (size_t at = 0; at < 19; ++at) {
      std::string text(19, 'a');
      text[at] = static_cast<char>(b);
      std::string expected = text;
      if (control) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", b);
        expected = text.substr(0, at) + escape + text.substr(at + 1);
      }
      report("%s\n", std::string_view(text));
      EXPECT_EQ(m.take(), expected + "\n") << b << " at " << at;
    }
  }
}

// The formatter copies the pieces of a line by lengths (a move or two for a
// short one): every length comes out whole, and a line longer than the
// block of queued lines makes the block grow rather than being cut.
TEST(Report, KeepsEveryByteOfPiecesOfEveryLength) {
  CapturedMessages m;
  std::string alphabet;
  for (int i = 0; i < 80; ++i) alphabet += static_cast<char>('!' + i);
  for (size_t n = 0; n <= alphabet.size(); ++n) {
    const std::string_view piece = std::string_view(alphabet).substr(0, n);
    report("<%s|%s|%s>\n", RawText{piece}, piece, PathText{piece});
    std::string expected = "<";
    for (const char* end : {"|", "|", ">\n"}) expected.append(piece).append(end);
    EXPECT_EQ(m.take(), expected) << n;
  }
  const std::string long_path(300 * 1024, 'p');
  report("ERROR: %s %d\n", PathText{long_path}, 7);
  report("after\n");
  EXPECT_EQ(m.take(), "ERROR: " + long_path + " 7\nafter\n");
}

// What the compiler is asked of every report call: only the conversions
// above, one per argument, each of its argument's type.
TEST(Report, OnlyFormatsThatFitTheirArgumentsCompile) {
  EXPECT_TRUE(message_format_fits<>("plain\n"));
  EXPECT_TRUE(message_format_fits<>("100%%\n"));
  EXPECT_TRUE((message_format_fits<const char*, char*, char, int, int, long long>(
      "%s %s %c %d %i %lld %%\n")));
  EXPECT_TRUE(message_format_fits<std::string_view>("%s\n"));
  EXPECT_TRUE((message_format_fits<RawText, PathText>("%s%s\n")));
  EXPECT_FALSE(message_format_fits<std::string_view>("%.*s\n"));

  EXPECT_FALSE(message_format_fits<unsigned>("%u records\n"));  // once a crash
  EXPECT_FALSE(message_format_fits<int>("%u\n"));
  EXPECT_FALSE(message_format_fits<int>("%5d\n"));  // once printed "5d"
  EXPECT_FALSE(message_format_fits<int>("%-d\n"));
  EXPECT_FALSE(message_format_fits<long>("%ld\n"));
  EXPECT_FALSE(message_format_fits<long long>("%lli\n"));
  EXPECT_FALSE(message_format_fits<long long>("%ll\n"));
  EXPECT_FALSE(message_format_fits<size_t>("%zu\n"));
  EXPECT_FALSE(message_format_fits<double>("%f\n"));
  EXPECT_FALSE(message_format_fits<int>("%x\n"));
  EXPECT_FALSE(message_format_fits<>("50%\n"));
  EXPECT_FALSE(message_format_fits<>("ends in %"));
  // The right conversion for another type.
  EXPECT_FALSE(message_format_fits<int>("%lld\n"));
  EXPECT_FALSE(message_format_fits<long long>("%d\n"));
  EXPECT_FALSE(message_format_fits<unsigned>("%d\n"));
  EXPECT_FALSE(message_format_fits<int>("%s\n"));
  EXPECT_FALSE(message_format_fits<int>("%c\n"));
  EXPECT_FALSE(message_format_fits<char>("%d\n"));
  EXPECT_FALSE(message_format_fits<std::nullptr_t>("%s\n"));
  EXPECT_FALSE((message_format_fits<const char*, int>("%d %s\n")));
  // Too few or too many arguments.
  EXPECT_FALSE(message_format_fits<>("%s\n"));
  EXPECT_FALSE(message_format_fits<int>("%d %d\n"));
  EXPECT_FALSE(message_format_fits<int>("no conversion\n"));
  EXPECT_FALSE((message_format_fits<int, int>("%d\n")));
}

// A message counts as its format says, once, whether it is written or left
// out (--no-warn); the warnings written are counted apart, and the counts
// start again with the form.
TEST(Report, CountsWhatItsFormatSays) {
  CapturedMessages m;
  set_message_form(DiagnosticsForm::kText, warning_kind_bit(WarningKind::kEpics));
  const struct {
    const char* what;
    void (*say)();
    MessageCounts counted;
    const char* line;
  } cases[] = {
      {"a refusal",
       [] { report(refusal("ERROR: refused %d.\n"), 1); },
       {1, 0, 0},
       "ERROR: refused 1.\n"},
      {"a refusal that is a warning",
       [] { report_at({.kind = WarningKind::kPrefix}, refusal("WARNING: long %s.\n"), "x"); },
       {1, 0, 1},
       "WARNING: long x.\n"},
      {"a check warning",
       [] { report(check_warning("WARNING: checked.\n")); },
       {0, 1, 1},
       "WARNING: checked.\n"},
      {"a check warning left out",
       [] { report_at({.kind = WarningKind::kEpics}, check_warning("WARNING: left out.\n")); },
       {0, 1, 0},
       ""},
      {"a warning that counts nothing",
       [] { report("WARNING: plain.\n"); },
       {0, 0, 1},
       "WARNING: plain.\n"},
      {"an error that counts nothing",
       [] { report("ERROR: plain.\n"); },
       {0, 0, 0},
       "ERROR: plain.\n"},
      {"a count no line says", [] { count_unsaid(StrictCount::kCheckWarning); }, {0, 1, 0}, ""},
  };
  for (const auto& c : cases) {
    const MessageCounts before = message_counts();
    c.say();
    const MessageCounts& after = message_counts();
    EXPECT_EQ(after.refused - before.refused, c.counted.refused) << c.what;
    EXPECT_EQ(after.check_warnings - before.check_warnings, c.counted.check_warnings) << c.what;
    EXPECT_EQ(after.warnings - before.warnings, c.counted.warnings) << c.what;
    EXPECT_EQ(m.take(), c.line) << c.what;
  }
  set_message_form(DiagnosticsForm::kText);
  EXPECT_EQ(message_counts().refused, 0);
  EXPECT_EQ(message_counts().check_warnings, 0);
  EXPECT_EQ(message_counts().warnings, 0);
}

}  // namespace
}  // namespace gvl2db
