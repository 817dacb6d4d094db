// Reading EPICS database definition files (.dbd): the menus with their
// choices and the record types with their fields, which the EPICS checks
// judge every written record against.
//
// The reader takes what an IOC application's build writes to dbd/APP.dbd:
// menu(...) { choice(...) }, recordtype(...) { field(NAME, DBF_...) { size(...)
// menu(...) ... } } with '%' lines, '#' comments and include "..." (resolved
// relative to the including file, also inside a menu or record type), and
// the device statements' record types and DTYP choices. The other statements
// (driver, link, registrar, variable, function, breaktable, path, addpath)
// are read and passed over. As in EPICS, the first
// definition of a menu or record type counts and a later one is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {

enum class DbfType : uint8_t {
  kString,
  kChar,
  kUchar,
  kShort,
  kUshort,
  kLong,
  kUlong,
  kInt64,
  kUint64,
  kFloat,
  kDouble,
  kEnum,
  kMenu,
  kDevice,
  kInlink,
  kOutlink,
  kFwdlink,
  kNoaccess,
};

struct DbdMenu {
  std::string name;
  std::vector<std::string> choices;  // as written between the quotes
};

struct DbdField {
  std::string name;
  DbfType type = DbfType::kNoaccess;
  int size = 0;   // size(...) of a string field, terminating zero included; 0 when not given
  int menu = -1;  // index into DbdDefinitions::menus, or -1
};

struct DbdRecordType {
  std::string name;
  std::vector<DbdField> fields;  // sorted by name
};

// device(RECORDTYPE, LINK, DSET, "CHOICE"): a DTYP that RECORDTYPE takes.
struct DbdDevice {
  std::string record_type;
  std::string choice;
};

struct DbdDefinitions {
  std::vector<DbdMenu> menus;
  std::vector<DbdRecordType> record_types;
  std::vector<DbdDevice> devices;  // in the order read
};

// Reads the file at `path` into `definitions`. Gives false, with one
// "ERROR: " line naming the file and line in `error`, when the file or one
// it includes cannot be read or parsed.
bool read_dbd_file(const char* path, DbdDefinitions& definitions, std::string& error);

// Reads `text`, called `name` in messages; its includes are relative to the
// folder of `name`.
bool read_dbd_text(std::string_view text, const char* name, DbdDefinitions& definitions,
                   std::string& error);

// The record type or field of that name, or nullptr.
const DbdRecordType* find_record_type(const DbdDefinitions& definitions, std::string_view name);
const DbdField* find_dbd_field(const DbdRecordType& type, std::string_view name);

// Whether a device statement gives `record_type` the DTYP `choice`.
bool has_device(const DbdDefinitions& definitions, std::string_view record_type,
                std::string_view choice);

// "DBF_SHORT" and so on.
const char* dbf_type_name(DbfType type);

}  // namespace gvl2db
