// gvl2db: turns the published global variables of a TwinCAT PLC project into
// an EPICS database.
//
//   gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]
//   gvl2db [OPTION]... -o DATABASE_FILE INPUT...
//
// Reads the options (and, for the EPICS checks, the record definitions),
// then every input in turn (driver/run_inputs.h: a PLC project stands for
// the global variable lists it names and the variables of its programs).
// Then opens the output (the standard output when no path or "-" is
// given; a file is replaced
// only when the whole database was written), scans each input once into it,
// and reports the number of records on standard error. Beside it go the
// channel list (--list) and the comparison with an earlier one (--compare);
// `gvl2db --compare OLD NEW.json` compares two lists and builds nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/allocation.h"
#include "base/messages.h"
#include "base/standard_descriptors.h"
#include "dbwriter/db_output.h"
#include "dbwriter/db_writer.h"
#include "driver/channel_list.h"
#include "driver/input.h"
#include "driver/input_header.h"
#include "driver/list_compare.h"
#include "driver/options.h"
#include "driver/output_file.h"
#include "driver/run_inputs.h"
#include "driver/type_list.h"
#include "driver/version.h"
#include "driver/zero_byte.h"
#include "epics/dbd_reader.h"
#include "epics/embedded_dbd.h"
#include "scanner/scanner.h"
#include "types/member_walk.h"

