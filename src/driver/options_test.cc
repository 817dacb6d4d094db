// The command line: options anywhere, "--", "-" as a path, the count of
// paths, and the message for every kind of bad option.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace gvl2db {
namespace {

// Checks parse_options by feeding it word lists and comparing the stored options or the exact
// error text. A helper builds an argv from the words, runs the parser on a new Options and returns
// this record of result, options and message. Since the parser keeps pointers into argv, the
// helper moves the pointed-at text to storage that lasts for the whole run before it returns. The
// tests call the helper many times in one process, so they also depend on the parser restarting
// getopt_long's scan on each call.
struct Parsed {
  bool ok;
  Options options;
  std::string error;
};

// Takes the words by value because the parser wants writable char pointers and the program name
// has to be put in front.
Parsed parse(std::vector<std::string> words) {
  words.insert(words.begin(), "gvl2db");
  std::vector<char*> argv;
  // Pointers are taken only after the insert above, which may move the strings.
  for (std::string& w : words) argv.push_back(w.data());
  // argv ends with a null pointer, as it does for main; argc is words.size() and does not count
  // it.
  argv.push_back(nullptr);
  static std::list<std::string> kept;  // the options point into argv; a list never moves them
  Parsed p;
  p.ok = parse_options(static_cast<int>(words.size()), argv.data(), p.options, p.error);
  // Copy what the options point at before `words` goes.
  for (const char** s : {&p.options.input, &p.options.output, &p.options.dbd,
                         &p.options.output_option, &p.options.opcua_list,
                         &p.options.channel_list, &p.options.compare,
                         &p.options.opcua_subscription, &p.options.name_prefix}) {
    // Null means the option was not given, and stays null so that tests can check for it.
    if (*s != nullptr) {
      kept.emplace_back(*s);
      *s = kept.back().c_str();
    }
  }
  // The same word may be reached twice, as `input` and as path_list[0]. Each gets its own copy
  // here, so compare the text and not the pointers.
  for (std::vector<const char*>* list : {&p.options.path_list, &p.options.types}) {
    // By reference, so that the pointer inside the vector is replaced and not a copy of it.
    for (const char*& s : *list) {
      kept.emplace_back(s);
      s = kept.back().c_str();
    }
  }
  return p;
}

// Shows that a word after --dbd is its value and not a path, and that options between two paths do
// not disturb which is input and which is output.
TEST(ParseOptions, OptionsAndPathsInAnyOrder) {
  Parsed p = parse({"--strict", "in.gvl", "--dbd", "site.dbd", "out.db", "--out-links"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.strict);
  EXPECT_TRUE(p.options.out_links);
  EXPECT_STREQ(p.options.dbd, "site.dbd");
  EXPECT_STREQ(p.options.input, "in.gvl");
  EXPECT_STREQ(p.options.output, "out.db");
  EXPECT_EQ(p.options.paths, 2);
  EXPECT_FALSE(p.options.help);

  // The same option with its value after '='. The result is a new Parsed, so --strict from the
  // call before must not show up here.
  p = parse({"in.gvl", "--dbd=site.dbd"});
  ASSERT_TRUE(p.ok);
  EXPECT_STREQ(p.options.dbd, "site.dbd");
  EXPECT_FALSE(p.options.strict);
  EXPECT_EQ(p.options.output, nullptr);

  // "-" alone is a path; after "--" everything is.
  p = parse({"-", "--", "--strict", "-h"});
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.options.strict);
  EXPECT_FALSE(p.options.help);
  // "-" comes out of the scan as a path, while "--strict" and "-h" are added by the loop after it.
  // That gives three paths, the second of them in `output`; "--" itself is not counted.
  EXPECT_STREQ(p.options.input, "-");
  EXPECT_STREQ(p.options.output, "--strict");
  EXPECT_EQ(p.options.paths, 3);

  // Only paths are counted.
  p = parse({"--strict", "a", "--out-links", "b", "c", "d"});
  ASSERT_TRUE(p.ok);
  // "a" and "b" fill input and output; "c" and "d" only raise the count and go to path_list. Too
  // many paths is no error for the parser.
  EXPECT_EQ(p.options.paths, 4);
  EXPECT_STREQ(p.options.output, "b");

  p = parse({"x.gvl", "-h"});
  EXPECT_TRUE(p.ok && p.options.help);
  // Neither option stops the scan, so both flags end up set.
  p = parse({"--version", "--help"});
  EXPECT_TRUE(p.ok && p.options.version && p.options.help);
  // Only the program name is left in argv, so the scan ends at once.
  EXPECT_EQ(parse({}).options.paths, 0);
}

TEST(ParseOptions, ListCompareAndHeader) {
  Parsed p = parse({"--list", "l.csv", "in.gvl", "--compare=old.json", "--header"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_STREQ(p.options.channel_list, "l.csv");
  EXPECT_STREQ(p.options.compare, "old.json");
  EXPECT_TRUE(p.options.header);
  EXPECT_EQ(p.options.paths, 1);
  p = parse({"in.gvl"});
  EXPECT_EQ(p.options.channel_list, nullptr);
  EXPECT_EQ(p.options.compare, nullptr);
  EXPECT_FALSE(p.options.header);
  // The option has to come last: in front of "in.gvl" it would take that word as its value and
  // parse without an error.
  for (const char* option : {"--list", "--compare"}) {
    p = parse({"in.gvl", option});
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, std::string("ERROR: Option ") + option + " needs a value. " + kUsage);
  }
  // --header takes no value, so getopt_long refuses the word, and the message shows all of it,
  // "=yes" included.
  p = parse({"--header=yes", "in.gvl"});
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, std::string("ERROR: Unknown option --header=yes. ") + kUsage);
  p = parse({"--no-warn=compare", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.no_warn, warning_kind_bit(WarningKind::kCompare));
}

TEST(ParseOptions, DeviceAndOpcuaNodeIds) {
  Parsed p = parse({"in.gvl"});
  EXPECT_FALSE(p.options.opcua);
  EXPECT_EQ(p.options.opcua_namespace, 4);
  EXPECT_EQ(p.options.opcua_list, nullptr);
  // Both --opcua- options stand before --device=opcua, which passes because the check runs after
  // the scan. Index 0 is the lower limit and differs from the default 4, so it also proves that
  // the value was stored.
  p = parse({"--opcua-list", "GVL_Io", "in.gvl", "--opcua-namespace=0", "--device=opcua"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.opcua);
  EXPECT_EQ(p.options.opcua_namespace, 0);
  EXPECT_STREQ(p.options.opcua_list, "GVL_Io");
  // The upper limit; 65536 is among the refused cases of BadOptionsNameThemselves.
  p = parse({"--device", "opcua", "--opcua-namespace", "65535", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.opcua_namespace, 65535);
  // The last --device counts. This passes only because no --opcua- option is given with it.
  p = parse({"--device", "opcua", "--device", "opc", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.options.opcua);
  EXPECT_EQ(p.options.opcua_subscription, nullptr);
  p = parse({"--device", "opcua", "--opcua-subscription", "SUB1", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_STREQ(p.options.opcua_subscription, "SUB1");
}

TEST(ParseOptions, NamePrefix) {
  Parsed p = parse({"in.gvl"});
  EXPECT_EQ(p.options.name_prefix, nullptr);
  p = parse({"in.gvl", "--name-prefix", "K1:PLC1:"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_STREQ(p.options.name_prefix, "K1:PLC1:");
  EXPECT_STREQ(p.options.input, "in.gvl");
  p = parse({"--name-prefix=", "in.gvl"});  // an empty prefix: the names as declared
  ASSERT_TRUE(p.ok) << p.error;
  // Given but empty is a pointer to "", not the null of an option that was left out.
  EXPECT_STREQ(p.options.name_prefix, "");
}

TEST(ParseOptions, TypeFilesAndTheirList) {
  Parsed p = parse({"in.gvl"});
  EXPECT_TRUE(p.options.types.empty());
  EXPECT_FALSE(p.options.list_types);
  EXPECT_FALSE(p.options.opcua_array_elements);
  // Both ways to write the value add to one list, in order, where most other options with a value
  // keep just the last.
  p = parse({"--types", "DUTs", "in.gvl", "--types=POUs/FB_Pump.TcPOU", "--list-types"});
  ASSERT_TRUE(p.ok) << p.error;
  // ASSERT and not EXPECT, so that a short list ends the test before it is indexed.
  ASSERT_EQ(p.options.types.size(), 2u);
  EXPECT_STREQ(p.options.types[0], "DUTs");
  EXPECT_STREQ(p.options.types[1], "POUs/FB_Pump.TcPOU");
  EXPECT_TRUE(p.options.list_types);
  EXPECT_EQ(p.options.paths, 1);  // a --types path is no input
  p = parse({"--device", "opcua", "--opcua-array-elements", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.opcua_array_elements);
}

// Compares whole messages, so a change of wording in parse_options has to be made here too. "-hx"
// and "-xh" both have to name -x, wherever it stands in the word. "--device=" has a value, though
// an empty one, and so gets the message for an unknown device and not the one for a missing value.
// In the 302-character option, the first 200 are "--" and 198 x's; three of the four dots mark the
// cut and the fourth ends the sentence.
TEST(ParseOptions, BadOptionsNameThemselves) {
  const std::string usage = kUsage;
  // An empty `error` marks a row that has to parse, such as the one where "--dbd" follows "--" and
  // is a path.
  struct Case {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--frobnicate", "in.gvl"}, "ERROR: Unknown option --frobnicate. " + usage},
      {{"in.gvl", "-x"}, "ERROR: Unknown option -x. " + usage},
      {{"-hx", "in.gvl"}, "ERROR: Unknown option -x. " + usage},
      {{"-xh", "in.gvl"}, "ERROR: Unknown option -x. " + usage},
      {{"in.gvl", "--strict=yes"}, "ERROR: Unknown option --strict=yes. " + usage},
      {{"in.gvl", "--dbd"}, "ERROR: Option --dbd needs a value. " + usage},
      {{"in.gvl", "out.db", "--", "--dbd"}, ""},
      {{"in.gvl", "--device", "opcUA"},
       "ERROR: Unknown device support opcUA (--device opc or opcua). " + usage},
      {{"in.gvl", "--device="}, "ERROR: Unknown device support  (--device opc or opcua). " + usage},
      {{"in.gvl", "--device"}, "ERROR: Option --device needs a value. " + usage},
      {{"--device", "opcua", "--opcua-namespace", "65536", "in.gvl"},
       "ERROR: Option --opcua-namespace needs an index from 0 to 65535, not 65536. " + usage},
      {{"--device", "opcua", "--opcua-namespace", "-1", "in.gvl"},
       "ERROR: Option --opcua-namespace needs an index from 0 to 65535, not -1. " + usage},
      {{"--device", "opcua", "--opcua-namespace", "4x", "in.gvl"},
       "ERROR: Option --opcua-namespace needs an index from 0 to 65535, not 4x. " + usage},
      {{"--device", "opcua", "--opcua-namespace=", "in.gvl"},
       "ERROR: Option --opcua-namespace needs an index from 0 to 65535, not . " + usage},
      {{"--device", "opcua", "--opcua-namespace", "99999999999999999999", "in.gvl"},
       "ERROR: Option --opcua-namespace needs an index from 0 to 65535, not "
       "99999999999999999999. " +
           usage},
      {{"--opcua-list", "GVL", "in.gvl"},
       "ERROR: Option --opcua-list needs --device opcua. " + usage},
      {{"--opcua-array-elements", "in.gvl"},
       "ERROR: Option --opcua-array-elements needs --device opcua. " + usage},
      {{"in.gvl", "--types"}, "ERROR: Option --types needs a value. " + usage},
      {{"--opcua-subscription", "SUB1", "in.gvl"},
       "ERROR: Option --opcua-subscription needs --device opcua. " + usage},
      {{"in.gvl", "--name-prefix"}, "ERROR: Option --name-prefix needs a value. " + usage},
      {{"--opcua-namespace", "3", "--device", "opcua", "--device", "opc", "in.gvl"},
       "ERROR: Option --opcua-namespace needs --device opcua. " + usage},
      // As every message shows a name: control bytes as \xNN, cut after 200.
      {{"--fo\x1b[2Jo", "in.gvl"}, "ERROR: Unknown option --fo\\x1b[2Jo. " + usage},
      {{"-\x7f", "in.gvl"}, "ERROR: Unknown option -\\x7f. " + usage},
      {{"--" + std::string(300, 'x'), "in.gvl"},
       "ERROR: Unknown option --" + std::string(198, 'x') + ".... " + usage},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.words);
    // The first word only hints at the row, since several begin with "in.gvl"; the message
    // compared next tells them apart.
    EXPECT_EQ(p.ok, c.error.empty()) << c.words[0];
    EXPECT_EQ(p.error, c.error) << c.words[0];
  }
}

// The message options: a form, and lists of kinds, which add up; a kind
// that does not exist, an empty one among them, or an unknown form is
// refused with its usage line.
TEST(ParseOptions, DiagnosticsFormsAndWarningKinds) {
  Parsed p = parse({"--diagnostics=gcc", "in.gvl", "--no-warn=prefix,opc", "--no-warn", "epics"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.diagnostics, DiagnosticsForm::kGcc);
  // Two bits come from the comma list and the third from a second --no-warn, which adds to the
  // first and does not replace it.
  EXPECT_EQ(p.options.no_warn, warning_kind_bit(WarningKind::kPrefix) |
                                   warning_kind_bit(WarningKind::kOpc) |
                                   warning_kind_bit(WarningKind::kEpics));
  EXPECT_EQ(p.options.paths, 1);
  p = parse({"--diagnostics", "json", "--diagnostics=text", "in.gvl"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.diagnostics, DiagnosticsForm::kText);  // the last one counts
  EXPECT_EQ(parse({"--diagnostics=json", "in.gvl"}).options.diagnostics, DiagnosticsForm::kJson);
  // Ties the order of kWarningKindNames to the enum: name i has to give the bit of kind i. Entry 0
  // is left out.
  for (int i = 1; i < kWarningKinds; ++i) {
    const std::string name(kWarningKindNames[i]);
    p = parse({"--no-warn=" + name, "in.gvl"});
    ASSERT_TRUE(p.ok) << name;
    EXPECT_EQ(p.options.no_warn, warning_kind_bit(static_cast<WarningKind>(i))) << name;
  }
  // The rows leave out the usage text, which is added in the loop below. "opc," fails on the empty
  // name after its comma, hence the two spaces in that message. "GCC" and "Opc" show that case
  // matters.
  const struct {
    const char* word;
    const char* error;
  } refused[] = {
      {"--diagnostics=GCC", "ERROR: Unknown diagnostics form GCC (text, gcc or json). "},
      {"--diagnostics=", "ERROR: Unknown diagnostics form  (text, gcc or json). "},
      {"--no-warn=opc,typo", "ERROR: Unknown warning kind typo for --no-warn. "},
      {"--no-warn=opc,", "ERROR: Unknown warning kind  for --no-warn. "},
      {"--no-warn=", "ERROR: Unknown warning kind  for --no-warn. "},
      {"--no-warn=Opc", "ERROR: Unknown warning kind Opc for --no-warn. "},
      {"--diagnostics=gcc\r", "ERROR: Unknown diagnostics form gcc\\x0d (text, gcc or json). "},
      {"--no-warn=opc,\x1b]0;x\x07", "ERROR: Unknown warning kind \\x1b]0;x\\x07 for --no-warn. "},
  };
  for (const auto& r : refused) {
    p = parse({r.word, "in.gvl"});
    EXPECT_FALSE(p.ok) << r.word;
    EXPECT_EQ(p.error, std::string(r.error) + kUsage) << r.word;
  }
}

// -o in each spelling, anywhere; every path is kept in order.
TEST(ParseOptions, OutputOption) {
  // The first list spells out its type because a range-for cannot deduce one from nested braces
  // alone. In the last list "c.plcproj" follows "--", so it is added after the scan and still has
  // to come third.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-o", "plc.db", "a.gvl", "b.TcGVL", "c.plcproj"},
        {"a.gvl", "--output", "plc.db", "b.TcGVL", "c.plcproj"},
        {"a.gvl", "b.TcGVL", "--output=plc.db", "c.plcproj"},
        {"-oplc.db", "a.gvl", "b.TcGVL", "--", "c.plcproj"}}) {
    Parsed p = parse(words);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_NE(p.options.output_option, nullptr);
    EXPECT_STREQ(p.options.output_option, "plc.db");
    ASSERT_EQ(p.options.path_list.size(), 3u);
    EXPECT_STREQ(p.options.path_list[0], "a.gvl");
    EXPECT_STREQ(p.options.path_list[1], "b.TcGVL");
    EXPECT_STREQ(p.options.path_list[2], "c.plcproj");
    EXPECT_EQ(p.options.paths, 3);
  }
  // The short and the long spelling share the code 'o', so mixing them is refused as well.
  Parsed twice = parse({"-o", "a.db", "in.gvl", "--output", "b.db"});
  EXPECT_FALSE(twice.ok);
  EXPECT_EQ(twice.error,
            std::string("ERROR: Option -o (--output) given more than once. ") + kUsage);
  Parsed missing = parse({"in.gvl", "-o"});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, std::string("ERROR: Option -o needs a value. ") + kUsage);
}

}  // namespace
}  // namespace gvl2db
