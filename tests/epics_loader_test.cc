// The databases gvl2db writes, loaded by EPICS base's own loader and iocInit
// (the program named by the environment variable EPICS_DBCHECK, else
// ../shared/epics/dbcheck beside the source tree; the tests skip, saying so,
// where neither is there, and fail when EPICS_DBCHECK names no program):
// - every record of every fixture database, of the example and of a larger
//   generated input loads, with no syntax or record-level failure;
// - with --out-links, iocInit succeeds for every database --strict passed;
// - on inputs built to hit every field check, the fields EPICS refuses are
//   exactly the fields the checks warned about;
// - --dbd with EPICS's expanded definitions warns as the embedded ones do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "output_checker.h"
#include "scan_check.h"
#include "epics/dbd_reader.h"
#include "epics/embedded_dbd.h"
#include "output_checker.h"
#include "records/record_type.h"
#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = GVL2DB_SOURCE_DIR;
const bool kLoaderNamed = epics_loader_named();
const fs::path kLoader = epics_loader();
// EPICS's expanded definitions, beside the loader or in ../shared/epics.
const fs::path kDefinitions = epics_definitions();
// Macro values for the databases with references in their names.
const char kMacros[] = "P=K1:,HOPR=10";

#define SKIP_WITHOUT_LOADER()                                                             \
  if (access(kLoader.c_str(), X_OK) != 0) {                                               \
    if (kLoaderNamed) FAIL() << "EPICS_DBCHECK=" << kLoader.string() << " is no program"; \
    GTEST_SKIP() << "EPICS base's loader " << kLoader.string()                            \
                 << " is absent (set EPICS_DBCHECK to the dbcheck program to run these "  \
                    "tests): the databases are not loaded by EPICS here";                 \
  }                                                                                       \
  static_assert(true)

RunResult load(const fs::path& db, const std::string& flags, const std::string& more_files = "") {
  return run_in(db.parent_path(), shell_quote(kLoader.string()) + " " + flags + " --macros " +
                                      kMacros + " " + shell_quote(db.filename().string()) +
                                      more_files);
}

// The names of the records the loader printed, one JSON object a line.
std::set<std::string> loaded_names(const std::string& json) {
  std::set<std::string> names;
  const std::string tag = "{\"name\": \"";
  for (size_t at = json.find(tag); at != std::string::npos; at = json.find(tag, at + 1)) {
    size_t from = at + tag.size();
    names.insert(json.substr(from, json.find('"', from) - from));
  }
  return names;
}

// A name as the loader reads it, after kMacros.
std::string expanded(const std::string& name) {
  static const std::regex kReference(R"(\$[({]P(=[^)}]*)?[)}])");
  return std::regex_replace(name, kReference, "K1:");
}

// The record names of a database as the loader reads them. A record named
// like an earlier record's alias is that record: the loader merges the two.
std::set<std::string> written_names(const std::string& db) {
  DatabaseCheck check = check_database(db, kDefinedDescLength);
  EXPECT_TRUE(check.ok) << check.error;
  std::set<std::string> names;
  std::set<std::string> aliases;
  for (const ParsedRecord& r : check.records) {
    if (aliases.count(expanded(r.name)) == 0) names.insert(expanded(r.name));
    for (const std::string& a : r.aliases) aliases.insert(expanded(a));
  }
  return names;
}

