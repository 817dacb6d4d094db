// What the scan does differently for EPICS's OPC UA device support
// (--device opcua): the record type and its fields from the declared type
// read whole, DTYP OPCUA, PINI left off, and the records that device support
// cannot serve refused.
#pragma once

#include "dbwriter/db_writer.h"
#include "scanner/pragma_attribute.h"
#include "scanner/record_state.h"
#include "scanner/scan_run.h"

namespace gvl2db {

// For the attribute of a pragma outside comments: the value of a TwinCAT
// OPC UA attribute ({attribute 'OPC.UA.DA' := '1'}, 'OPC.UA.DA.Access',
// 'OPC.UA.DA.Description') is kept for the next declaration.
void keep_opcua_attribute(RecordState& b, const PragmaAttribute& a);

// note_opcua_word, for a piece outside comments that no rule takes (a
// variable name, VAR_GLOBAL), and note_opcua_name, for the variable's name
// taken (its ":" or AT): the pragmas count for a declaration only before its
// name, with nothing but its name, or the names of a declaration of several,
// after them (OpcuaPragmas); those between its name and its ";" count for
// none.
void note_opcua_word(RecordState& b);
void note_opcua_name(RecordState& b);

// At a declaration's ";", before its template is made: forgets the pragmas
// that other words came between, and gives whether an OPC.UA.DA pragma
// stands before a declaration of several names, each of which it then
// publishes with what the pragmas say.
bool opcua_publishes_each_name(RecordState& b);

// The pragmas that count for the declaration being ended: those that only
// its name followed (none when other words came between).
OpcuaAttributes declaration_pragmas(const OpcuaPragmas& pragmas);

// At a declaration's ";": a complete declaration's template gets DTYP, the
// fields its mapped type needs (EGU of TIME and LTIME, SIZV, NELM, FTVL) and
// what the pragmas before it say (the access right and DESC, as OPC_PROP[0005]
// and [0101] do), where the OPC properties and record attribute comments
// after it may change them; OPC.UA.DA '1' or '2' publishes it, '0' keeps it
// from being published. The pragmas are then forgotten.
void end_opcua_declaration(RecordState& b, const ScanRun& run);

// The fields the mapped type `m` needs (EGU of TIME and LTIME, SIZV, NELM,
// FTVL), set on `t`.
void set_opcua_type_fields(FieldTable& t, const OpcuaType& m);

// A fresh instance of the template: the mapped record type in TYPE (empty
// when the type is refused), READONLY 1 for a type only inputs hold.
void prepare_opcua_instance(RecordState& b, FieldTable& instance);

// Just before a record is written: a write-only variable, an array of more
// elements than NELM holds, or a type left unmapped (TYPE still empty: no
// record attribute comment set one), is refused with an error. Gives true when it was.
bool opcua_refuses(RecordState& b, const FieldTable& instance);

}  // namespace gvl2db
