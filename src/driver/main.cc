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
    "                was refused, a check warned or records were lost\n"
    "  --dbd FILE    check against FILE, an expanded record definition such as\n"
    "                an IOC application's dbd/APP.dbd, instead; without --strict\n"
    "                the checks only warn\n"
    "  --out-links   link output records through OUT instead of DOL, as EPICS 7's\n"
    "                iocInit needs for device addresses\n"
    "  --diagnostics=FORM  write each message about the input with its place:\n"
    "                gcc (FILE:LINE:COLUMN: before the message) or json (one\n"
    "                object a line); text (the default) writes none\n"
    "  --no-warn=KIND[,KIND...]  leave out the warnings of each kind: input,\n"
    "                stdout, opc, unusual-field, prefix, numeric, epics, settings\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            end of the options: every later argument is a path\n"
    "\n"
    "Exit status: 0 when the file was scanned (whatever records were refused),\n"
    "1 when the input or the record definitions cannot be read, the input is the\n"
    "output, the output cannot be opened or written, or the arguments are wrong;\n"
    "2 when a --strict run refused a record or a check warned (a database file\n"
    "is then left as it was, and nothing goes to the standard output).\n"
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
  if (!ok) report("%s", RawText{error});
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
    report("%s", RawText{error});
    return 1;
  }
  set_message_form(options.diagnostics, options.no_warn);
  if (options.help) return print(kHelp);
  if (options.version) return print(GVL2DB_NAME " " GVL2DB_VERSION "\n");
  if (options.paths == 0) {
    report("Please provide the path to the TwinCAT global variables file as an input argument.\n");
    return 1;
  }
  if (options.paths > 2) {
    report("ERROR: Too many arguments (%d given, at most 2 allowed). %s", options.paths,
           RawText{kUsage});
    return 1;
  }
  const char* input_path = options.input;
  const char* output_path = options.output;
  DbdDefinitions definitions;
  EpicsChecks checks;
  WriteOptions write;
  write.out_links = options.out_links;
  write.strict = options.strict;
  if (options.strict || options.dbd != nullptr) {
    if (!load_definitions(options, definitions)) return 1;
    checks.definitions = &definitions;
    write.checks = &checks;
  }
  // "-": the standard output, which must not be the input either.
  const char* database_name = output_path != nullptr ? output_path : "-";
  if (same_file(input_path, database_name)) {
    report(
        "ERROR: TwinCAT global variables file %s and EPICS database file %s are the same file. "
        "Aborting.\n",
        PathText{input_path}, PathText{database_name});
    return 1;
  }
  for (const std::string& dbd : definitions.files) {
    if (!same_file(dbd.c_str(), database_name)) continue;
    report(
        "ERROR: EPICS database definition file %s and EPICS database file %s are the same file. "
        "Aborting.\n",
        PathText{dbd}, PathText{database_name});
    return 1;
  }

  LoadedInput input;
  switch (load_input(input_path, input)) {
    case LoadResult::kOk:
      break;
    case LoadResult::kCannotRead:
      report("%s %s %s", RawText{"ERROR: TwinCAT global variables file "}, PathText{input_path},
             RawText{" does not exist. Aborting.\n"});
      return 1;
    case LoadResult::kNoMemory:
      report("ERROR: Not enough memory to read TwinCAT global variables file %s. Aborting.\n",
             PathText{input_path});
      return 1;
    case LoadResult::kNotUtf16:
      report("ERROR: TwinCAT global variables file %s is not valid UTF-16 (byte %lld). Aborting.\n",
             PathText{input_path}, input.utf16_error_offset);
      return 1;
  }
  begin_message_input(std::string_view(input.text.get(), input.length), input_path);
  if (input.truncated) {
    report_at({.at = input.text.get() + input.length, .kind = WarningKind::kInput},
              "WARNING: Input file length %lld larger than maximum allowed (%i). Truncated.\n",
              input.full_length, static_cast<int>(kMaxInputBytes));
    count_check_warning(&write);
  }

  if (ZeroByte zero = find_zero_byte(input.text.get(), input.length); zero.found) {
    report_at({.at = input.text.get() + zero.offset, .kind = WarningKind::kInput},
              "WARNING: Zero byte at line %d (byte %lld) of TwinCAT global variables file %s; the "
              "text after it is not scanned.\n",
              zero.line, zero.offset, PathText{input_path});
    count_check_warning(&write);
  }

  if (output_path == nullptr) {
    report_at({.kind = WarningKind::kStdout},
              "WARNING: No output file specified, writing to stdout\n");
  }
  OutputFile target;
  DbOutput output;
  std::FILE* stream = open_output_file(output_path != nullptr ? output_path : "-", target);
  if (stream == nullptr) {
    report("%s %s %s", RawText{"ERROR: Output file"},
           PathText{output_path != nullptr ? output_path : "(null)"},
           RawText{"does not exist. Aborting.\n"});
    return 1;
  }
  // A --strict run holds a database for the standard output in memory and
  // writes it only once the run has passed.
  const bool held = options.strict && target.standard_output;
  output.file = held ? nullptr : stream;

  // The JSON summary counts the records refused.
  const bool any_option =
      write.out_links || write.checks != nullptr || options.diagnostics == DiagnosticsForm::kJson;
  ScanEnd end;
  int written = scan_declarations(std::string_view(input.text.get(), input.length), output,
                                  any_option ? &write : nullptr, &end);
  if (end.open_comment >= 0) {
    report_at({.at = input.text.get() + end.open_comment, .kind = WarningKind::kInput},
              "WARNING: Comment opened at line %d of TwinCAT global variables file %s is not "
              "closed.\n",
              line_at(input.text.get(), end.open_comment), PathText{input_path});
    count_check_warning(&write);
  }
  if (options.strict && written == 0) {
    report_at({.kind = WarningKind::kInput},
              "WARNING: No EPICS record written from TwinCAT global variables file %s.\n",
              PathText{input_path});
    count_check_warning(&write);
  }
  const bool strict_failed = strict_run_failed(options, write);
  if (held && !strict_failed && !output.failed) output.file = stream;

  flush_output(output);
  bool failed = output.failed;
  // A failed --strict run leaves a database file as it was, and writes
  // nothing to the standard output; what went to a device or a pipe named as
  // the output is written all the same.
  if (failed || (strict_failed && !target.temp_path.empty())) {
    abandon_output_file(target);
  } else {
    failed = !commit_output_file(target);
  }
  input.text.reset();
  if (output.out_of_memory) {
    report(
        "ERROR: Not enough memory to hold the EPICS database for the standard output. "
        "Aborting.\n");
    return 1;
  }
  if (failed) {
    if (target.standard_output) {
      report("ERROR: Unable to write EPICS database to the standard output.\n");
    } else {
      report("ERROR: Unable to write EPICS database file %s.\n", PathText{output_path});
    }
    return 1;
  }
  report_summary(written, write.refused);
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