// A larger input: every IEC type, both directions, OPC properties, record
// attribute comments with further records and other record types.
std::string larger_input(int variables) {
  const char* const kSystems[] = {"VAC", "CRY", "TCS", "SUS"};
  std::string t = "(*& _DEFOPC:PLC1 _DEFTSE:-2 **)\nVAR_GLOBAL\n";
  for (int i = 0; i < variables; ++i) {
    const std::string v = std::string("K1") + kSystems[i % 4] + "_Dev" + std::to_string(i);
    const std::string ro = "(OPC_PROP[0005] : 1 : ro)";
    const std::string rw = "(OPC_PROP[0005] : 3 : rw)";
    const std::string opc = "(*~ (OPC : 1 : published) ";
    switch (i % 8) {
      case 0:
        t += v + " AT %Q* : BOOL; " + opc + rw +
             " (OPC_PROP[0101] : Pump run : d) (OPC_PROP[0106] : Run : one)"
             " (OPC_PROP[0107] : Stop : zero) *)\n";
        break;
      case 1:
        t += v + " AT %I* : REAL; " + opc + ro +
             " (OPC_PROP[0100] : mbar : unit) (OPC_PROP[0102] : 1000 : hopr)"
             " (OPC_PROP[0103] : 0 : lopr) *) (*& PREC:3 HIHI:900 HHSV:MAJOR *)\n";
        break;
      case 2:
        t += v + " AT %Q* : LREAL; " + opc + rw +
             " (OPC_PROP[0104] : 95 : drvh) (OPC_PROP[0105] : 5 : drvl) *)\n";
        break;
      case 3:
        t += v + " AT %I* : DINT; " + opc + ro + " *) (*& HIGH:10 HSV:MINOR *)\n";
        break;
      case 4:
        t += v + " AT %Q* : UINT; " + opc + rw + " *)\n";
        break;
      case 5:
        t += v + " AT %I* : STRING; " + opc + ro + " (OPC_PROP[0101] : Status text : d) *)\n";
        break;
      case 6:
        t += v + " AT %Q* : BYTE; " + opc + rw + " *)\n" +
             "    (*& TYPE:mbbo ZRST:Closed ONST:Open TWST:\"Half open\" *)\n" +
             "    (*& TYPE:mbbi READONLY:1 ZRST:Closed ONST:Open NAME:K1:" + kSystems[i % 4] +
             "-RBV" + std::to_string(i) + " *)\n";
        break;
      default:
        t += v + " AT %I* : WORD; " + opc + ro + " *) (*& TYPE:mbbiDirect DTYP:opcRaw *)\n";
        break;
    }
  }
  return t + "END_VAR\n";
}

std::vector<fs::path> fixture_files(const std::string& name) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSource / "tests" / "cases")) {
    if (fs::exists(entry.path() / name)) files.push_back(entry.path() / name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The TwinCAT 3 files of the fixtures: PLC projects, global variable lists
// and POUs, each an input of its own.
std::vector<fs::path> twincat_inputs() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "tests" / "cases")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".plcproj" || ext == ".TcGVL" || ext == ".TcPOU") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The TwinCAT 3 inputs that must pass --strict in both device supports.
const std::set<std::string> kCleanTwincatInputs = {
    "plc-project-one-input/Proj.plcproj", "twincat3-tcgvl/GVL_Vacuum.TcGVL",
    "twincat3-tcpou/FB_Valve.TcPOU", "diagnostics-tcgvl/GVL_Plant.TcGVL", "Cryo/Cryo.plcproj"};

TEST(EpicsLoader, EveryWrittenRecordLoads) {
  SKIP_WITHOUT_LOADER();
  TempDir tmp;
  std::vector<fs::path> databases = fixture_files("expected.db");
  databases.push_back(kSource / "examples" / "plant.db");
  tmp.write("larger.gvl", larger_input(2000));
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" larger.gvl larger.db");
  ASSERT_EQ(r.status, 0) << r.err;
  databases.push_back(tmp.path / "larger.db");
  for (const fs::path& source : databases) {
    const fs::path db = tmp.path / "load.db";
    fs::copy_file(source, db, fs::copy_options::overwrite_existing);
    RunResult loaded = load(db, "--no-link-check --print-on-error");
    EXPECT_EQ(loaded.err.find("syntax error"), std::string::npos) << source << "\n" << loaded.err;
    EXPECT_EQ(loaded_names(loaded.out), written_names(read_file(db))) << source << "\n"
                                                                      << loaded.err;
  }
}

// Runs gvl2db with `flags` on each input and initialises every database it
// wrote: each must pass iocInit. The inputs named in `must_pass` must pass
// the run too. Gives the number of databases initialised.
size_t initialise_what_strict_passed(const std::string& flags, const std::vector<fs::path>& inputs,
                                     const std::set<std::string>& must_pass) {
  TempDir tmp;
  // iocInit takes most of a second, nearly all of it waiting: the databases
  // are initialised side by side.
  std::vector<fs::path> passed;
  std::string loads;
  for (const fs::path& input : inputs) {
    const std::string db = "strict" + std::to_string(passed.size()) + ".db";
    // A run reads its input where it lies: the OPC UA list name comes from
    // its file name.
    RunResult r =
        run_in(tmp.path, "\"$GVL2DB\" " + flags + " " + shell_quote(input.string()) + " " + db);
    // Named by the file's name, or by its folder's and its own.
    const std::string in_folder =
        (input.parent_path().filename() / input.filename()).generic_string();
    if (must_pass.count(input.filename().string()) != 0 || must_pass.count(in_folder) != 0) {
      EXPECT_EQ(r.status, 0) << input << "\n" << r.err;
    }
    if (r.status != 0) continue;
    passed.push_back(input);
    loads += "(" + shell_quote(kLoader.string()) + " --macros " + kMacros + " " + db + " >" + db +
             ".out 2>" + db + ".err; echo $? >" + db + ".status) & ";
  }
  run_in(tmp.path, loads + "wait");
  for (size_t i = 0; i < passed.size(); ++i) {
    const fs::path db = tmp.path / ("strict" + std::to_string(i) + ".db");
    EXPECT_EQ(read_file(db.string() + ".status"), "0\n") << passed[i] << "\n"
                                                         << read_file(db.string() + ".err");
  }
  return passed.size();
}

