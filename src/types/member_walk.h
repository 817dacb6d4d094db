// The member records of one published variable of a structured type: the
// walk through its structure, function block and union members, nested and
// in arrays, in declaration order (a base's members first), that meets each
// member an OPC server serves as a value once. What it cannot serve it
// leaves out with a message: a pointer, a reference or a type the run does
// not define (a warning), nesting deeper than 16, a type that holds itself,
// an array bound it cannot read (errors).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "types/type_table.h"

namespace gvl2db {

inline constexpr int kMaxNesting = 16;
inline constexpr long long kMaxArrayElements = 65536;
// The most member records one variable gives (arrays in arrays multiply).
inline constexpr int kMaxMemberRecords = 65536;

// One member that gets a record.
struct MemberLeaf {
  std::string name_suffix;  // ":FPRESSURE", ":03:BOPEN": what follows the variable's channel name
  std::string item_suffix;  // ".fPressure", "[3].bOpen": what follows the variable in the item
  std::string type;         // its scalar IEC type (an alias resolved), upper case as written
  std::string declared;     // its type whole, bounds counted: "ARRAY[0..11] OF INT"
  bool has_range = false;   // a subrange: its bounds
  long long range_low = 0;
  long long range_high = 0;
  const TypeDef* enumeration = nullptr;  // an enumeration's member: its type
  // The members from the variable's type down to this one, each of whose
  // declarations may carry attributes for it (outer ones first).
  std::vector<const TypeMember*> path;
};

struct WalkOptions {
  bool scalar_arrays = true;  // an array of scalars gives a record per element
  bool struct_arrays = true;  // an array of structures may be walked (else an error)
  bool quiet = false;         // no messages (counting for --list-types)
  // A member's part of the names is its name as declared, not upper-cased
  // (--name-prefix), unless a NAME gives it.
  bool names_as_declared = false;
};

struct WalkResult {
  int records = 0;   // leaves met
  int warnings = 0;  // warnings written
  int errors = 0;    // errors written
};

// Walks a variable `variable` (as messages name it) of type `spec`, whose
// declaration messages about the variable itself point at (`about`).
WalkResult walk_members(const TypeTable& table, const TypeSpec& spec, std::string_view variable,
                        const MessageSource& about, const WalkOptions& options,
                        const std::function<void(const MemberLeaf&)>& leaf);

// Resolves the type names of every member and alias of `table` (TypeSpec's
// linked fields), once all its types are read; the walk then finds no name
// again. A walk through a table not linked finds each name as it goes.
void link_types(TypeTable& table);

// Whether `spec` names a type of `table` that gives member records (a
// structure, union or function block, an alias of one or an array of them).
bool is_structured(const TypeTable& table, const TypeSpec& spec);

// The scalar type an alias or enumeration of `table` named by `name` stands
// for (following aliases of aliases), or none when it names none.
const TypeSpec* scalar_alias(const TypeTable& table, std::string_view name);

// The member's part of a channel name: the NAME of its record attribute
// comments (`given` then true), else its name upper-cased.
std::string member_name_part(const TypeMember& member, bool& given);

}  // namespace gvl2db
