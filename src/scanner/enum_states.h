// The record of a published variable or structure member of an enumeration
// type: an mbbo (mbbi when read only) with the components' names in ZRST...
// and their values in ZRVL..., in declaration order. An enumeration the state
// fields cannot hold (more than 16 components, a value outside their 32
// bits) gives a longout (longin), or in the OPC UA mode for a 64-bit base
// type an int64out (int64in), with a WARNING; a name longer than a state
// field is cut to it, and names equal after cutting are told, each with a
// WARNING.
#pragma once

#include <string_view>

#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "fields/field_table.h"
#include "types/type_table.h"

namespace gvl2db {

inline constexpr int kMostStates = 16;
inline constexpr int kStateFieldBytes = 25;  // ZRST's size(26) less its terminating zero

// The enumeration `name` names in `table`, following aliases of it; none
// when it names none.
const TypeDef* enumeration_named(const TypeTable& table, std::string_view name);

// The bytes a state field holds: its size() less one in the run's
// definitions, else kStateFieldBytes.
int state_field_bytes(const WriteOptions* options);

struct EnumRecord {
  std::string_view record;      // the output record type; empty: the enumeration gives none
  std::string_view opcua_type;  // the IEC type the OPC UA server serves it as
};

// Sets the state fields of `record` (the record of `variable`, which
// messages point at by `about`) from `e`, and gives its record type.
EnumRecord set_enum_states(FieldTable& record, const TypeDef& e, bool opcua, int state_bytes,
                           std::string_view variable, const MessageSource& about);

}  // namespace gvl2db