TEST(EpicsLoader, OutLinksInitialiseWhatStrictPassed) {
  SKIP_WITHOUT_LOADER();
  TempDir tmp;
  std::vector<fs::path> inputs = fixture_files("input.gvl");
  inputs.push_back(kSource / "examples" / "plant.gvl");
  tmp.write("larger.gvl", larger_input(2000));
  inputs.push_back(tmp.path / "larger.gvl");
  EXPECT_GE(
      initialise_what_strict_passed("--strict --out-links", inputs, {"larger.gvl", "plant.gvl"}),
      4u);
  EXPECT_GE(
      initialise_what_strict_passed("--strict --out-links", twincat_inputs(), kCleanTwincatInputs),
      kCleanTwincatInputs.size());
}

// The same for the OPC UA device support: every link's grammar, the record
// types and their fields as that device support's records take them.
TEST(EpicsLoader, OpcuaDatabasesInitialise) {
  SKIP_WITHOUT_LOADER();
  std::vector<fs::path> inputs = fixture_files("input.gvl");
  inputs.push_back(kSource / "examples" / "plant.gvl");
  inputs.push_back(kSource / "tests" / "cases" / "opcua-types" / "GVL_Types.gvl");
  EXPECT_GE(initialise_what_strict_passed("--strict --device opcua", inputs, {"GVL_Types.gvl"}),
            4u);
  EXPECT_GE(initialise_what_strict_passed("--strict --device opcua", twincat_inputs(),
                                          kCleanTwincatInputs),
            kCleanTwincatInputs.size());
  // The databases of the OPC UA fixtures, as they stand, initialise too.
  std::vector<fs::path> databases;
  for (const fs::path& db : fixture_files("expected.db")) {
    if (read_file(db.parent_path() / "args").find("--device") != std::string::npos) {
      databases.push_back(db);
    }
  }
  EXPECT_GE(databases.size(), 4u);
  TempDir tmp;
  for (const fs::path& source : databases) {
    const fs::path db = tmp.path / "load.db";
    fs::copy_file(source, db, fs::copy_options::overwrite_existing);
    RunResult loaded = load(db, "");
    EXPECT_EQ(loaded.status, 0) << source << "\n" << loaded.err;
  }
}

// Loads and initialises the fixture databases of the cases whose names
// start with `prefix`, as they stand: each must pass, with every record
// loaded. Gives what the loader printed of each, by case name.
std::map<std::string, std::string> initialise_fixtures(const std::string& prefix) {
  TempDir tmp;
  std::map<std::string, std::string> printed;
  for (const fs::path& source : fixture_files("expected.db")) {
    const std::string name = source.parent_path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const fs::path db = tmp.path / "load.db";
    fs::copy_file(source, db, fs::copy_options::overwrite_existing);
    RunResult r = load(db, "");
    EXPECT_EQ(r.status, 0) << source << "\n" << r.err;
    EXPECT_EQ(loaded_names(r.out), written_names(read_file(db))) << source;
    printed[name] = r.out;
  }
  return printed;
}

// The member records of structured variables (the project fixtures whose
// lists publish structures, function blocks and arrays of them), in both
// modes, load and initialise as they stand.
TEST(EpicsLoader, MemberRecordsInitialise) {
  SKIP_WITHOUT_LOADER();
  EXPECT_GE(initialise_fixtures("types-project").size(), 2u);
}

// The records of a project's PROGRAM variables (MAIN.nCount, members of a
// function block instance among them), in both modes, load and initialise
// as they stand.
TEST(EpicsLoader, ProgramVariablesInitialise) {
  SKIP_WITHOUT_LOADER();
  EXPECT_EQ(initialise_fixtures("program-variables").size(), 2u);
}

