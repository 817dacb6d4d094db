// The strict reader of the channel list (what it takes, each fault it
// refuses), and the comparison of two lists: each kind of change on its own,
// with its message and count.
#include "driver/list_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "driver/channel_list.h"

namespace gvl2db {
namespace {

// A list of one record whose members are given by `record`.
std::string list_of(const std::string& record) {
  // The record text goes in unparsed as the only element of "records", so a broken record still
  // sits inside an otherwise valid list, and a refusal then comes from the record itself.
  return "{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [], \"records\": [" + record +
         "]}";
}

// Holds every member the reader demands, once and with its right type, so that a case made from it
// breaks one rule at a time. "egu" is null here and "desc" a string; the reader takes either form
// for both.
const std::string kRecord =
    "{\"name\": \"A\", \"type\": \"ai\", \"aliases\": [\"B\"], \"link\": \"@opc.a\", "
    "\"link_field\": \"INP\", \"variable\": \"a\", \"iec_type\": \"REAL\", \"access\": \"read\", "
    "\"egu\": null, \"desc\": \"d\", \"file\": \"f\", \"line\": 1, \"column\": 20}";

// kRecord with `from` replaced by `to`.
std::string record_with(const std::string& from, const std::string& to) {
  // Works on a copy, and replaces only the first match. The quotes in `from` matter: "type" with
  // both its quotes does not match inside "iec_type".
  std::string r = kRecord;
  const size_t at = r.find(from);
  // An ASSERT_ macro needs a function returning void, so this check cannot stop here. When `from`
  // is absent, the replace below throws std::out_of_range for the position npos, so a mistyped
  // case cannot pass with an unchanged record.
  EXPECT_NE(at, std::string::npos) << from;
  return r.replace(at, from.size(), to);
}

// Ties the reader to the real writer rather than to text typed by hand: a member added, dropped or
// renamed on one side alone makes this fail.
TEST(ChannelListReader, ReadsWhatTheListWriterWrites) {
  WrittenRecord r;
  r.name = "K1:A";
  r.aliases = {"K1:B", "K1:C"};
  // Every byte the writer escapes (a zero byte too), and valid UTF-8.
  r.link = std::string("@s.\"q\\ \x01\t\n\r\x1f\xc3\xa9\xf0\x9f\x98\x80\x7f") + '\0' + "end";
  // A byte that is no part of valid UTF-8 is written as \u00XX, which JSON
  // reads as that character: both sides of a comparison read it so.
  r.type = "a\xff";
  // ListedRecord keeps neither the access nor the unit, so these two values are tested only by the
  // reader accepting what the writer makes of them.
  r.read = false;
  r.egu = "\xff";
  // The second record is left at its defaults, so empty strings and unset values must also come
  // through the strict reader.
  const std::vector<WrittenRecord> records = {r, WrittenRecord{}};
  const std::vector<std::string> inputs = {"x.gvl"};
  std::vector<ListedRecord> read;
  std::string error;
  ASSERT_TRUE(read_channel_list(
      channel_list_json({.version = "1", .inputs = inputs, .records = records}), read, error))
      << error;
  // Fatal, because the checks below index both records.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "K1:A");
  EXPECT_EQ(read[0].type, "a\xc3\xbf");
  // Both sides are std::string, so the comparison covers the zero byte and the "end" after it; a C
  // string comparison would stop at the zero.
  EXPECT_EQ(read[0].link, r.link);
  EXPECT_EQ(read[0].aliases, r.aliases);
  EXPECT_EQ(read[1].name, "");
}

// The members come in the reverse of the order used in kRecord, at both levels, since JSON gives
// member order no meaning. The text also has the edge values that must be accepted: a column of 0,
// a null description, and empty strings and aliases.
TEST(ChannelListReader, TakesAnyOrderAndWhiteSpaceAndEscapes) {
  const std::string text =
      " \r\n{\"records\":[{\"column\":0,\"line\":12,\"file\":\"\",\"desc\":null,\"egu\":\"\","
      "\"access\":\"write\",\"iec_type\":\"\",\"variable\":\"\",\"link_field\":\"\","
      "\"link\":\"\\u0040\\/\\b\\f\\ud83d\\ude00\\u00e9\",\"aliases\":[],\"type\":\"bo\","
      "\"name\":\"N\"}\t],\"inputs\":[\"a\",\"b\"],\"version\":\"\",\"tool\":\"gvl2db\"}\n";
  std::vector<ListedRecord> read;
  std::string error;
  ASSERT_TRUE(read_channel_list(text, read, error)) << error;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].link, "@/\b\f\xf0\x9f\x98\x80\xc3\xa9");
  EXPECT_EQ(read[0].type, "bo");
}

