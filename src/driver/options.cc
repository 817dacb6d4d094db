// The command line, read with getopt_long. A leading '-' in the option
// string hands every path over in its place, so the order of options and
// paths does not depend on the environment (POSIXLY_CORRECT).
#include "driver/options.h"

#include <getopt.h>

#include <cstring>
#include <string_view>

#include "base/shown_text.h"

namespace gvl2db {
namespace {

// Turns argv into an Options record, or into one error text and false. getopt_long walks the
// words, the switch in parse_options stores each result, and small readers check the values that
// have a fixed form. The rule that ties --opcua- options to --device opcua is checked after the
// scan, since either may come first. Codes for long-only options start at 256, above any
// character, so they cannot collide with 'h', 'o', ':', '?' or the 1 that marks a path.
enum : int {
  kStrict = 256,
  kDbd,
  kOutLinks,
  kVersion,
  kDiagnostics,
  kNoWarn,
  kDevice,
  kNamespace,
  kList,
  kChannelList,
  kCompare,
  kHeader,
  kTypes,
  kListTypes,
  kArrayElements,
  kSubscription,
  kNamePrefix
};

// A null flag makes getopt_long return the last field, so --help and --output land in the same
// cases as -h and -o. The row of zeros ends the table and has to stay last. A new row also needs a
// case in the switch, or the default branch reports the option as unknown.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"strict", no_argument, nullptr, kStrict},
    {"dbd", required_argument, nullptr, kDbd},
    {"out-links", no_argument, nullptr, kOutLinks},
    {"diagnostics", required_argument, nullptr, kDiagnostics},
    {"no-warn", required_argument, nullptr, kNoWarn},
    {"output", required_argument, nullptr, 'o'},
    {"device", required_argument, nullptr, kDevice},
    {"opcua-namespace", required_argument, nullptr, kNamespace},
    {"opcua-list", required_argument, nullptr, kList},
    {"list", required_argument, nullptr, kChannelList},
    {"compare", required_argument, nullptr, kCompare},
    {"header", no_argument, nullptr, kHeader},
    {"types", required_argument, nullptr, kTypes},
    {"list-types", no_argument, nullptr, kListTypes},
    {"opcua-array-elements", no_argument, nullptr, kArrayElements},
    {"opcua-subscription", required_argument, nullptr, kSubscription},
    {"name-prefix", required_argument, nullptr, kNamePrefix},
    {nullptr, 0, nullptr, 0},
};

bool read_diagnostics(std::string_view value, Options& options, std::string& error) {
  if (value == "text") {
    options.diagnostics = DiagnosticsForm::kText;
  } else if (value == "gcc") {
    options.diagnostics = DiagnosticsForm::kGcc;
  } else if (value == "json") {
    options.diagnostics = DiagnosticsForm::kJson;
  } else {
    error =
        "ERROR: Unknown diagnostics form " + shown_text(value) + " (text, gcc or json). " + kUsage;
    return false;
  }
  return true;
}

// A list of kinds, each followed by a comma or the end.
bool read_no_warn(std::string_view list, Options& options, std::string& error) {
  // With no comma left, find gives npos and substr takes the whole rest. "opc," therefore takes
  // two rounds, "opc" and then an empty name. Kinds before a bad name are already in no_warn when
  // this returns false.
  for (;;) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const WarningKind kind = warning_kind_named(name);
    if (kind == WarningKind::kAlways) {
      error = "ERROR: Unknown warning kind " + shown_text(name) + " for --no-warn. " + kUsage;
      return false;
    }
    options.no_warn |= warning_kind_bit(kind);
    if (comma == list.npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// Does not look at output_option: with -o, `output` still holds the second path although that is
// an input, so path_list is the one to read then.
void add_path(Options& options, const char* path) {
  if (options.paths == 0) options.input = path;
  if (options.paths == 1) options.output = path;
  ++options.paths;
  options.path_list.push_back(path);
}

// An OPC UA namespace index: 0 to 65535, in decimal digits.
bool read_namespace(const char* text, int& index) {
  int n = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = 10 * n + (*p - '0');
    // Checking after each digit keeps n small: at most 65535 enters the next round, and 10 * 65535
    // + 9 fits an int however long the text is.
    if (n > 65535) return false;
  }
  // Refuses text with no leading digit ("" or "-1", where p has not moved) and text with a tail
  // ("4x"); index then keeps its old value.
  if (p == text || *p != '\0') return false;
  index = n;
  return true;
}

}  // namespace

// Stores pointers into argv, so argv has to outlive options. Nothing in options is reset first,
// and on failure it keeps what earlier words set.
bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  optind = 0;                          // a fresh scan (glibc), also for a second call
  opterr = 0;                          // the messages are ours
  const char* opcua_option = nullptr;  // the last --opcua- option given
  for (;;) {
    // The word the next call looks into, saved because that call may move optind past it. Before
    // the first call optind is 0, but the scan begins at argv[1].
    const int previous = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv, "-:ho:", kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 1:  // a path
        add_path(options, optarg);
        break;
      case 'o':
        if (options.output_option != nullptr) {
          error = std::string("ERROR: Option -o (--output) given more than once. ") + kUsage;
          return false;
        }
        options.output_option = optarg;
        break;
      case 'h':
        options.help = true;
        break;
      case kVersion:
        options.version = true;
        break;
      case kStrict:
        options.strict = true;
        break;
      case kDbd:
        options.dbd = optarg;
        break;
      case kOutLinks:
        options.out_links = true;
        break;
      case kDiagnostics:
        if (!read_diagnostics(optarg, options, error)) return false;
        break;
      case kNoWarn:
        if (!read_no_warn(optarg, options, error)) return false;
        break;
      case kDevice:
        if (std::strcmp(optarg, "opc") != 0 && std::strcmp(optarg, "opcua") != 0) {
          error = std::string("ERROR: Unknown device support ") + shown_text(optarg) +
                  " (--device opc or opcua). " + kUsage;
          return false;
        }
        options.opcua = std::strcmp(optarg, "opcua") == 0;
        break;
      case kNamespace:
        if (!read_namespace(optarg, options.opcua_namespace)) {
          error =
              std::string("ERROR: Option --opcua-namespace needs an index from 0 to 65535, not ") +
              shown_text(optarg) + ". " + kUsage;
          return false;
        }
        // Only the name is noted here, because --device may still follow.
        opcua_option = "--opcua-namespace";
        break;
      case kList:
        options.opcua_list = optarg;
        opcua_option = "--opcua-list";
        break;
      case kChannelList:
        options.channel_list = optarg;
        break;
      case kCompare:
        options.compare = optarg;
        break;
      case kHeader:
        options.header = true;
        break;
      case kTypes:
        options.types.push_back(optarg);
        break;
      case kListTypes:
        options.list_types = true;
        break;
      case kArrayElements:
        options.opcua_array_elements = true;
        opcua_option = "--opcua-array-elements";
        break;
      case kSubscription:
        options.opcua_subscription = optarg;
        opcua_option = "--opcua-subscription";
        break;
      case kNamePrefix:
        options.name_prefix = optarg;
        break;
      case ':':
        // A value is missing only when the option is the last word, so argv[optind - 1] is that
        // word.
        error = "ERROR: Option " + shown_text(argv[optind - 1]) + " needs a value. " + kUsage;
        return false;
      default: {
        // An unknown long option, or one given a value it does not take, is
        // the word getopt_long just passed; an unknown short option is optopt
        // within the word at `previous`.
        std::string name;
        // After 'x' fails in "-xh", optind still points at that word, so argv[optind - 1] would be
        // the one before it. The test for a second '-' is needed because "--strict=yes" also sets
        // optopt, to kStrict, which is no character.
        if (optopt != 0 && previous < argc && argv[previous][0] == '-' &&
            argv[previous][1] != '-') {
          name = std::string("-") + static_cast<char>(optopt);
        } else {
          name = argv[optind - 1];
        }
        error = "ERROR: Unknown option " + shown_text(name) + ". " + kUsage;
        return false;
      }
    }
  }
  // What follows "--" is paths.
  for (int i = optind; i < argc; ++i) add_path(options, argv[i]);
  if (opcua_option != nullptr && !options.opcua) {
    error = std::string("ERROR: Option ") + opcua_option + " needs --device opcua. " + kUsage;
    return false;
  }
  return true;
}

}  // namespace gvl2db
