// Reading EPICS database definition files (.dbd): the menus with their
// choices and the record types with their fields, which the EPICS checks
// judge every written record against.
//
// The reader takes what an IOC application's build writes to dbd/APP.dbd:
// menu(...) { choice(...) }, recordtype(...) { field(NAME, DBF_...) { size(...)
// menu(...) ... } } with '%' lines, '#' comments and include "..." (resolved
// relative to the including file, also inside a menu or record type), and
// device(TYPE, LINK, DSET, "CHOICE") lines, whose choices are the DTYP values
// of that record type. The other statements (driver, link, registrar,
// variable, function, breaktable, path, addpath) are read and passed over. As
// in EPICS, the first definition of a menu or record type counts and a later
// one is ignored, and a device line must follow its record type. A file is
// read from the disk once; its text goes once into each place that includes
// it: once at the top, once into each menu or record type body (so that every
// record type gets the common fields of an included dbCommon.dbd); a further
// include of it there, by any path, is passed over. The included text read in
// all is bounded (256 MiB). A zero byte anywhere in a file is an error.
//
// Menus, their choices and record types are found through indexes, so that
// a menu of many choices or many record types cost no more per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  std::vector<uint32_t> sorted;      // indexes into choices, in the order of the texts
};

// The menu with its index of choices.
DbdMenu make_dbd_menu(std::string name, std::vector<std::string> choices);

// Whether `text` is one of the menu's choices.
bool is_dbd_choice(const DbdMenu& menu, std::string_view text);

struct DbdField {
  std::string name;
  DbfType type = DbfType::kNoaccess;
  int size = 0;   // size(...) of a string field, terminating zero included; 0 when not given
  int menu = -1;  // index into DbdDefinitions::menus, or -1
};

struct DbdRecordType {
  std::string name;
  std::vector<DbdField> fields;      // sorted by name
  std::vector<std::string> devices;  // the choices of its device() lines, sorted
};

struct DbdDefinitions {
  std::vector<DbdMenu> menus;
  std::vector<DbdRecordType> record_types;
  std::unordered_map<std::string, int> menu_index;  // name: index into menus
  std::unordered_map<std::string, int> type_index;  // name: index into record_types
  std::vector<std::string> files;  // every file read from the disk, each once, as first named
  bool any_device = false;         // some device() line was read
};

// Reads the file at `path` into `definitions`. Gives false, with one
// "ERROR: " line naming the file and line in `error` (control bytes of
// names shown as \xNN), when the file or one it includes cannot be read or
// parsed.
bool read_dbd_file(const char* path, DbdDefinitions& definitions, std::string& error);

// Reads `text`, called `name` in messages; its includes are relative to the
// folder of `name`.
bool read_dbd_text(std::string_view text, const char* name, DbdDefinitions& definitions,
                   std::string& error);

// The record type or field of that name, or nullptr.
const DbdRecordType* find_record_type(const DbdDefinitions& definitions, std::string_view name);
const DbdField* find_dbd_field(const DbdRecordType& type, std::string_view name);

// Whether a device() line gives record type `type` the DTYP choice `choice`,
// letter for letter.
bool has_device_choice(const DbdRecordType& type, std::string_view choice);

// "DBF_SHORT" and so on.
const char* dbf_type_name(DbfType type);

}  // namespace gvl2db
