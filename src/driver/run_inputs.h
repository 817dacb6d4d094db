// Reading the inputs of a run whole, before the output is opened: each
// input path of the command line (a PLC project stands for the global
// variable lists it names, the variables of its PROGRAMs and its type
// files), the run's types, and the files of --types.
#pragma once

#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/options.h"
#include "types/type_table.h"

namespace gvl2db {

// One global variables file of the run, read whole, the path it was named
// by (a PLC project's lists are named by the project), and the list name of
// its OPC UA node ids (--device opcua), and with --header its digest. A
// PLC project's PROGRAM is scanned as a list is, its name the first name of
// every item (MAIN.nCount).
struct RunInput {
  std::string path;
  LoadedInput input;
  std::string opcua_list;
  std::string sha256;
  size_t scanned = 0;   // the bytes the scan reads (up to a zero byte)
  std::string program;  // the PROGRAM whose variables these are; empty for a list
};

// Reads one input path of the command line: a PLC project stands for the
// global variable lists it names, in their order, and then for the PROGRAMs
// of its .TcPOU items, in theirs; a type file gives its types only. An
// input that is the output (`database_name`, "-" for the standard output)
// is refused. false, after the message, when the run must end.
bool read_input(const char* path, const char* database_name, const Options& options,
                std::vector<RunInput>& inputs, TypeTable& types);

// The types and constants of the lists themselves, in their order: read
// only when the run defines types (a type file, a .TcPOU input, or a list
// that holds TYPE), so that a run without them reads each list once, in its
// scan.
void read_list_types(const std::vector<RunInput>& inputs, TypeTable& types);

// The files of each --types PATH, for their types only. false, after the
// message, when the run must end.
bool read_types_options(const Options& options, const char* database_name, TypeTable& types);

}  // namespace gvl2db
