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
// The definitions are views: over the constant tables generated at build time
// from the embedded definitions (embedded_dbd.h), or over the store a read at
// run time fills. The checks query both the same way. Every name (of a menu,
// record type or field) is followed by a zero byte, so that its data() can be
// given as a C string. Record types are found through an index in the order
// of their names, and a menu's choices through one in the order of the
// texts, so that a menu of many choices or many record types cost little
// more per record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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
  std::string_view name;
  std::span<const std::string_view> choices;  // as written between the quotes
  std::span<const uint32_t> sorted;           // indexes into choices, in the order of the texts
};

// Whether `text` is one of the menu's choices.
bool is_dbd_choice(const DbdMenu& menu, std::string_view text);

struct DbdField {
  std::string_view name;
  DbfType type = DbfType::kNoaccess;
  int size = 0;   // size(...) of a string field, terminating zero included; 0 when not given
  int menu = -1;  // index into DbdDefinitions::menus, or -1
};

struct DbdRecordType {
  std::string_view name;
  std::span<const DbdField> fields;           // sorted by name
  std::span<const std::string_view> devices;  // the choices of its device() lines, sorted
};

// What the views of definitions read at run time refer to.
struct DbdStore;

struct DbdDefinitions {
  std::span<const DbdMenu> menus;               // in the order of their first definition
  std::span<const DbdRecordType> record_types;  // likewise
  std::span<const uint32_t> type_order;         // indexes into record_types, in the order of names
  std::vector<std::string> files;  // every file read from the disk, each once, as first named
  bool any_device = false;         // some device() line was read
  std::unique_ptr<const DbdStore> store;  // null for the generated tables

  DbdDefinitions();
  DbdDefinitions(DbdDefinitions&&) noexcept;
  DbdDefinitions& operator=(DbdDefinitions&&) noexcept;
  ~DbdDefinitions();
};

// Where an error of the definitions lies: the file that holds the byte it
// points at (an included file where the byte lies there), named as it was
// given or as the include joined it to the including file's folder, and the
// byte's line and column (from 1, the column in bytes). An error that points
// at no byte (the file named first cannot be read) leaves it as it was.
struct DbdErrorPlace {
  std::string file;
  long long line = 0;
  long long column = 0;
};

// Reads the file at `path` into `definitions`, which it replaces. Gives false, with one
// "ERROR: " line naming the file and line in `error` (control bytes of
// names shown as \xNN), when the file or one it includes cannot be read or
// parsed; with `place`, the error's place there.
bool read_dbd_file(const char* path, DbdDefinitions& definitions, std::string& error,
                   DbdErrorPlace* place = nullptr);

// Reads `text` (kept as a copy), called `name` in messages; its includes are
// relative to the folder of `name`.
bool read_dbd_text(std::string_view text, const char* name, DbdDefinitions& definitions,
                   std::string& error, DbdErrorPlace* place = nullptr);

// The record type or field of that name, or nullptr.
const DbdRecordType* find_record_type(const DbdDefinitions& definitions, std::string_view name);
const DbdField* find_dbd_field(const DbdRecordType& type, std::string_view name);

// The indexes of `choices` in the order of the texts (DbdMenu::sorted).
std::vector<uint32_t> sorted_choices(std::span<const std::string_view> choices);

// Whether a device() line gives record type `type` the DTYP choice `choice`,
// letter for letter.
bool has_device_choice(const DbdRecordType& type, std::string_view choice);

// "DBF_SHORT" and so on.
const char* dbf_type_name(DbfType type);

}  // namespace gvl2db
