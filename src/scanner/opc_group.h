// Applies one group of an OPC attribute comment, read up to its second
// colon, to the record template of the last complete declaration.
#pragma once

#include "base/bounded_text.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// `command` and `value` as read; `at` is the group's "(", where its messages
// point.
void apply_opc_group(RecordBuilder& b, const BoundedText& command, const BoundedText& value,
                     const char* at);

}  // namespace gvl2db