// Each text holds a fault that the reader must name. A byte position is the offset of the
// offending character from 0: in the unknown escape case the backslash is byte 10 and the x after
// it byte 11. For 1.5 the count ends after the 1, so the fault reported is the missing '}' at the
// point. The 19-digit line number would fit a signed 64-bit integer, so the reader's limit on a
// count is lower than that.
TEST(ChannelListReader, RefusesWhatIsNoListOfItsShape) {
  // `error` is a part of the expected message, not the whole; cases that care about the place
  // include "at byte" with its number.
  const struct {
    std::string text, error;
  } kCases[] = {
      {"", "'{' expected at byte 0"},
      {"[]", "'{' expected at byte 0"},
      {list_of(kRecord) + " x", "text after the list at byte "},
      {list_of(kRecord) + "{}", "text after the list"},
      {"{\"tool\": \"gvl\", \"version\": \"0\", \"inputs\": [], \"records\": []}",
       "tool not \"gvl2db\" at byte 9"},
      {"{\"tool\": \"gvl2db\", \"inputs\": [], \"records\": []}", "member \"version\" missing"},
      {"{\"tool\": \"gvl2db\", \"tool\": \"gvl2db\"}", "member \"tool\" given twice at byte 19"},
      {"{\"tool\": \"gvl2db\", \"more\": 1}", "unknown member \"more\""},
      {"{\"tool\": \"gvl2db\" \"version\": \"0\"}", "'}' expected"},
      {"{\"tool\" \"gvl2db\"}", "':' expected"},
      {"{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [1], \"records\": []}",
       "'\"' expected"},
      {"{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [], \"records\": [1]}",
       "'{' expected"},
      {"{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [], \"records\": {}}",
       "'[' expected"},
      {"{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [\"a\",], \"records\": []}",
       "'\"' expected"},
      {"{\"tool\": \"gvl2db\", \"version\": \"0\", \"inputs\": [\"a\"", "']' expected"},
      {"{\"tool\": \"gvl2db", "string not closed"},
      {"{\"tool\": \"gv\nl2db\"}", "control byte in a string at byte 12"},
      {"{\"tool\": \"\\x\"}", "unknown escape at byte 11"},
      {"{\"tool\": \"\\u12G4\"}", "\\u without four hexadecimal digits"},
      {"{\"tool\": \"\\udc00\"}", "lone low surrogate"},
      {"{\"tool\": \"\\ud800x\"}", "high surrogate without its low one"},
      {"{\"tool\": \"\\ud800\\u0041\"}", "high surrogate without its low one"},
      {list_of(record_with("\"name\": \"A\", ", "")), "member \"name\" missing"},
      {list_of(record_with("\"B\"", "2")), "'\"' expected"},
      {list_of(record_with("\"read\"", "\"both\"")), "access neither \"read\" nor \"write\""},
      {list_of(record_with("\"read\"", "null")), "'\"' expected"},
      {list_of(record_with("\"d\"", "7")), "'\"' expected"},
      {list_of(record_with("\"egu\": null", "\"egu\": nul")), "'\"' expected"},
      {list_of(record_with("\"line\": 1", "\"line\": \"1\"")), "count expected"},
      {list_of(record_with("\"line\": 1", "\"line\": -1")), "count expected"},
      {list_of(record_with("\"line\": 1", "\"line\": 01")), "count expected"},
      {list_of(record_with("\"line\": 1", "\"line\": 1.5")), "'}' expected"},
      {list_of(record_with("\"line\": 1", "\"line\": 1234567890123456789")), "count expected"},
      {list_of(record_with("\"link\": \"@opc.a\"", "\"link\": null")), "'\"' expected"},
      {list_of(record_with("\"type\"", "\"Type\"")), "unknown member \"Type\""},
  };
  {
    // The unchanged record must be accepted first. Otherwise the cases built from kRecord could be
    // refused for a fault they all share, not for the one they put in.
    std::vector<ListedRecord> read;
    std::string error;
    ASSERT_TRUE(read_channel_list(list_of(kRecord), read, error)) << error;
  }
  // The records and the error are new for each case, so no message left by an earlier case can
  // satisfy a later one.
  for (const auto& c : kCases) {
    std::vector<ListedRecord> read;
    std::string error;
    EXPECT_FALSE(read_channel_list(c.text, read, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\ngave: " << error;
  }
}

// The defaults give records the same type and link, so a case spells out only what it changes:
// listed("A") against listed("B") differs in the name alone.
ListedRecord listed(std::string name, std::string type = "ai", std::string link = "@opc.x",
                    std::vector<std::string> aliases = {}) {
  return {.name = std::move(name),
          .type = std::move(type),
          .link = std::move(link),
          .aliases = std::move(aliases)};
}

// `messages` is the complete output, warnings in order and then the closing line, so an extra,
// missing or misplaced line fails the case.
struct CompareCase {
  const char* what;
  std::vector<ListedRecord> earlier, now;
  std::string messages;
  // `gone` and `added` count channels, not records: a dropped record A with the alias A2 counts 2.
  // `retyped` and `relinked` count the earlier record names that are still channels, whether now
  // as a name or as an alias.
  int gone, retyped, relinked, added;
};

TEST(ListCompare, EachKindOfChange) {
  // The closing line comes even when nothing changed, so each case's expected text ends with it.
  const std::string kEnd = "Compared with old.json: ";
  const CompareCase kCases[] = {
      {"unchanged",
       {listed("A", "ai", "@opc.a", {"A2"})},
       {listed("A", "ai", "@opc.a", {"A2"})},
       kEnd + "0 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       0,
       0,
       0,
       0},
      {"renamed",
       {listed("A")},
       {listed("B")},
       "WARNING: EPICS channel A of the earlier build is gone.\n" + kEnd +
           "1 channels gone, 0 retyped, 0 relinked, 1 new.\n",
       1,
       0,
       0,
       1},
      {"dropped",
       {listed("A"), listed("B")},
       {listed("A")},
       "WARNING: EPICS channel B of the earlier build is gone.\n" + kEnd +
           "1 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       1,
       0,
       0,
       0},
      {"retyped",
       {listed("A", "ai")},
       {listed("A", "bi")},
       "WARNING: EPICS channel A changed its record type from ai to bi.\n" + kEnd +
           "0 channels gone, 1 retyped, 0 relinked, 0 new.\n",
       0,
       1,
       0,
       0},
      {"relinked",
       {listed("A", "ai", "@opc.a")},
       {listed("A", "ai", "@opc.b")},
       "WARNING: EPICS channel A changed its link from @opc.a to @opc.b.\n" + kEnd +
           "0 channels gone, 0 retyped, 1 relinked, 0 new.\n",
       0,
       0,
       1,
       0},
      {"retyped and relinked",
       {listed("A", "ai", "@opc.a")},
       {listed("A", "longin", "@p.a")},
       "WARNING: EPICS channel A changed its record type from ai to longin.\n"
       "WARNING: EPICS channel A changed its link from @opc.a to @p.a.\n" +
           kEnd + "0 channels gone, 1 retyped, 1 relinked, 0 new.\n",
       0,
       1,
       1,
       0},
      // Renamed with the old name kept as an alias: the channel is still there.
      {"aliased",
       {listed("A")},
       {listed("B", "ai", "@opc.x", {"A"})},
       kEnd + "0 channels gone, 0 retyped, 0 relinked, 1 new.\n",
       0,
       0,
       0,
       1},
      // An alias that became a record's name, and a name that became its alias.
      {"alias and name swapped",
       {listed("A", "ai", "@opc.x", {"B"})},
       {listed("B", "ai", "@opc.x", {"A"})},
       kEnd + "0 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       0,
       0,
       0,
       0},
      {"retyped behind an alias",
       {listed("A", "ai")},
       {listed("B", "bi", "@opc.x", {"A"})},
       "WARNING: EPICS channel A changed its record type from ai to bi.\n" + kEnd +
           "0 channels gone, 1 retyped, 0 relinked, 1 new.\n",
       0,
       1,
       0,
       1},
      {"alias dropped",
       {listed("A", "ai", "@opc.x", {"A2", "A3"})},
       {listed("A", "ai", "@opc.x", {"A3"})},
       "WARNING: EPICS channel A2 of the earlier build is gone.\n" + kEnd +
           "1 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       1,
       0,
       0,
       0},
      {"new",
       {listed("A")},
       {listed("A"), listed("C", "bo", "@opc.c", {"C2"})},
       kEnd + "0 channels gone, 0 retyped, 0 relinked, 2 new.\n",
       0,
       0,
       0,
       2},
      {"nothing before",
       {},
       {listed("A")},
       kEnd + "0 channels gone, 0 retyped, 0 relinked, 1 new.\n",
       0,
       0,
       0,
       1},
      {"nothing now",
       {listed("A", "ai", "@opc.x", {"A2"})},
       {},
       "WARNING: EPICS channel A of the earlier build is gone.\n"
       "WARNING: EPICS channel A2 of the earlier build is gone.\n" +
           kEnd + "2 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       2,
       0,
       0,
       0},
  };
  for (const CompareCase& c : kCases) {
    std::string messages;
    // The form and the silenced kinds are state shared between tests, so they are set here rather
    // than taken as some other test left them.
    set_message_form(DiagnosticsForm::kText);
    std::string* previous = capture_messages(&messages);
    const CompareCounts counts = compare_channel_lists(c.earlier, c.now, "old.json");
    // Capturing ends before the checks and before `messages` goes out of scope, so later messages
    // are not directed to a string that no longer exists.
    capture_messages(previous);
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(counts.gone, c.gone) << c.what;
    EXPECT_EQ(counts.retyped, c.retyped) << c.what;
    EXPECT_EQ(counts.relinked, c.relinked) << c.what;
    EXPECT_EQ(counts.added, c.added) << c.what;
    // A new link does not count as a failure: the case both retyped and relinked gives 1, not 2.
    EXPECT_EQ(counts.failures(), c.gone + c.retyped) << c.what;
  }
}

// --no-warn=compare leaves the warnings out; the closing line and the
// counts stay.
TEST(ListCompare, NoWarnCompareLeavesOutTheWarningsAlone) {
  std::string messages;
  set_message_form(DiagnosticsForm::kText, warning_kind_bit(WarningKind::kCompare));
  std::string* previous = capture_messages(&messages);
  // A is gone and B goes from ai to bo with its link unchanged, which gives two different warnings
  // to silence.
  const CompareCounts counts =
      compare_channel_lists({listed("A"), listed("B", "ai")}, {listed("B", "bo")}, "o");
  capture_messages(previous);
  // Brings the compare warnings back for the tests that run after this one in the same process.
  set_message_form(DiagnosticsForm::kText);
  EXPECT_EQ(messages, "Compared with o: 1 channels gone, 1 retyped, 0 relinked, 0 new.\n");
  EXPECT_EQ(counts.failures(), 2);
}

// A link is shown whole, also beyond the 200 bytes a shown value is cut at.
TEST(ListCompare, LinksAreShownWhole) {
  // The link `a` has 5 + 250 = 255 bytes and `b` differs only in a 256th, so links cut at 200
  // bytes would look alike in the warning.
  const std::string a = "@opc." + std::string(250, 'a');
  const std::string b = a + "b";
  std::string messages;
  set_message_form(DiagnosticsForm::kText);
  std::string* previous = capture_messages(&messages);
  compare_channel_lists({listed("A", "ai", a)}, {listed("A", "ai", b)}, "o");
  capture_messages(previous);
  EXPECT_NE(messages.find("from " + a + " to " + b + ".\n"), std::string::npos) << messages;
}

}  // namespace
}  // namespace gvl2db