// The records of enumerations, in both modes, load and initialise as they
// stand, with the states as written: a negative value, written as its 32-bit
// two's complement, loads as the bits the PLC's value has (-1: 0xffffffff).
TEST(EpicsLoader, EnumerationRecordsInitialise) {
  SKIP_WITHOUT_LOADER();
  const std::map<std::string, std::string> printed = initialise_fixtures("enum-");
  EXPECT_GE(printed.size(), 2u);
  const auto records = printed.find("enum-records");
  ASSERT_NE(records, printed.end());
  EXPECT_NE(records->second.find("\"FRVL\": \"0xffffffff\", \"ZRST\": \"Off\", \"ONST\": "
                                 "\"Automatic\""),
            std::string::npos)
      << records->second;
}

// Every fixture database with aliases or info tags loads without an error or
// a warning, and each alias names its record: a second file that sets DESC
// through the alias changes that record and adds none. (The loader prints no
// info tags; that they load, escapes and quoted names included, is what it
// can tell of them.)
TEST(EpicsLoader, AliasesNameTheirRecordsAndInfoTagsLoad) {
  SKIP_WITHOUT_LOADER();
  TempDir tmp;
  std::vector<fs::path> sources = fixture_files("expected.db");
  for (const fs::path& f : fixture_files("expected.stdout")) sources.push_back(f);
  size_t aliases = 0;
  size_t tags = 0;
  for (const fs::path& source : sources) {
    const std::string text = read_file(source);
    const DatabaseCheck check = check_database(text);
    const bool tagged =
        text.find("\talias(") != std::string::npos || text.find("\tinfo(") != std::string::npos;
    if (!tagged) continue;
    EXPECT_TRUE(check.ok) << source << ": " << check.error;
    const fs::path db = tmp.path / "tags.db";
    tmp.write("tags.db", text);
    RunResult loaded = load(db, "--strict --no-link-check");
    EXPECT_EQ(loaded.status, 0) << source << "\n" << loaded.err;
    for (const ParsedRecord& r : check.records) {
      tags += r.info.size();
      for (const std::string& alias : r.aliases) {
        const std::string desc = "via alias " + std::to_string(++aliases);
        tmp.write("via.db", "record(" + r.type + ",\"" + alias + "\") {\n\tfield(DESC,\"" + desc +
                                "\")\n}\n");
        loaded = load(db, "--strict --no-link-check", " via.db");
        EXPECT_EQ(loaded.status, 0) << source << " " << alias << "\n" << loaded.err;
        EXPECT_EQ(loaded_names(loaded.out), written_names(text)) << source << " " << alias;
        const std::string head = "{\"name\": \"" + expanded(r.name) + "\"";
        const size_t at = loaded.out.find(head);
        ASSERT_NE(at, std::string::npos) << source << " " << r.name;
        const std::string line = loaded.out.substr(at, loaded.out.find('\n', at) - at);
        EXPECT_NE(line.find("\"DESC\": \"" + desc + "\""), std::string::npos)
            << source << " " << alias << "\n"
            << line;
      }
    }
  }
  EXPECT_GE(aliases, 6u);
  EXPECT_GE(tags, 10u);
}

// ---- The checks against the loader ----

// Values for a field of each kind, around the loader's edges.
std::vector<std::string> values_for(const DbdDefinitions& d, const DbdField& f) {
  switch (f.type) {
    case DbfType::kString: {
      std::vector<std::string> v = {""};
      if (f.size >= 2 && f.size - 1 <= 100) v.push_back(std::string(f.size - 1, 's'));
      if (f.size >= 1 && f.size <= 100) v.push_back(std::string(f.size, 's'));
      return v;
    }
    case DbfType::kChar:
    case DbfType::kUchar:
    case DbfType::kShort:
    case DbfType::kUshort:
    case DbfType::kLong:
    case DbfType::kUlong:
    case DbfType::kInt64:
    case DbfType::kUint64:
      return {"",
              "3",
              "0x10",
              "010",
              "08",
              "1.5",
              "7 ",
              "-1",
              "abc",
              "99999999999999999999",
              "9223372036854775808",
              "$(HOPR)"};
    case DbfType::kFloat:
    case DbfType::kDouble:
      return {"1.5", "1e999", "1e-310", "0x1p3", "inf", "1,5", "2 ", "nanx", "-", "$(HOPR)"};
    case DbfType::kMenu: {
      const std::vector<std::string> c(d.menus[f.menu].choices.begin(),
                                       d.menus[f.menu].choices.end());
      std::string lower = c.front();
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (lower == c.front()) lower = "nochoice";
      return {c.front(),
              c.back(),
              lower,
              "0",
              std::to_string(c.size()),
              std::to_string(c.size() + 1),
              "65535",
              "-1",
              "-2",
              "0x1",
              "1.0",
              ""};
    }
    case DbfType::kNoaccess:
      return {"1"};
    case DbfType::kInlink:
    case DbfType::kOutlink:
    case DbfType::kFwdlink:
      return {"K1:DIF-NONE"};
    case DbfType::kEnum:
    case DbfType::kDevice:
      break;
  }
  return {};
}

