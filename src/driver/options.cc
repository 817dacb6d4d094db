// The command line, read with getopt_long. A leading '-' in the option
// string hands every path over in its place, so the order of options and
// paths does not depend on the environment (POSIXLY_CORRECT).
#include "driver/options.h"

#include <getopt.h>

#include <cstring>

namespace gvl2db {
namespace {

enum : int { kStrict = 256, kDbd, kOutLinks, kVersion };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"strict", no_argument, nullptr, kStrict},
    {"dbd", required_argument, nullptr, kDbd},
    {"out-links", no_argument, nullptr, kOutLinks},
    {"output", required_argument, nullptr, 'o'},
    {nullptr, 0, nullptr, 0},
};

void add_path(Options& options, const char* path) {
  if (options.paths == 0) options.input = path;
  if (options.paths == 1) options.output = path;
  ++options.paths;
  options.path_list.push_back(path);
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  optind = 0;  // a fresh scan (glibc), also for a second call
  opterr = 0;  // the messages are ours
  for (;;) {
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
      case ':':
        error = std::string("ERROR: Option ") + argv[optind - 1] + " needs a value. " + kUsage;
        return false;
      default: {
        // An unknown long option, or one given a value it does not take, is
        // the word getopt_long just passed; an unknown short option is optopt
        // within the word at `previous`.
        std::string name;
        if (optopt != 0 && previous < argc && argv[previous][0] == '-' &&
            argv[previous][1] != '-') {
          name = std::string("-") + static_cast<char>(optopt);
        } else {
          name = argv[optind - 1];
        }
        error = "ERROR: Unknown option " + name + ". " + kUsage;
        return false;
      }
    }
  }
  // What follows "--" is paths.
  for (int i = optind; i < argc; ++i) add_path(options, argv[i]);
  return true;
}

}  // namespace gvl2db
