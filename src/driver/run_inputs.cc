// Reading the inputs of a run whole, before the output is opened: global
// variable lists, TwinCAT XML files cut to their declarations, PLC projects
// for the lists they name, the variables of their PROGRAMs and their type
// files, and the type files of --types.
#include "driver/run_inputs.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/allocation.h"
#include "base/messages.h"
#include "base/named_file.h"
#include "base/sha256.h"
#include "driver/list_name.h"
#include "driver/output_file.h"
#include "driver/plc_project.h"
#include "driver/program_text.h"
#include "driver/twincat_xml.h"
#include "driver/type_files.h"
#include "driver/zero_byte.h"
#include "types/type_reader.h"

namespace gvl2db {
namespace {

// The most that the global variable lists of one PLC project may hold
// together: 1 GiB.
constexpr long long kMaxProjectBytes = 1LL << 30;

// Reads one file of the run whole, unless it is the output (`database_name`,
// "-" for the standard output). false, after the message, when the run must
// end.
bool load_run_file(const char* input_path, const char* database_name, LoadedInput& input,
                   bool named_in_file = false) {
  if (same_file(input_path, database_name)) {
    report(
        "ERROR: TwinCAT global variables file %s and EPICS database file %s are the same file. "
        "Aborting.\n",
        PathText{input_path}, PathText{database_name});
    return false;
  }
  switch (load_input(input_path, input, named_in_file)) {
    case LoadResult::kOk:
      break;
    case LoadResult::kNotRegular:
      report("ERROR: TwinCAT global variables file %s is not a regular file. Aborting.\n",
             PathText{input_path});
      return false;
    case LoadResult::kCannotRead:
      report("%s %s %s", RawText{"ERROR: TwinCAT global variables file "}, PathText{input_path},
             RawText{" does not exist. Aborting.\n"});
      return false;
    case LoadResult::kNoMemory:
      report("ERROR: Not enough memory to read TwinCAT global variables file %s. Aborting.\n",
             PathText{input_path});
      return false;
    case LoadResult::kNotUtf16:
      report("ERROR: TwinCAT global variables file %s is not valid UTF-16 (byte %lld). Aborting.\n",
             PathText{input_path}, input.utf16_error_offset);
      return false;
  }
  begin_message_input(std::string_view(input.text.get(), input.length), input_path);
  if (input.truncated) {
    report_at({.at = input.text.get() + input.length, .kind = WarningKind::kInput},
              check_warning(
                  "WARNING: Input file length %lld larger than maximum allowed (%i). Truncated.\n"),
              input.full_length, static_cast<int>(kMaxInputBytes));
  }
  return true;
}

// Keeps only the declaration text of a TwinCAT XML file, and warns when it
// has none.
void keep_declarations(char* text, size_t length, const char* path) {
  if (keep_twincat_declarations(text, length) == 0) {
    report_at({.at = text, .kind = WarningKind::kInput},
              "WARNING: TwinCAT XML file %s holds no Declaration text.\n", PathText{path});
  }
}

// The warning of a zero byte at `zero` in the text of `path`: the scan
// stops there.
void warn_of_zero_byte(const char* text, const ZeroByte& zero, const char* path) {
  report_at({.at = text + zero.offset, .kind = WarningKind::kInput},
            check_warning(
                "WARNING: Zero byte at line %d (byte %lld) of TwinCAT global variables file %s; "
                "the text after it is not scanned.\n"),
            zero.line, zero.offset, PathText{path});
}

// Reads one global variables file for the run, warns of what is not
// scanned, and keeps only the declaration text of a TwinCAT XML file.
// false, after the message, when the run must end.
bool read_variables_file(const char* input_path, const char* database_name, const Options& options,
                         std::vector<RunInput>& inputs, bool named_in_file = false) {
  RunInput run_input;
  run_input.path = input_path;
  LoadedInput& input = run_input.input;
  Sha256 digest;
  if (options.header) input.digest = &digest;
  if (!load_run_file(input_path, database_name, input, named_in_file)) return false;
  if (options.header) run_input.sha256 = sha256_hex(digest);
  if (options.opcua &&
      !opcua_list_name(options.opcua_list, input_path,
                       std::string_view(input.text.get(), input.length), run_input.opcua_list)) {
    return false;
  }
  size_t scanned = input.length;
  if (ZeroByte zero = find_zero_byte(input.text.get(), input.length); zero.found) {
    warn_of_zero_byte(input.text.get(), zero, input_path);
    scanned = static_cast<size_t>(zero.offset);
  }
  keep_declarations(input.text.get(), scanned, input_path);
  run_input.scanned = scanned;
  inputs.push_back(std::move(run_input));
  return true;
}

// The types of a file read whole: of its declaration text, when it is
// TwinCAT XML; one the command line names (`named`) warns when it has none.
void read_loaded_types(LoadedInput& input, const char* path, TypeTable& types, bool named) {
  if (named) {
    keep_declarations(input.text.get(), input.length, path);
  } else {
    keep_twincat_declarations(input.text.get(), input.length);
  }
  read_types(std::string_view(input.text.get(), input.length), path, types);
}

// Reads a file for its types only (a .TcDUT input, a project's .TcDUT item,
// a --types file). One named inside another file (`inside`: a project's
// item, a file of a --types folder) must be a regular file. false, after
// the message, when the run must end.
bool read_type_file(const char* path, const char* database_name, TypeTable& types, bool named,
                    bool inside) {
  LoadedInput input;
  if (!load_run_file(path, database_name, input, inside)) return false;
  read_loaded_types(input, path, types, named);
  return true;
}

// Reads a PLC project's .TcPOU item: for its types, and, when it declares a
// PROGRAM, for the variables of the program's own declaration, an input of
// the run scanned as a list is, the program's name its list name. false,
// after the message, when the run must end.
bool read_project_unit(const char* path, const char* database_name, const Options& options,
                       std::vector<RunInput>& inputs, TypeTable& types) {
  RunInput run_input;
  run_input.path = path;
  LoadedInput loaded;
  Sha256 digest;
  if (options.header) loaded.digest = &digest;
  if (!load_run_file(path, database_name, loaded, true)) return false;
  // A copy of the text for the program, before the file's own is cut to
  // its declarations for its types.
  LoadedInput& input = run_input.input;
  input.text = InputText(allocate_array<char>(loaded.length + 1).release());
  std::memcpy(input.text.get(), loaded.text.get(), loaded.length + 1);
  input.length = loaded.length;
  read_loaded_types(loaded, path, types, false);
  const ZeroByte zero = find_zero_byte(input.text.get(), input.length);
  run_input.scanned = zero.found ? static_cast<size_t>(zero.offset) : input.length;
  run_input.program = keep_program_variables(input.text.get(), run_input.scanned);
  if (run_input.program.empty()) return true;
  // What is said of the program's text points into its copy.
  begin_message_input(std::string_view(input.text.get(), input.length), path);
  if (zero.found) warn_of_zero_byte(input.text.get(), zero, path);
  if (options.opcua &&
      !opcua_list_name(run_input.program.c_str(), path, {}, run_input.opcua_list)) {
    return false;
  }
  if (options.header) run_input.sha256 = sha256_hex(digest);
  inputs.push_back(std::move(run_input));
  return true;
}

}  // namespace

// Reads one input path of the command line: a PLC project stands for the
// global variable lists it names, in their order, and then for the PROGRAMs
// of its .TcPOU items, in theirs. Every input is read
// whole before the output is opened. false, after the message, when the
// run must end.
bool read_input(const char* path, const char* database_name, const Options& options,
                std::vector<RunInput>& inputs, TypeTable& types) {
  if (is_data_type_file(path)) return read_type_file(path, database_name, types, true, false);
  if (!is_plc_project(path)) {
    return read_variables_file(path, database_name, options, inputs);
  }
  LoadedInput project;
  if (!load_run_file(path, database_name, project)) return false;
  std::vector<std::string> lists;
  std::string error;
  if (!listed_variable_lists(std::string_view(project.text.get(), project.length), path, lists,
                             error)) {
    report("%s", RawText{error});
    return false;
  }
  if (lists.empty()) {
    report_at({.at = project.text.get(), .kind = WarningKind::kInput},
              "WARNING: PLC project %s lists no global variable list.\n", PathText{path});
  }
  std::vector<std::string> type_files;
  if (!listed_type_files(std::string_view(project.text.get(), project.length), path, type_files,
                         error)) {
    report("%s", RawText{error});
    return false;
  }
  project.text.reset();
  // The items' sizes together (lists and type files), before any is read: a
  // project cannot make the run hold more than kMaxProjectBytes. An item
  // that cannot be opened or is no regular file is reported when it is
  // read, in its turn.
  long long total = 0;
  for (const std::vector<std::string>* items : {&lists, &type_files}) {
    for (const std::string& item : *items) {
      std::FILE* f = nullptr;
      struct stat st;
      if (open_named_file(item.c_str(), f, st) != NamedFileResult::kOk) continue;
      std::fclose(f);
      total += static_cast<long long>(st.st_size);
    }
  }
  if (total > kMaxProjectBytes) {
    report("ERROR: The files of PLC project %s hold %lld bytes, more than %lld. Aborting.\n",
           PathText{path}, total, kMaxProjectBytes);
    return false;
  }
  for (const std::string& list : lists) {
    if (!read_variables_file(list.c_str(), database_name, options, inputs, true)) return false;
  }
  // A listed type file that is not there is passed over: the run reads the
  // lists as it always did, and a variable of a type it would have defined
  // is reported where it is published.
  for (const std::string& file : type_files) {
    if (!readable_file(file)) continue;
    if (is_data_type_file(file)
            ? !read_type_file(file.c_str(), database_name, types, false, true)
            : !read_project_unit(file.c_str(), database_name, options, inputs, types)) {
      return false;
    }
  }
  return true;
}

// The types and constants of the lists themselves, in their order: read
// only when the run defines types (a type file, a .TcPOU input, or a list
// that holds TYPE), so that a run without them reads each list once, in its
// scan. A project's program was read for its types with its file.
void read_list_types(const std::vector<RunInput>& inputs, TypeTable& types) {
  bool defines = !types.types.empty();
  for (const RunInput& in : inputs) {
    if (!in.program.empty()) continue;
    defines = defines || is_type_file(in.path) ||
              may_define_types(std::string_view(in.input.text.get(), in.scanned));
  }
  if (!defines) return;
  for (const RunInput& in : inputs) {
    if (in.program.empty())
      read_types(std::string_view(in.input.text.get(), in.scanned), in.path, types);
  }
}

// The files of each --types PATH, for their types only: a file named
// inside a folder must be a regular file.
bool read_types_options(const Options& options, const char* database_name, TypeTable& types) {
  for (const char* path : options.types) {
    std::vector<std::string> files;
    if (!type_files_of(path, files)) {
      report("ERROR: Type file or folder %s does not exist. Aborting.\n", PathText{path});
      return false;
    }
    const bool folder = !(files.size() == 1 && files[0] == path);
    for (const std::string& file : files) {
      if (!read_type_file(file.c_str(), database_name, types, true, folder)) return false;
    }
  }
  return true;
}

}  // namespace gvl2db