namespace {

using namespace gvl2db;

const char kHelp[] =
    "Usage: gvl2db [OPTION]... GLOBAL_VARIABLES_FILE [DATABASE_FILE]\n"
    "       gvl2db [OPTION]... -o DATABASE_FILE INPUT...\n"
    "       gvl2db --compare OLD.json NEW.json\n"
    "       gvl2db --help | -h | --version\n"
    "\n"
    "Writes an EPICS database with one record per PLC variable of the TwinCAT\n"
    "global variables file that an OPC attribute comment (*~ ... *) publishes.\n"
    "Record attribute comments (*& ... *) add or override record fields, add\n"
    "aliases (ALIAS:NAME) and info tags (INFO:\"NAME VALUE\"), and change the\n"
    "settings _DEFOPC, _DEFTSE and _DEFINFO (an info tag of every later record)\n"
    "for the rest of the file.\n"
    "\n"
    "The database goes to DATABASE_FILE, or to the standard output when no\n"
    "DATABASE_FILE (or -) is given. A file is replaced only once the whole\n"
    "database is written; a failed run leaves it as it was. GLOBAL_VARIABLES_FILE\n"
    "- reads the standard input; UTF-16 text with a byte order mark is converted\n"
    "to UTF-8 first. Warnings, errors and the number of records generated go to\n"
    "the standard error.\n"
    "\n"
    "With -o, every INPUT (global variables files, TwinCAT .TcGVL files, and\n"
    "TwinCAT 3 PLC projects, .plcproj, for the .TcGVL files they list and the\n"
    "variables of their PROGRAMs, MAIN.nCount) is scanned in turn into the one\n"
    "database; each starts with the default settings, and a channel name or\n"
    "alias may be used once in the whole run.\n"
    "A published structure or function block instance gives one record per\n"
    "member; the types come from the inputs, .TcDUT inputs, a project's .TcDUT\n"
    "and .TcPOU items, and --types.\n"
    "\n"
    "Options:\n"
    "  -o, --output DATABASE_FILE\n"
    "                write the database to DATABASE_FILE (- for the standard\n"
    "                output); every path is then an input\n"
    "  --strict      check every record against EPICS base 7.0's record\n"
    "                definitions, and fail the run (exit status 2) when a record\n"
    "                was refused, a check warned or records were lost\n"
    "  --dbd FILE    check against FILE, an expanded record definition such as\n"
    "                an IOC application's dbd/APP.dbd, instead; without --strict\n"
    "                the checks only warn\n"
    "  --out-links   link output records through OUT instead of DOL, as EPICS 7's\n"
    "                iocInit needs for device addresses\n"
    "  --name-prefix TEXT\n"
    "                derive each channel name as TEXT and the variable name as\n"
    "                declared (K1:PLC1:bStart), without the site prefix rules\n"
    "  --diagnostics=FORM  write each message about the input with its place:\n"
    "                gcc (FILE:LINE:COLUMN: before the message) or json (one\n"
    "                object a line); text (the default) writes none\n"
    "  --no-warn=KIND[,KIND...]  leave out the warnings of each kind: input,\n"
    "                stdout, opc, unusual-field, prefix, numeric, epics, settings,\n"
    "                compare\n"
    "  --device opcua\n"
    "                write for EPICS's OPC UA device support (DTYP OPCUA, links\n"
    "                @SUBSCRIPTION ns=N;s=LIST.VARIABLE) instead of the OPC one\n"
    "  --opcua-namespace N\n"
    "                the namespace index N of the node ids (default 4)\n"
    "  --opcua-list NAME\n"
    "                LIST in the node ids (default: the Name of a .TcGVL's GVL\n"
    "                element, else the input file's name without its extension)\n"
    "  --opcua-subscription NAME\n"
    "                SUBSCRIPTION in the links (default opc; a file's _DEFOPC\n"
    "                still names it from there on)\n"
    "  --opcua-array-elements\n"
    "                the OPC UA server makes array elements nodes of their own\n"
    "                (TwinCAT's LegacyArrayHandling), for arrays of structures\n"
    "  --types PATH  read the data types of PATH (a .TcDUT or .TcPOU file, or a\n"
    "                folder of them), for structured variables; repeatable\n"
    "  --list-types  print each type read (name, kind, place, records one\n"
    "                variable of it gives) and write no database\n"
    "  --list FILE   write a list of the records written to FILE: JSON when it\n"
    "                ends in .json, else CSV; only when the database is written\n"
    "  --compare OLD compare the channels written with OLD, the --list JSON of an\n"
    "                earlier build: warn of each one gone, retyped or relinked\n"
    "                (a gone or retyped one fails a --strict run); with NEW.json\n"
    "                alone as the path, compare two lists without a build\n"
    "  --header      begin the database with a comment line for each input,\n"
    "                naming it with its SHA-256\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            end of the options: every later argument is a path\n"
    "\n"
    "Exit status: 0 when every input was scanned (whatever records were\n"
    "refused), 1 when an input or the record definitions cannot be read, an\n"
    "input is the output, the output or the --list file cannot be opened or\n"
    "written, the --compare file is no list, or the arguments are wrong; 2\n"
    "when a --strict run refused a record, an alias or an info tag, a check\n"
    "warned, or --compare found a channel gone or retyped (a database file is\n"
    "then left as it was, and nothing goes to the standard output).\n"
    "\n"
    "See gvl2db(1) for the input conventions, the EPICS checks and every message.\n";

int finish(int status) {
  flush_messages();
  return status;
}

int print(const char* text) {
  if (standard_descriptor_closed(STDOUT_FILENO)) return 1;
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The record definitions the EPICS checks judge against: the --dbd file, or
// the embedded EPICS base definitions.
bool load_definitions(const Options& options, DbdDefinitions& definitions) {
  if (options.dbd == nullptr) {
    definitions = embedded_dbd_definitions();
    return true;
  }
  std::string error;
  DbdErrorPlace place;
  const bool ok = read_dbd_file(options.dbd, definitions, error, &place);
  const FilePlace in_file{place.file, place.line, place.column};
  if (!ok) report_at({.in_file = place.file.empty() ? nullptr : &in_file}, "%s", RawText{error});
  return ok;
}

// What a run that runs out of memory names and removes: the database's
// name ("-" for the standard output; null until the options are read) and
// its output file, once it is open.
const char* memory_output = nullptr;
const OutputFile* memory_target = nullptr;
const OutputFile* memory_list_target = nullptr;

// The one report of memory that ran out, wherever it did: the temporary
// file is removed (the old database is left as it was), and the message
// names the output.
void report_no_memory() {
  for (const OutputFile* made : {memory_target, memory_list_target}) {
    if (made != nullptr && !made->unnamed && !made->temp_path.empty()) {
      unlink(made->temp_path.c_str());
    }
  }
  if (memory_output == nullptr) {
    report("ERROR: Not enough memory. Aborting.\n");
  } else if (std::strcmp(memory_output, "-") == 0) {
    report(
        "ERROR: Not enough memory to hold the EPICS database for the standard output. "
        "Aborting.\n");
  } else {
    report("ERROR: Not enough memory to write EPICS database file %s. Aborting.\n",
           PathText{memory_output});
  }
}

// The one place where a --strict run is judged: it fails when a record was
// refused or a check warned, and a database file is then left as it was.
bool strict_run_failed(const Options& options) {
  if (!options.strict) return false;
  return message_counts().refused > 0 || message_counts().check_warnings > 0;
}

// Scans one input into the run's database, and warns of a comment it left
// open; its text is released after.
int scan_input(RunInput& run_input, DbOutput& output, WriteOptions* options, ChannelNames& names) {
  LoadedInput& input = run_input.input;
  if (options != nullptr) {
    options->opcua_list = run_input.opcua_list;
    options->program = run_input.program;
  }
  begin_message_input(std::string_view(input.text.get(), input.length), run_input.path.c_str());
  ScanEnd end;
  // (A run that keeps its records written passes its options.)
  std::vector<WrittenRecord>* kept = options != nullptr ? options->written : nullptr;
  const size_t listed = kept != nullptr ? kept->size() : 0;
  const int written = scan_declarations(std::string_view(input.text.get(), input.length), output,
                                        options, &names, &end);
  if (kept != nullptr) {
    locate_records(*kept, listed, std::string_view(input.text.get(), input.length), run_input.path);
  }
  if (end.open_comment >= 0) {
    report_at({.at = input.text.get() + end.open_comment, .kind = WarningKind::kInput},
              check_warning(
                  "WARNING: Comment opened at line %d of TwinCAT global variables file %s is not "
                  "closed.\n"),
              line_at(input.text.get(), end.open_comment), PathText{run_input.path});
  }
  input.text.reset();
  return written;
}

// What the command line names: the input paths, and the database's path
// (null: the standard output) and name ("-" for the standard output).
struct RunPaths {
  std::vector<const char*> inputs;
  const char* output = nullptr;
  const char* database_name = "-";
};

// The run's paths from its options. false, after the message, when the run
// must end.
bool choose_paths(const Options& options, RunPaths& paths) {
  // With -o every path is an input; without it, one input and at most one
  // output.
  paths.inputs = options.path_list;
  paths.output = options.output_option;
  // --list-types writes no database: every path is an input.
  if (paths.output == nullptr && !options.list_types) {
    if (options.paths > 2) {
      report("ERROR: Too many arguments (%d given, at most 2 allowed). %s", options.paths,
             RawText{kUsage});
      return false;
    }
    paths.inputs = {options.input};
    paths.output = options.output;
  }
  // The earlier list of --compare is read from it too.
  const bool compare_stdin = options.compare != nullptr && std::strcmp(options.compare, "-") == 0;
  if (std::count_if(paths.inputs.begin(), paths.inputs.end(),
                    [](const char* p) { return std::strcmp(p, "-") == 0; }) +
          (compare_stdin ? 1 : 0) >
      1) {
    report("ERROR: The standard input (-) is given as an input more than once. Aborting.\n");
    return false;
  }
  if (paths.output != nullptr) paths.database_name = paths.output;
  return true;
}

// What the scan is told, made once from the options: the write options and
// the record definitions and checks they point at. A run that asks for
// nothing of them passes none (`used`).
struct RunWriting {
  DbdDefinitions definitions;
  EpicsChecks checks;
  WriteOptions write;
  bool used = false;
};

// The write options of the run, with the record definitions of --strict or
// --dbd loaded (and refused when they are the output). false, after the
// message, when the run must end.
bool set_up_writing(const Options& options, const RunPaths& paths, RunWriting& writing) {
  WriteOptions& write = writing.write;
  write.out_links = options.out_links;
  write.strict = options.strict;
  if (options.opcua) {
    write.device = Device::kOpcua;
    write.opcua_namespace = options.opcua_namespace;
    write.opcua_array_elements = options.opcua_array_elements;
    if (options.opcua_subscription != nullptr)
      write.opcua_subscription = options.opcua_subscription;
  }
  if (options.name_prefix != nullptr) write.name_prefix = options.name_prefix;
  if (options.strict || options.dbd != nullptr) {
    if (!load_definitions(options, writing.definitions)) return false;
    writing.checks.definitions = &writing.definitions;
    write.checks = &writing.checks;
  }
  // "-": the standard output, which must not be an input either.
  for (const std::string& dbd : writing.definitions.files) {
    if (!same_file(dbd.c_str(), paths.database_name)) continue;
    report(
        "ERROR: EPICS database definition file %s and EPICS database file %s are the same file. "
        "Aborting.\n",
        PathText{dbd}, PathText{paths.database_name});
    return false;
  }
  return true;
}

// Everything the run reads before it opens the output: the earlier list of
// --compare, the inputs whole and the run's types.
struct RunRead {
  std::vector<ListedRecord> earlier;
  std::vector<RunInput> inputs;
  TypeTable types;
  std::vector<std::string> read_paths;  // the inputs' paths, in their order
};

// false, after the message, when the run must end.
bool read_run(const Options& options, const RunPaths& paths, RunRead& read) {
  if (options.compare != nullptr && !load_channel_list(options.compare, read.earlier)) return false;
  for (const char* path : paths.inputs) {
    if (!read_input(path, paths.database_name, options, read.inputs, read.types)) return false;
  }
  if (!read_types_options(options, paths.database_name, read.types)) return false;
  read_list_types(read.inputs, read.types);
  link_types(read.types);
  for (const RunInput& input : read.inputs) read.read_paths.push_back(input.path);
  return true;
}

// The database's output: the file being written (or the standard output)
// and the buffer before it.
struct RunOutput {
  OutputFile target;
  DbOutput output;
  std::FILE* stream = nullptr;
  bool closed = false;  // the standard output was closed at the start
  // A --strict run holds a database for the standard output in memory and
  // writes it only once the run has passed.
  bool held = false;
};

// false, after the message, when the run must end.
bool open_database(const Options& options, const RunPaths& paths, RunOutput& out) {
  if (paths.output == nullptr) {
    report_at({.kind = WarningKind::kStdout},
              "WARNING: No output file specified, writing to stdout\n");
  }
  // A standard output closed at the start takes no database: a path to it
  // cannot be opened, and the database for "-" cannot be written.
  out.closed = names_closed_standard_descriptor(paths.database_name, STDOUT_FILENO);
  out.stream = out.closed && std::strcmp(paths.database_name, "-") != 0
                   ? nullptr
                   : open_output_file(paths.database_name, out.target);
  memory_target = &out.target;
  if (out.stream == nullptr && out.target.link_refused) {
    report(
        "ERROR: Output file %s is reached through another user's symbolic link in a sticky "
        "directory. Aborting.\n",
        PathText{paths.database_name});
    return false;
  }
  if (out.stream == nullptr) {
    report("%s %s %s", RawText{"ERROR: Output file"},
           PathText{paths.output != nullptr ? paths.output : "(null)"},
           RawText{"does not exist. Aborting.\n"});
    return false;
  }
  out.held = options.strict && out.target.standard_output;
  out.output.file = out.held ? nullptr : out.stream;
  return true;
}

// Scans every input into the database, after the --header lines, and gives
// the number of records written. The channel names span the run; each file
// starts with the default settings.
int write_database(const Options& options, RunRead& read, RunWriting& writing, DbOutput& output) {
  if (options.header) {
    std::vector<InputDigest> digests;
    for (const RunInput& input : read.inputs) digests.push_back({input.path, input.sha256});
    write_input_header(output, GVL2DB_VERSION, digests);
  }
  ChannelNames names;
  int written = 0;
  for (RunInput& input : read.inputs) {
    // (A program's items name it: its scan is given the options.)
    const bool options_wanted = writing.used || !input.program.empty();
    written += scan_input(input, output, options_wanted ? &writing.write : nullptr, names);
  }
  if (options.strict && written == 0) {
    // A warning about a whole file points at its line 1, column 1; the
    // texts are released by now, so an empty one stands in for each.
    static const char kFileStart[] = "";
    for (const RunInput& input : read.inputs) {
      begin_message_input(std::string_view(kFileStart, 0), input.path);
      report_at({.at = kFileStart, .kind = WarningKind::kInput},
                check_warning(
                    "WARNING: No EPICS record written from TwinCAT global variables file %s.\n"),
                PathText{input.path});
    }
    if (read.inputs.empty()) count_unsaid(StrictCount::kCheckWarning);
  }
  return written;
}

// Puts the database and the channel list in place (or, for a failed
// --strict run, leaves both as they were), and reports the summary and the
// verdict. Gives the exit status.
int finish_run(const Options& options, const RunPaths& paths, const RunRead& read,
               const std::vector<WrittenRecord>& records, RunOutput& out, int written) {
  const bool strict_failed = strict_run_failed(options);
  if (out.held && !strict_failed && !out.output.failed) out.output.file = out.stream;

  flush_output(out.output);
  bool failed = out.output.failed || out.closed;
  // The channel list is written before the database is put in place and put
  // in place right after it: both are replaced, or neither.
  OutputFile list_target;
  memory_list_target = &list_target;
  const bool list_wanted = options.channel_list != nullptr && !strict_failed && !failed;
  const bool list_failed =
      list_wanted && !prepare_channel_list(options.channel_list,
                                           {GVL2DB_VERSION, read.read_paths, records}, list_target);
  // A failed --strict run leaves a database file as it was, and writes
  // nothing to the standard output; what went to a device or a pipe named as
  // the output is written all the same.
  const bool file_kept = strict_failed && !out.target.temp_path.empty();
  if (failed || list_failed || file_kept) {
    abandon_output_file(out.target);
  } else {
    failed = !commit_output_file(out.target);
  }
  if (list_failed) {
    report("ERROR: Unable to write EPICS channel list %s.\n", PathText{options.channel_list});
    return 1;
  }
  if (failed || out.output.out_of_memory) abandon_output_file(list_target);
  if (out.output.out_of_memory) {
    report_no_memory();
    return 1;
  }
  if (failed) {
    if (out.target.standard_output) {
      report("ERROR: Unable to write EPICS database to the standard output.\n");
    } else {
      report("ERROR: Unable to write EPICS database file %s.\n", PathText{paths.output});
    }
    return 1;
  }
  if (list_wanted && !commit_output_file(list_target)) {
    report("ERROR: Unable to write EPICS channel list %s.\n", PathText{options.channel_list});
    return 1;
  }
  report_summary(written);
  if (!strict_failed) return 0;
  // What became of the database: a file kept as it was, or the standard
  // output left empty; a device or pipe named as the output got it.
  if (file_kept) {
    report(
        "ERROR: Strict run failed (records refused: %lld, check warnings: %lld); %s left as it "
        "was.\n",
        message_counts().refused, message_counts().check_warnings, PathText{paths.output});
  } else if (out.held) {
    report(
        "ERROR: Strict run failed (records refused: %lld, check warnings: %lld); nothing written "
        "to the standard output.\n",
        message_counts().refused, message_counts().check_warnings);
  } else {
    report("ERROR: Strict run failed (records refused: %lld, check warnings: %lld).\n",
           message_counts().refused, message_counts().check_warnings);
  }
  return 2;
}

// The run, step by step: the options, the paths, the write options, every
// input read, the output opened, the database written, and both put in
// place. Gives the exit status.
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
  if (options.paths == 0 && !(options.list_types && !options.types.empty())) {
    report("Please provide the path to the TwinCAT global variables file as an input argument.\n");
    return 1;
  }
  // gvl2db --compare OLD NEW.json: two lists compared, nothing built.
  if (options.compare != nullptr && options.output_option == nullptr && options.paths == 1 &&
      json_list_name(options.input)) {
    return compare_list_files(options.compare, options.input);
  }
  RunPaths paths;
  if (!choose_paths(options, paths)) return 1;
  memory_output = paths.database_name;
  RunWriting writing;
  if (!set_up_writing(options, paths, writing)) return 1;
  RunRead read;
  if (!read_run(options, paths, read)) return 1;
  if (options.list_types) return print_type_list(read.types);
  if (!read.types.types.empty()) writing.write.types = &read.types;
  if (options.channel_list != nullptr &&
      !channel_list_apart(options.channel_list, paths.database_name, read.read_paths)) {
    return 1;
  }
  std::vector<WrittenRecord> records;
  if (options.channel_list != nullptr || options.compare != nullptr) {
    writing.write.written = &records;
  }
  const WriteOptions& write = writing.write;
  writing.used = write.out_links || write.checks != nullptr || write.types != nullptr ||
                 write.device != Device::kOpc || write.written != nullptr ||
                 write.name_prefix.data() != nullptr;

  RunOutput out;
  if (!open_database(options, paths, out)) return 1;
  const int written = write_database(options, read, writing, out.output);
  // A channel gone or retyped fails a --strict run (its warning counts).
  if (options.compare != nullptr) compare_with_build(read.earlier, records, options.compare);
  return finish_run(options, paths, read, records, out, written);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened, and before anything is allocated.
  reserve_standard_descriptors();
  end_run_when_memory_runs_out(report_no_memory);
  return finish(run(argc, argv));
}
