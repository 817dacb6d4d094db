// Record type selection: the EPICS output record type for an IEC type, and
// the direction mapping that READONLY asks for.
#pragma once

#include <string_view>

#include "fields/field_table.h"

namespace gvl2db {

// The device support a run writes for: the OPC DA client (DTYP opc or
// opcRaw, the default) or EPICS's OPC UA device support (DTYP OPCUA, with
// three more record type pairs).
enum class Device { kOpc, kOpcua };

struct RecordTypeChoice {
  std::string_view type;        // an output record type, "ao" when not recognised
  bool recognised = false;      // the IEC type is in the list
  long long string_length = 0;  // the n of STRING(n), STRING[n] or WSTRING(n), or 0
};

// The characters a stringin or stringout record holds (its VAL has 40
// bytes, one for the ending zero byte).
constexpr long long kStringRecordChars = 39;

// The output record type that suits `iec_type` (any letter case): STRING
// and WSTRING, with or without a length in parentheses or brackets, give
// stringout.
RecordTypeChoice select_record_type(std::string_view iec_type);

// `type` is STRING or WSTRING (any letter case, blanks anywhere), bare or
// with a length in parentheses or brackets: the length as written (0 when
// none, or no number), or -1 when `type` is no string type.
long long string_type_length(std::string_view type);

// The input (or output) member of the record type pair that `type` (any
// letter case) belongs to, or empty when it is none of the twelve.
std::string_view directed_record_type(std::string_view type, bool input,
                                      Device device = Device::kOpc);

// Turns TYPE (slot 1, any letter case) into the input or output member of
// its record type pair, as the first character of READONLY (slot 2) asks,
// and gives that member's index (record_type_index); a TYPE that is none of
// the record types of the device support (twelve; for Device::kOpcua also
// lso/lsi, int64out/int64in and aao/waveform) is put in lower case instead
// (as the mapping saw it), and gives -1.
int direct_record_type(FieldTable& instance, Device device = Device::kOpc);

// The eighteen record types, numbered 0 to 17 (an output form, then its
// input form, pair by pair; the twelve of the OPC device support first): the
// index of `type`, or -1; and the name of an index.
int record_type_index(std::string_view type);
std::string_view record_type_name(int index);

// The index of `type` (any letter case) among the eighteen record types, or
// -1; and the index of `iec_type` (any letter case) among the IEC types that
// select_record_type knows, or -1. Each is found by a hash of the name, as
// it is asked for every record; the `_plain` forms search the list in
// order, which the hashed ones must match.
int record_type_ignoring_case(std::string_view type);
int record_type_ignoring_case_plain(std::string_view type);
int iec_type_ignoring_case(std::string_view iec_type);
int iec_type_ignoring_case_plain(std::string_view iec_type);

}  // namespace gvl2db
