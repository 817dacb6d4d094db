// gvl2db: turns the published global variables of a TwinCAT PLC project into
// an EPICS database.
//
//   gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]
//
// Reads the options (and, for the EPICS checks, the record definitions),
// refuses an output that is its own input, reads the whole input, opens the
// output (the standard output when no path or "-" is given; a file is
// replaced only when the whole database was written), scans once, and
// reports the number of records on standard error.
#include <cstdio>
#include <string>

#include "base/messages.h"
#include "dbwriter/db_output.h"
#include "dbwriter/db_writer.h"
#include "driver/input.h"
#include "driver/list_name.h"
#include "driver/options.h"
#include "driver/output_file.h"
#include "driver/version.h"
#include "driver/zero_byte.h"
#include "records/dbd_reader.h"
#include "records/embedded_dbd.h"
#include "scanner/scanner.h"

namespace {

using namespace gvl2db;

const char kHelp[] =
    "Usage: gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]\n"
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
    "Options:\n"
    "  --strict      check every record against EPICS base 7.0's record\n"
    "                definitions, and fail the run (exit status 2) when a record\n"
    "                was refused or a check warned\n"
    "  --dbd FILE    check against FILE, an expanded record definition such as\n"
    "                an IOC application's dbd/APP.dbd, instead; without --strict\n"
    "                the checks only warn\n"
    "  --out-links   link output records through OUT instead of DOL, as EPICS 7's\n"
    "                iocInit needs for device addresses\n"
    "  --device opcua\n"
    "                write for EPICS's OPC UA device support (DTYP OPCUA, links\n"
    "                @SUBSCRIPTION ns=N;s=LIST.VARIABLE) instead of the OPC one\n"
    "  --opcua-namespace N\n"
    "                the namespace index N of the node ids (default 4)\n"
    "  --opcua-list NAME\n"
    "                LIST in the node ids (default: the input file's name without\n"
    "                its extension)\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            end of the options: every later argument is a path\n"
    "\n"
    "Exit status: 0 when the file was scanned (whatever records were refused),\n"
    "1 when the input or the record definitions cannot be read, the input is the\n"
    "output, the output cannot be opened or written, or the arguments are wrong;\n"
    "2 when a --strict run refused a record or a check warned (a database file\n"
    "is then left as it was).\n"
    "\n"
    "See gvl2db(1) for the input conventions, the EPICS checks and every message.\n";

int finish(int status) {
  flush_messages();
  return status;
}

int print(const char* text) {
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The record definitions the EPICS checks judge against: the --dbd file, or
// the embedded EPICS base definitions.
bool load_definitions(const Options& options, DbdDefinitions& definitions) {
  std::string error;
  const bool ok = options.dbd != nullptr
                      ? read_dbd_file(options.dbd, definitions, error)
                      : read_dbd_text(embedded_dbd_text(), kEmbeddedDbdName, definitions, error);
  if (!ok) report("%s", error.c_str());
  return ok;
}

// The one place where a --strict run is judged: it fails when a record was
// refused or a check warned, and a database file is then left as it was.
bool strict_run_failed(const Options& options, const WriteOptions& write) {
  if (!options.strict) return false;
  return write.refused > 0 || (write.checks != nullptr && write.checks->warnings > 0);
}

int run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    report("%s", error.c_str());
    return 1;
  }
  if (options.help) return print(kHelp);
  if (options.version) return print(GVL2DB_NAME " " GVL2DB_VERSION "\n");
  if (options.paths == 0) {
    report("Please provide the path to the TwinCAT global variables file as an input argument.\n");
    return 1;
  }
  if (options.paths > 2) {
    report("ERROR: Too many arguments (%d given, at most 2 allowed). %s", options.paths, kUsage);
    return 1;
  }
  const char* input_path = options.input;
  const char* output_path = options.output;
  DbdDefinitions definitions;
  EpicsChecks checks;
  WriteOptions write;
  write.out_links = options.out_links;
  write.strict = options.strict;
  if (options.opcua) {
    write.device = Device::kOpcua;
    write.opcua_namespace = options.opcua_namespace;
    write.opcua_list = opcua_list_name(options.opcua_list, input_path);
    if (options.opcua_list == nullptr && write.opcua_list.empty()) {
      report(
          "ERROR: The OPC UA node ids of %s need a list name: give --opcua-list NAME. Aborting.\n",
          input_path);
      return 1;
    }
    if (write.opcua_list.empty() || write.opcua_list.size() > kMaxListName) {
      report("ERROR: OPC UA list name \"%s\" is empty or longer than %d characters. Aborting.\n",
             write.opcua_list, static_cast<int>(kMaxListName));
      return 1;
    }
  }
  if (options.strict || options.dbd != nullptr) {
    if (!load_definitions(options, definitions)) return 1;
    checks.definitions = &definitions;
    checks.devices = options.opcua;
    write.checks = &checks;
  }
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

  const bool any_option =
      write.out_links || write.checks != nullptr || write.device != Device::kOpc;
  int written = scan_declarations(std::string_view(input.text.get(), input.length), output,
                                  any_option ? &write : nullptr);
  const bool strict_failed = strict_run_failed(options, write);

  flush_output(output);
  bool failed = output.failed;
  // A failed --strict run leaves a database file as it was; what went to a
  // device, a pipe or the standard output is written all the same.
  if (failed || (strict_failed && !target.temp_path.empty())) {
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
  if (strict_failed) {
    report("ERROR: Strict run failed (records refused: %d, check warnings: %d).\n", write.refused,
           checks.warnings);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return finish(run(argc, argv));
}
