// The message forms: where a message points (line and column, counted
// forward and back, over CRLF and a byte order mark, in several inputs), the
// gcc prefix, the JSON object of each line and the summary, and the kinds of
// warnings left out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json_text.h"
#include "base/message_place.h"
#include "base/messages.h"
#include "capture.h"

namespace gvl2db {
namespace {

// Restores the default form when a test ends.
struct Form {
  explicit Form(DiagnosticsForm f, unsigned left_out = 0) { set_message_form(f, left_out); }
  ~Form() {
    set_message_form(DiagnosticsForm::kText);
    begin_message_input({}, "");
  }
};

std::string place_of(InputPlaces& places, const char* at) {
  LineColumn lc;
  if (!find_place(places, at, lc)) return "none";
  return std::to_string(lc.line) + ":" + std::to_string(lc.column);
}

TEST(MessagePlaces, LinesAndColumnsForwardAndBack) {
  const std::string text = "ab\ncd\r\n\n\tef\nlast";
  InputPlaces p;
  begin_places(p, text, "in.gvl");
  const char* t = text.data();
  const struct {
    size_t offset;
    const char* place;
  } asked[] = {
      {0, "1:1"},  {1, "1:2"},  {9, "4:2"},  // forward over three line feeds
      {10, "4:3"}, {5, "2:3"},               // back to the '\r' of a CRLF line
      {3, "2:1"},  {2, "1:3"},               // back to the line feed that ends line 1
      {7, "3:1"},  {15, "5:4"},              // an empty line, the last line
      {16, "5:5"},                           // the end of the text is a place
      {0, "1:1"},                            // back to the start
  };
  for (const auto& a : asked) EXPECT_EQ(place_of(p, t + a.offset), a.place) << a.offset;
  EXPECT_EQ(place_of(p, t + text.size() + 1), "none");
  EXPECT_EQ(place_of(p, t - 1), "none");
  EXPECT_EQ(place_of(p, nullptr), "none");
}

TEST(MessagePlaces, ColumnsOfTheFirstLineStartAfterAByteOrderMark) {
  const std::string text = "\xef\xbb\xbf K1:\nX";
  InputPlaces p;
  begin_places(p, text, "in.gvl");
  EXPECT_EQ(place_of(p, text.data() + 4), "1:2");
  EXPECT_EQ(place_of(p, text.data() + 8), "2:1");
  EXPECT_EQ(place_of(p, text.data() + 3), "1:1");  // back again
  EXPECT_EQ(place_of(p, text.data() + 1), "1:1");  // within the mark itself
  // Only at the very start: later the three bytes are text.
  const std::string later = "a\n\xef\xbb\xbfX";
  begin_places(p, later, "in.gvl");
  EXPECT_EQ(place_of(p, later.data() + 5), "2:4");
}

TEST(MessageForms, GccPrefixesPlacedMessagesOnly) {
  CapturedMessages m;
  Form form(DiagnosticsForm::kGcc);
  const std::string text = "line one\n  line two\n";
  begin_message_input(text, "dir/in.gvl");
  report_at({.at = text.data() + 11}, "WARNING: Unusual EPICS database field %s.\n", "FOO");
  report_at({.at = text.data() + 5, .kind = WarningKind::kOpc}, "ERROR: back %d.\n", 1);
  report("ERROR: Unable to write EPICS database file %s.\n", PathText{"out.db"});
  report_at({}, "WARNING: no place.\n");
  begin_message_input(text, "-");  // a second input: its own name, counted from its start
  report_at({.at = text.data() + 19}, "ERROR: x.\n");
  const std::string deep = std::string(300, 'd') + "/in\x01.gvl";  // a long path, a control byte
  begin_message_input(text, deep);
  report_at({.at = text.data() + 1}, "ERROR: y.\n");
  report_summary(3);
  EXPECT_EQ(m.text,
            "dir/in.gvl:2:3: WARNING: Unusual EPICS database field FOO.\n"
            "dir/in.gvl:1:6: ERROR: back 1.\n"
            "ERROR: Unable to write EPICS database file out.db.\n"
            "WARNING: no place.\n"
            "<stdin>:2:11: ERROR: x.\n"
            "" + std::string(300, 'd') +
                "/in\\x01.gvl:1:2: ERROR: y.\n"
                "Generated 3 EPICS datbase records.\n");
}

TEST(MessageForms, TextFormIgnoresPlaces) {
  CapturedMessages m;
  const std::string text = "a\nb\n";
  begin_message_input(text, "in.gvl");
  report_at({.at = text.data() + 2, .record = "K1:A"}, "WARNING: as today.\n");
  report_summary(2);
  EXPECT_EQ(m.text, "WARNING: as today.\nGenerated 2 EPICS datbase records.\n");
}

TEST(MessageForms, JsonObjectsAndSummary) {
  CapturedMessages m;
  Form form(DiagnosticsForm::kJson, warning_kind_bit(WarningKind::kPrefix));
  const std::string text = "K1VAC_A : BOOL;\n";
  begin_message_input(text, "a \"b\"\\c.gvl");
  report_at({.at = text.data(), .record = "K1:VAC-A"}, "WARNING: EPICS field %s (%s).\n", "F\tx",
            std::string_view("\"\xff\xc3\x9c\x01", 5));
  report_at({.at = text.data(), .kind = WarningKind::kPrefix}, "WARNING: left out.\n");
  report_at({.kind = WarningKind::kPrefix}, refusal("ERROR: never left out.\n"));
  report(refusal("ERROR: TwinCAT global variables file %s does not exist.\n"), PathText{"x"});
  report("%s", RawText{"Please provide the path.\n"});
  report_summary(4);
  EXPECT_EQ(m.text,
            "{\"file\": \"a \\\"b\\\"\\\\c.gvl\", \"line\": 1, \"column\": 1, \"severity\": "
            "\"warning\", \"message\": \"EPICS field F\\\\x09x (\\\"\\u00ff\xc3\x9c\\\\x01).\", "
            "\"record\": \"K1:VAC-A\"}\n"
            "{\"file\": null, \"line\": null, \"column\": null, \"severity\": \"error\", "
            "\"message\": \"never left out.\", \"record\": null}\n"
            "{\"file\": null, \"line\": null, \"column\": null, \"severity\": \"error\", "
            "\"message\": \"TwinCAT global variables file x does not exist.\", \"record\": null}\n"
            "{\"file\": null, \"line\": null, \"column\": null, \"severity\": \"error\", "
            "\"message\": \"Please provide the path.\", \"record\": null}\n"
            "{\"summary\": {\"records\": 4, \"refused\": 2, \"warnings\": 1}}\n");
}

// A place in another file than the input (a .dbd file) names that file, in
// the gcc and JSON forms; the text form writes the line alone.
TEST(MessageForms, APlaceInAnotherFileNamesThatFile) {
  const std::string text = "K1VAC_A : BOOL;\n";
  const FilePlace dbd{"site/a\x01.dbd", 12, 5};
  const struct {
    DiagnosticsForm form;
    const char* written;
  } cases[] = {
      {DiagnosticsForm::kText, "ERROR: definitions line 12: bad.\n"},
      {DiagnosticsForm::kGcc, "site/a\\x01.dbd:12:5: ERROR: definitions line 12: bad.\n"},
      {DiagnosticsForm::kJson,
       "{\"file\": \"site/a\\u0001.dbd\", \"line\": 12, \"column\": 5, \"severity\": \"error\", "
       "\"message\": \"definitions line 12: bad.\", \"record\": null}\n"},
  };
  for (const auto& c : cases) {
    CapturedMessages m;
    Form form(c.form);
    begin_message_input(text, "in.gvl");  // the input's own name is not taken
    report_at({.at = text.data(), .in_file = &dbd}, "%s",
              RawText{"ERROR: definitions line 12: bad.\n"});
    EXPECT_EQ(m.text, c.written);
  }
}

TEST(JsonText, EscapesWhatJsonRequiresAndEveryByteThatIsNoUtf8) {
  const struct {
    std::string_view in;
    const char* out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"\"\\/", "\"\\\"\\\\/\""},
      {std::string_view("\n\r\t\x01\x1f\x7f", 6), "\"\\n\\r\\t\\u0001\\u001f\x7f\""},
      {"\xc3\x9c \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\x9c \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xc3", "\"\\u00c3\""},                                   // cut short
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},                        // overlong
      {"\xe0\x9f\xbf", "\"\\u00e0\\u009f\\u00bf\""},             // overlong in three bytes
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // beyond U+10FFFF
      {"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},              // U+10FFFF itself
      {"\x80"
       "a",
       "\"\\u0080a\""},  // a lone continuation byte
      {"\xe2\x82"
       "a",
       "\"\\u00e2\\u0082a\""},  // a sequence broken off
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace gvl2db