bool set_by_generator(std::string_view name) {
  static const std::set<std::string, std::less<>> kNames = {
      "NAME", "TYPE", "READONLY", "OPC", "DTYP", "SCAN", "INP", "DOL", "VAL", "RVAL", "INIT"};
  return kNames.count(name) != 0;
}

// One record per field and value of each of the twelve record types (with
// `opcua`, of the eighteen that the OPC UA device support is written for),
// and one per field that another of them has and the type lacks.
std::string differential_input(const DbdDefinitions& d, bool opcua = false) {
  std::set<std::string> every_field;
  for (const DbdRecordType& t : d.record_types) {
    for (const DbdField& f : t.fields) every_field.emplace(f.name);
  }
  std::string text = "VAR_GLOBAL\n";
  int n = 0;
  auto record = [&](const DbdRecordType& t, std::string_view field, const std::string& value) {
    const bool input = record_type_index(t.name) % 2 == 1;
    char number[8];
    std::snprintf(number, sizeof number, "%05d", n++);
    text += std::string("K1DIF_R") + number +
            " : REAL; (*~ (OPC : 1 : x) *) (*& TYPE:" + std::string(t.name) +
            (input ? " READONLY:1 " : " ") + std::string(field) + ":\"" + value + "\" *)\n";
  };
  for (const DbdRecordType& t : d.record_types) {
    const int index = record_type_index(t.name);
    if (index < 0 || (!opcua && index >= 12)) continue;
    for (const DbdField& f : t.fields) {
      if (set_by_generator(f.name)) continue;
      for (const std::string& v : values_for(d, f)) record(t, f.name, v);
    }
    for (const std::string& name : every_field) {
      if (find_dbd_field(t, name) == nullptr && !set_by_generator(name)) record(t, name, "1");
    }
  }
  return text + "END_VAR\n";
}

// CHANNEL.FIELD of each field that a line of `text` names, by `pattern`
// with the channel and the field as its two groups.
std::set<std::string> fields_named(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator i(text.begin(), text.end(), pattern), end; i != end; ++i) {
    found.insert((*i)[1].str() + "." + (*i)[2].str());
  }
  return found;
}

std::string listed(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& x : s) out += " " + x;
  return out;
}

