// The channel list's two forms for records built by hand, each escape and
// quoting rule on its own, and the places of the records.
#include "driver/channel_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gvl2db {
namespace {

WrittenRecord plain_record() {
  return {.name = "K1:VAC-P",
          .type = "ai",
          .aliases = {},
          .link = "@opc.P",
          .link_field = "INP",
          .variable = "P",
          .member_path = {},
          .iec_type = "REAL",
          .read = true,
          .egu = {},
          .desc = {},
          .place = nullptr,
          .file = "a.gvl",
          .line = 3,
          .column = 7};
}

const char kCsvHeader[] =
    "name,type,aliases,link,link_field,variable,iec_type,access,egu,desc,file,line,column\r\n";

TEST(ChannelList, BothFormsOfOneRecord) {
  WrittenRecord r = plain_record();
  r.aliases = {"K1:VAC-Q", "K1:VAC-R"};
  r.egu = "mbar";
  r.read = false;
  r.link_field = "DOL";
  const std::vector<WrittenRecord> records = {r};
  const std::vector<std::string> inputs = {"a.gvl", "b.gvl"};
  const ChannelList list{.version = "9.8.7", .inputs = inputs, .records = records};
  EXPECT_EQ(channel_list_json(list),
            "{\"tool\": \"gvl2db\", \"version\": \"9.8.7\", \"inputs\": [\"a.gvl\", \"b.gvl\"], "
            "\"records\": [\n"
            "    {\"name\": \"K1:VAC-P\", \"type\": \"ai\", \"aliases\": [\"K1:VAC-Q\", "
            "\"K1:VAC-R\"], \"link\": \"@opc.P\", \"link_field\": \"DOL\", \"variable\": \"P\", "
            "\"iec_type\": \"REAL\", \"access\": \"write\", \"egu\": \"mbar\", \"desc\": null, "
            "\"file\": \"a.gvl\", \"line\": 3, \"column\": 7}\n"
            "]}\n");
  EXPECT_EQ(channel_list_csv(list),
            std::string(kCsvHeader) +
                "K1:VAC-P,ai,K1:VAC-Q K1:VAC-R,@opc.P,DOL,P,REAL,write,mbar,,a.gvl,3,7\r\n");
}

TEST(ChannelList, NoRecords) {
  const ChannelList list{.version = "1", .inputs = {}, .records = {}};
  EXPECT_EQ(channel_list_json(list),
            "{\"tool\": \"gvl2db\", \"version\": \"1\", \"inputs\": [], \"records\": []}\n");
  EXPECT_EQ(channel_list_csv(list), kCsvHeader);
}

// Each rule alone, on the description: the CSV field is quoted where it
// holds a comma, a quote, a CR or an LF, and only then; JSON escapes quotes,
// backslashes and control bytes and keeps valid UTF-8.
TEST(ChannelList, EachQuotingAndEscapeRule) {
  const struct {
    std::string desc, csv, json;
  } kCases[] = {
      {"plain text; ok", "plain text; ok", "\"plain text; ok\""},
      {"a,b", "\"a,b\"", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
      {"cr\rhere", "\"cr\rhere\"", "\"cr\\rhere\""},
      {"lf\nhere", "\"lf\nhere\"", "\"lf\\nhere\""},
      {"back\\slash", "back\\slash", "\"back\\\\slash\""},
      {"tab\tbell\a", "tab\tbell\a", "\"tab\\tbell\\u0007\""},
      {"\xc2\xb0"
       "C",
       "\xc2\xb0"
       "C",
       "\"\xc2\xb0"
       "C\""},
      {"bad\xff", "bad\xff", "\"bad\\u00ff\""},
      {"", "", "\"\""},
  };
  for (const auto& c : kCases) {
    WrittenRecord r = plain_record();
    r.desc = c.desc;
    const std::vector<WrittenRecord> records = {r};
    const ChannelList list{.version = "1", .inputs = {}, .records = records};
    EXPECT_EQ(channel_list_csv(list), std::string(kCsvHeader) +
                                          "K1:VAC-P,ai,,@opc.P,INP,P,REAL,read,," + c.csv +
                                          ",a.gvl,3,7\r\n")
        << c.desc;
    const std::string json = channel_list_json(list);
    EXPECT_NE(json.find("\"desc\": " + c.json + ", \"file\""), std::string::npos) << c.desc << "\n"
                                                                                  << json;
  }
}

TEST(ChannelList, MemberPathFollowsTheVariable) {
  WrittenRecord r = plain_record();
  r.member_path = "stAxis.fPos";
  const std::vector<WrittenRecord> records = {r};
  const ChannelList list{.version = "1", .inputs = {}, .records = records};
  EXPECT_NE(channel_list_json(list).find("\"variable\": \"P.stAxis.fPos\""), std::string::npos);
  EXPECT_NE(channel_list_csv(list).find(",P.stAxis.fPos,"), std::string::npos);
}

TEST(ChannelList, JsonByTheNameAlone) {
  for (const char* json : {"a.json", "dir.x/list.json", ".json"}) EXPECT_TRUE(json_list_name(json));
  for (const char* csv : {"a.csv", "a.JSON", "a.json.txt", "json", "-"}) {
    EXPECT_FALSE(json_list_name(csv)) << csv;
  }
}

// Lines and byte columns from 1, after a UTF-8 byte order mark on line 1.
TEST(ChannelList, RecordsArePlacedInTheirInput) {
  const std::string text = "\xef\xbb\xbfVAR_GLOBAL x : INT;\n\n\t  y : REAL;\r\nz";
  std::vector<WrittenRecord> records(4);
  records[0].file = "earlier.gvl";
  records[0].line = 9;
  records[1].place = text.data() + text.find('x');
  records[2].place = text.data() + text.find('y');
  records[3].place = text.data() + text.find('z');
  locate_records(records, 1, text, "now.gvl");
  EXPECT_EQ(records[0].file, "earlier.gvl");
  EXPECT_EQ(records[0].line, 9);
  const long long kWant[][2] = {{1, 12}, {3, 4}, {4, 1}};
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(records[i].file, "now.gvl");
    EXPECT_EQ(records[i].line, kWant[i - 1][0]) << i;
    EXPECT_EQ(records[i].column, kWant[i - 1][1]) << i;
    EXPECT_EQ(records[i].place, nullptr);
  }
}

}  // namespace
}  // namespace gvl2db
