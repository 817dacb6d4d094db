// Applies one group of an OPC attribute comment, read up to its second
// colon, to the record template of the last complete declaration.
#pragma once

#include <string_view>

#include "base/bounded_text.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// `command` and `value` as read; `at` is the group's "(", where its messages
// point.
void apply_opc_group(RecordBuilder& b, const BoundedText& command, const BoundedText& value,
                     const char* at);

// Property 5, the access right `value`: READONLY and PINI of the template.
void apply_access_right(RecordBuilder& b, std::string_view value, const char* at);

// Property `number`, 100 to 107 (EGU, DESC, HOPR, LOPR, DRVH, DRVL, ONAM,
// ZNAM), set on the template to `value`.
void set_opc_property(RecordBuilder& b, int number, std::string_view value, Texts texts,
                      const char* at);

}  // namespace gvl2db
