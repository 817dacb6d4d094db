// gvl2db: turns the published global variables of a TwinCAT PLC project into
// an EPICS database.
//
//   gvl2db GLOBAL_VARIABLES_FILE [DATABASE_FILE]
//
// Reads the whole input, opens the output (standard output when no path is
// given), scans once, and reports the number of records on standard error.
#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "dbwriter/db_output.h"
#include "driver/input.h"
#include "driver/version.h"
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
    "The database goes to DATABASE_FILE (created or emptied), or to the\n"
    "standard output when no DATABASE_FILE is given. GLOBAL_VARIABLES_FILE -\n"
    "reads the standard input. Warnings, errors and the number of records\n"
    "generated go to the standard error.\n"
    "\n"
    "Exit status: 0 when the file was scanned (whatever records were refused),\n"
    "1 when the input cannot be read, the output cannot be opened or written,\n"
    "or the arguments are wrong.\n"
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
  }
  if (input.truncated) {
    report("WARNING: Input file length %lld larger than maximum allowed (%i). Truncated.\n",
           input.full_length, static_cast<int>(kMaxInputBytes));
  }

  DbOutput output;
  if (output_path != nullptr) {
    output.file = std::fopen(output_path, "w");
    if (output.file == nullptr) {
      report("%s %s %s", "ERROR: Output file", output_path, "does not exist. Aborting.\n");
      return 1;
    }
  } else {
    report("WARNING: No output file specified, writing to stdout\n");
    output.file = stdout;
  }

  int written = scan_declarations(input.text.get(), output);

  flush_output(output);
  bool failed = output.failed;
  if (output_path != nullptr) {
    failed = std::fclose(output.file) != 0 || failed;
  } else {
    failed = std::fflush(stdout) != 0 || std::ferror(stdout) || failed;
  }
  input.text.reset();
  if (failed) {
    if (output_path != nullptr) {
      report("ERROR: Unable to write EPICS database file %s.\n", output_path);
    } else {
      report("ERROR: Unable to write EPICS database to the standard output.\n");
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