// The run's field warnings against the fields EPICS's loader refuses in
// the database it wrote, for the differential input of that device support.
void expect_checks_agree_with_the_loader(bool opcua) {
  const DbdDefinitions d = embedded_dbd_definitions();
  TempDir tmp;
  tmp.write("checks.gvl", differential_input(d, opcua));
  // The embedded definitions, through --dbd: a run that only warns, and
  // writes its database.
  tmp.write("embedded.dbd", std::string(embedded_dbd_text()));
  RunResult r = run_in(tmp.path, std::string("\"$GVL2DB\" --dbd embedded.dbd ") +
                                     (opcua ? "--device opcua " : "") + "checks.gvl checks.db");
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  const std::string db = read_file(tmp.path / "checks.db");
  for (const char* type : {"lsi", "lso", "int64in", "int64out", "waveform", "aao"}) {
    EXPECT_EQ(db.find(std::string("record(") + type + ",") != std::string::npos, opcua) << type;
  }

  static const std::regex kWarned(R"(WARNING: EPICS field ([A-Z0-9_]+) in ([^ ]+): )");
  std::set<std::string> warned;
  for (const std::string& f : fields_named(r.err, kWarned)) {
    // The pattern names the field first: turn FIELD.CHANNEL round.
    const size_t dot = f.find('.');
    warned.insert(f.substr(dot + 1) + "." + f.substr(0, dot));
  }
  // Every kind of field warning is among them.
  for (const char* kind : {"has no such field", "does not let a database set it",
                           "characters it holds", "nor an index EPICS takes", "EPICS reads as"}) {
    EXPECT_NE(r.err.find(kind), std::string::npos) << kind;
  }

  RunResult loaded = load(tmp.path / "checks.db", "--no-link-check --print-on-error");
  EXPECT_EQ(loaded.err.find("syntax error"), std::string::npos) << loaded.err.substr(0, 2000);
  static const std::regex kCannotSet(R"re(Can't set "([^".]+)\.([A-Z0-9_]+)")re");
  static const std::regex kNoField(R"re(Record "([^"]+)" does not have a field "([A-Z0-9_]+)")re");
  std::set<std::string> refused = fields_named(loaded.err, kCannotSet);
  refused.merge(fields_named(loaded.err, kNoField));

  std::set<std::string> only_warned, only_refused;
  std::set_difference(warned.begin(), warned.end(), refused.begin(), refused.end(),
                      std::inserter(only_warned, only_warned.end()));
  std::set_difference(refused.begin(), refused.end(), warned.begin(), warned.end(),
                      std::inserter(only_refused, only_refused.end()));
  EXPECT_GT(refused.size(), 500u);
  std::printf("%zu fields refused by EPICS, %zu warned about\n", refused.size(), warned.size());
  EXPECT_TRUE(only_warned.empty()) << "warned, yet EPICS takes:" << listed(only_warned);
  EXPECT_TRUE(only_refused.empty()) << "EPICS refuses, yet no warning:" << listed(only_refused);
}

TEST(EpicsLoader, FieldChecksAgreeWithTheLoader) {
  SKIP_WITHOUT_LOADER();
  expect_checks_agree_with_the_loader(false);
}

TEST(EpicsLoader, OpcuaFieldChecksAgreeWithTheLoader) {
  SKIP_WITHOUT_LOADER();
  expect_checks_agree_with_the_loader(true);
}

TEST(EpicsLoader, DbdOptionWarnsAsTheEmbeddedDefinitions) {
  const fs::path& full = kDefinitions;
  if (!fs::exists(full)) GTEST_SKIP() << full.string() << " is absent: --dbd not compared";
  const DbdDefinitions d = embedded_dbd_definitions();
  TempDir tmp;
  tmp.write("checks.gvl", differential_input(d));
  RunResult embedded = run_in(tmp.path, "\"$GVL2DB\" --strict checks.gvl a.db");
  EXPECT_EQ(embedded.status, 2);
  EXPECT_FALSE(fs::exists(tmp.path / "a.db"));
  RunResult site =
      run_in(tmp.path, "\"$GVL2DB\" --dbd " + shell_quote(full.string()) + " checks.gvl b.db");
  EXPECT_EQ(site.status, 0);
  const size_t last_line = embedded.err.rfind("ERROR: Strict run failed");
  ASSERT_NE(last_line, std::string::npos);
  EXPECT_EQ(site.err, embedded.err.substr(0, last_line));
  // The checks tell; the definitions change the database only where they
  // judge lengths in place of the generator's own limits: the texts they
  // cut, and the records those limits refused.
  run_in(tmp.path, "\"$GVL2DB\" checks.gvl a.db");
  EXPECT_TRUE(records_kept(check_database(read_file(tmp.path / "a.db")),
                           check_database(read_file(tmp.path / "b.db"), kDefinedDescLength)));
}

// The records whose DOL the checks warn about are the records iocInit
// refuses, and --out-links initialises them all.
TEST(EpicsLoader, DolWarningsNameTheRecordsIocInitRefuses) {
  SKIP_WITHOUT_LOADER();
  const fs::path& full = kDefinitions;
  if (!fs::exists(full))
    GTEST_SKIP() << full.string() << " is absent: the DOL warnings not compared";
  TempDir tmp;
  const std::string plant = shell_quote((kSource / "examples" / "plant.gvl").string());
  RunResult r =
      run_in(tmp.path, "\"$GVL2DB\" --dbd " + shell_quote(full.string()) + " " + plant + " dol.db");
  ASSERT_EQ(r.status, 0) << r.err;
  static const std::regex kWarned(R"(WARNING: EPICS record ([^ ]+): EPICS 7's iocInit refuses)");
  std::set<std::string> warned;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), kWarned), end; i != end; ++i) {
    warned.insert((*i)[1].str() + ".DOL");
  }
  RunResult loaded = load(tmp.path / "dol.db", "");
  EXPECT_NE(loaded.status, 0);
  static const std::regex kRefused(R"(ERROR: ([^ .]+)\.([A-Z]+): can't initialize link type)");
  EXPECT_EQ(fields_named(loaded.err, kRefused), warned) << loaded.err;
  EXPECT_EQ(warned.size(), 6u);
}

}  // namespace
}  // namespace gvl2db
