// The data types a run knows: structures, unions, aliases, subranges,
// enumerations and function blocks, read from the declaration text of the
// run's inputs and type files (type_reader.h), with the integer constants of
// their VAR_GLOBAL CONSTANT sections that array bounds may name. Names are
// found ignoring letter case, as IEC 61131-3 compares them. The table owns
// every text it holds: the inputs it was read from may be released.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "types/attribute_text.h"

namespace gvl2db {

// Where a declaration stands: the file (owned by the table) and its line
// and column; `fixed` is what messages about it point at.
struct TypePlace {
  FilePlace fixed;
  int line() const { return static_cast<int>(fixed.line); }
};

// One term of an array bound: an integer literal or the name of a constant
// (qualified or not), added or subtracted.
struct BoundTerm {
  int sign = 1;
  bool named = false;
  long long value = 0;  // the literal
  std::string name;     // the constant as written
};

// An array bound as written: its terms, or `readable` false when it is
// something else (a product, a call...).
struct ArrayBound {
  std::string text;  // as written, for messages
  bool readable = true;
  std::vector<BoundTerm> terms;
};

struct ArrayDimension {
  ArrayBound low;
  ArrayBound high;
};

struct TypeDef;

// A type as a declaration gives it: `ARRAY[..] OF` dimensions (those of
// nested arrays after the outer ones), POINTER TO / REFERENCE TO, the named
// type (upper case kept as written) and a subrange "(lo..hi)".
struct TypeSpec {
  std::string text;  // the whole type as written, words joined by one blank
  std::vector<ArrayDimension> dimensions;
  bool pointer = false;  // POINTER TO or REFERENCE TO
  std::string name;      // the named type after the dimensions: INT, ST_Valve, STRING(80)...
  bool has_range = false;
  long long range_low = 0;
  long long range_high = 0;
  // Set by link_types once every type is read: the type `name` names (none
  // when it is no type of the table), whether it is an IEC scalar type, and
  // that scalar type as the record mapping takes it (STRING(20): STRING).
  bool linked = false;
  const TypeDef* def = nullptr;
  bool scalar = false;
  std::string scalar_type;
};

// One member of a structure or function block, with what its declaration
// carries for its records.
struct TypeMember {
  std::string name;  // as declared
  TypeSpec type;
  TypePlace place;
  bool hidden = false;                    // {attribute 'hide'}
  bool excluded = false;                  // {attribute 'OPC.UA.DA' := '0'}
  std::string access;                     // {attribute 'OPC.UA.DA.Access' := 'N'}, or empty
  std::string description;                // {attribute 'OPC.UA.DA.Description' := '...'}, or empty
  std::vector<std::string> opc_comments;  // the text inside each (*~ ... *) after it
  std::vector<std::string> record_comments;  // the text inside each (*& ... *) after it
  // Read once: the groups of the OPC comments, the pairs of the record
  // comments, and the member's part of a channel name (a NAME there, else
  // its name upper-cased).
  std::vector<AttributeText> opc_groups;
  std::vector<AttributeText> record_pairs;
  std::string name_part;
  bool name_given = false;  // name_part is a NAME of its record attribute comments
};

enum class TypeKind { kStruct, kUnion, kAlias, kEnum, kFunctionBlock };

// One component of an enumeration: its name as declared and its value (as
// given, else one more than the previous one's, the first 0).
struct EnumComponent {
  std::string name;
  long long value = 0;
  TypePlace place;
};

struct TypeDef {
  std::string name;  // as declared
  TypeKind kind = TypeKind::kStruct;
  TypePlace place;
  std::string base;                 // EXTENDS: the base type's name, or empty
  TypeSpec alias;                   // kAlias: the type it stands for; kEnum: its base integer type
  std::vector<TypeMember> members;  // in declaration order, the base's not included
  // kEnum: the components in declaration order; `values_read` false when a
  // value is no integer literal (an ERROR said so: the type gives no states).
  std::vector<EnumComponent> components;
  bool values_read = true;
};

struct TypeConstant {
  long long value = 0;
  TypePlace place;
};

struct TypeTable {
  std::vector<std::unique_ptr<TypeDef>> types;      // in the order read
  std::map<std::string, const TypeDef*> by_name;    // upper-cased name: its first definition
  std::map<std::string, TypeConstant> constants;    // upper-cased name, unqualified
  std::vector<std::unique_ptr<std::string>> files;  // the file names places point at
};

// The name messages give the file `name` within the table (a stable copy).
std::string_view keep_file_name(TypeTable& table, std::string_view name);

// Adds a type read from a file. One whose name is defined already is
// reported with an ERROR naming both places and left out: the first
// definition is the one used.
void add_type(TypeTable& table, std::unique_ptr<TypeDef> type);

// Adds an integer constant; the first of a name stands.
void add_constant(TypeTable& table, std::string_view name, long long value, const TypePlace& place);

// The type named `name` (any letter case), or none.
const TypeDef* find_type(const TypeTable& table, std::string_view name);

// The constant named `name`: unqualified, or qualified by its list's name
// ("GVL_Const.nMax", found by the part after the last '.'); none when unknown.
const TypeConstant* find_constant(const TypeTable& table, std::string_view name);

// The value of `bound`: its terms added up. false when it is not readable or
// names a constant the table does not hold.
bool bound_value(const TypeTable& table, const ArrayBound& bound, long long& value);

// "struct", "union", "alias", "enum", "function block".
std::string_view kind_name(TypeKind kind);

}  // namespace gvl2db
