// gvl2db: turns the published global variables of a TwinCAT PLC project into
// an EPICS database.
//
//   gvl2db GLOBAL_VARIABLES_FILE [DATABASE_FILE]
//
// Refuses an output that is its own input, reads the whole input, opens the
// output (the standard output when no path or "-" is given; a file is
// replaced only when the whole database was written), scans once, and
// reports the number of records on standard error.
#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "dbwriter/db_output.h"
#include "driver/input.h"
#include "driver/output_file.h"
#include "driver/version.h"
#include "driver/zero_byte.h"
#include "scanner/scanner.h"

namespace {

using namespace gvl2db;

const char kUsage[] = "Usage: gvl2db GLOBAL_VARIABLES_FILE [DATABASE_FILE]\n";

const char kHelp[] =
    "Usage: gvl2db GLOBAL_VARIABLES_FILE [DATABASE_FILE]\n"
    "       gvl2db --help | -h | --version\n"
    "\n"
    "Writes an EPICS database with one record per PLC variable of the TwinCAT\n"
    "global variables file that an OPC attribute comment (*~ ... *) publishes.\n"
    "Record attribute comments (*& ... *) add or override record fields and\n"
    "change the run-wide settings _DEFOPC and _DEFTSE.\n"
    "\n"
    "The database goes to DATABASE_FILE, or to the standard output when no\n"
    "DATABASE_FILE (or -) is given. A file is replaced only once the whole\n"
    "database is written; a failed run leaves it as it was. GLOBAL_VARIABLES_FILE\n"
    "- reads the standard input; UTF-16 text with a byte order mark is converted\n"
    "to UTF-8 first. Warnings, errors and the number of records generated go to\n"
    "the standard error.\n"
    "\n"
    "Exit status: 0 when the file was scanned (whatever records were refused),\n"
    "1 when the input cannot be read or is the output, the output cannot be\n"
    "opened or written, or the arguments are wrong.\n"
    "\n"
    "See gvl2db(1) for the input conventions and every message.\n";

int finish(int status) {
  flush_messages();
  return status;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    report("Please provide the path to the TwinCAT global variables file as an input argument.\n");
    return 1;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(GVL2DB_NAME " " GVL2DB_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc > 3) {
    report("ERROR: Too many arguments (%d given, at most 2 allowed). %s", argc - 1, kUsage);
    return 1;
  }
  const char* input_path = argv[1];
  const char* output_path = argc == 3 ? argv[2] : nullptr;
  if (output_path != nullptr && same_file(input_path, output_path)) {
    report(
        "ERROR: TwinCAT global variables file %s and EPICS database file %s are the same file. "
        "Aborting.\n",
        input_path, output_path);
    return 1;
  }

  LoadedInput input;
  switch (load_input(input_path, input)) {
    case LoadResult::kOk:
      break;
    case LoadResult::kCannotRead:
      report("%s %s %s", "ERROR: TwinCAT global variables file ", input_path,
             " does not exist. Aborting.\n");
      return 1;
    case LoadResult::kNoMemory:
      report("ERROR: Not enough memory to read TwinCAT global variables file %s. Aborting.\n",
             input_path);
      return 1;
    case LoadResult::kNotUtf16:
      report("ERROR: TwinCAT global variables file %s is not valid UTF-16 (byte %lld). Aborting.\n",
             input_path, input.utf16_error_offset);
      return 1;
  }
  if (input.truncated) {
    report("WARNING: Input file length %lld larger than maximum allowed (%i). Truncated.\n",
           input.full_length, static_cast<int>(kMaxInputBytes));
  }

  if (ZeroByte zero = find_zero_byte(input.text.get(), input.length); zero.found) {
    report(
        "WARNING: Zero byte at line %d (byte %lld) of TwinCAT global variables file %s; the text "
        "after it is not scanned.\n",
        zero.line, zero.offset, input_path);
  }

  if (output_path == nullptr) report("WARNING: No output file specified, writing to stdout\n");
  OutputFile target;
  DbOutput output;
  output.file = open_output_file(output_path != nullptr ? output_path : "-", target);
  if (output.file == nullptr) {
    report("%s %s %s", "ERROR: Output file", output_path, "does not exist. Aborting.\n");
    return 1;
  }

  int written = scan_declarations(std::string_view(input.text.get(), input.length), output);

  flush_output(output);
  bool failed = output.failed;
  if (failed) {
    abandon_output_file(target);
  } else {
    failed = !commit_output_file(target);
  }
  input.text.reset();
  if (failed) {
    if (target.standard_output) {
      report("ERROR: Unable to write EPICS database to the standard output.\n");
    } else {
      report("ERROR: Unable to write EPICS database file %s.\n", output_path);
    }
    return 1;
  }
  report("Generated %i EPICS datbase records.\n", written);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return finish(run(argc, argv));
}
