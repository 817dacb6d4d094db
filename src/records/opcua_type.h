// The record type of a declared IEC type for EPICS's OPC UA device support,
// read from the declared type whole (STRING(80), ARRAY[1..10] OF INT), with
// the fields the record needs to hold the value: EGU of the time types, SIZV
// of long strings, NELM and FTVL of arrays.
#pragma once

#include <cstdint>
#include <string_view>

namespace gvl2db {

struct OpcuaType {
  std::string_view record;  // the output record type; empty: the type is refused
  bool input_only = false;  // only an input record can hold it (DATE, DT)
  std::string_view egu;     // EGU the value is counted in, or empty
  std::string_view ftvl;    // FTVL of an array, or empty
  uint32_t sizv = 0;        // SIZV of a long string, or 0
  uint32_t nelm = 0;        // NELM of an array, or 0
  // An array of more elements than NELM holds (2^32 - 1): refused, whatever
  // a record attribute comment says.
  bool over_nelm = false;
};

// Maps `declared`, the text from the name's (or location's) colon up to the
// ":=" or ";", blanks and letter case aside. A pointer, a reference, a
// multi-dimensional array, an array of anything but the scalar types, a
// string length or array bound that is not a number, an array of more
// elements than NELM holds (over_nelm), and every other type (enumerations,
// structures, function blocks) give an empty record type.
OpcuaType map_opcua_type(std::string_view declared);

}  // namespace gvl2db
