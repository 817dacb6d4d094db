// The command line:
//   gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]
//   gvl2db [OPTION]... -o DATABASE_FILE INPUT...
// Options may stand before or after the paths, "--" ends them, and "-" alone
// is a path (the standard input as GLOBAL_VARIABLES_FILE). With -o (or
// --output) every path is an input.
#pragma once

#include <string>
#include <vector>

#include "base/messages.h"

namespace gvl2db {

inline constexpr char kUsage[] =
    "Usage: gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]\n";

struct Options {
  bool help = false;                                     // --help, -h
  bool version = false;                                  // --version
  bool strict = false;                                   // --strict
  bool out_links = false;                                // --out-links
  const char* dbd = nullptr;                             // --dbd FILE
  DiagnosticsForm diagnostics = DiagnosticsForm::kText;  // --diagnostics=FORM
  unsigned no_warn = 0;                // --no-warn=KIND,...: warning_kind_bit of each kind
  bool opcua = false;                  // --device opcua (--device opc: the default)
  int opcua_namespace = 4;             // --opcua-namespace N
  const char* opcua_list = nullptr;    // --opcua-list NAME
  bool opcua_array_elements = false;   // --opcua-array-elements
  std::vector<const char*> types;      // --types PATH, each one given
  bool list_types = false;             // --list-types
  const char* channel_list = nullptr;  // --list FILE
  const char* compare = nullptr;       // --compare OLD
  bool header = false;                 // --header
  // --opcua-subscription NAME, --name-prefix TEXT
  const char* opcua_subscription = nullptr;
  const char* name_prefix = nullptr;
  const char* input = nullptr;
  const char* output = nullptr;
  int paths = 0;                        // paths given, also beyond the two kept
  const char* output_option = nullptr;  // -o FILE, --output FILE
  std::vector<const char*> path_list;   // every path, in the order given
};

// Reads argv. Gives false, with one "ERROR: " line that names the option and
// shows the usage in `error`, for an unknown option, a missing or wrong
// value (a --diagnostics form or --no-warn kind that does not exist), a
// second -o, or an --opcua- option without --device opcua.
// --types may be given more than once.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

}  // namespace gvl2db
