// Reads the data types that declaration text defines into the run's type
// table: every TYPE ... END_TYPE block (structures with EXTENDS, unions,
// aliases, subranges, enumerations), every FUNCTION_BLOCK with the members
// of its VAR_INPUT, VAR_OUTPUT and VAR sections (also RETAIN and
// PERSISTENT; not VAR_IN_OUT, VAR_TEMP, VAR_STAT, VAR CONSTANT, nor anything
// of its methods, properties and actions), and the integer constants of
// every VAR_GLOBAL CONSTANT section. A member keeps the pragmas before it
// ({attribute 'hide'}, {attribute 'OPC.UA.DA' := '0'}, the access and
// description attributes) and the text of the OPC and record attribute
// comments after its ";". Text it cannot read is passed over without a
// message: the scan of the same text for records says what it makes of it.
#pragma once

#include <string_view>

#include "types/type_table.h"

namespace gvl2db {

// Whether `text` may define a type: it holds TYPE (any letter case) as a
// word followed by a name. A quick look, for the lists of a run: their text
// is read for types, function blocks and constants only when one of them
// may, one is a .TcPOU file, or a type file defines any.
bool may_define_types(std::string_view text);

// Reads `text`, which the file `file` holds (messages name it so), into
// `table`. Lines and columns count from the start of `text`.
void read_types(std::string_view text, std::string_view file, TypeTable& table);

// The type of a declaration as written from its colon to its ":=" or ";"
// ("ARRAY[1..12] OF ST_Valve"), read as a member's type is.
TypeSpec read_type_text(std::string_view declared);

}  // namespace gvl2db
