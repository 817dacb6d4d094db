// The record block format.
#include "dbwriter/db_writer.h"

namespace gvl2db {

int write_record(DbOutput& out, FieldTable* instance, const GeneratorSettings* settings,
                 ChannelNames* names) {
  if (instance == nullptr) return 0;
  if (!check_record(instance, names)) return 0;
  FieldTable& t = *instance;
  const char* server = settings != nullptr ? settings->default_opc_server : "opc";
  bool input = slot_value(t, kSlotReadonly)[0] == '1';

  put(out, "record(");
  put(out, slot_value(t, kSlotType));
  put(out, ",\"");
  put(out, slot_value(t, kSlotName));
  put(out, "\") {\n");
  put(out, input ? "\tfield(SCAN,\"I/O Intr\")\n\tfield(INP,\"@"
                 : "\tfield(SCAN,\"Passive\")\n\tfield(DOL,\"@");
  put_quoted_text(out, server);
  put(out, '.');
  put_quoted_text(out, slot_value(t, kSlotOpc));
  put(out, "\")\n");
  for (int slot = kSlotDtyp; slot < kMaxFields && t.slots[slot] != nullptr; ++slot) {
    const FieldEntry& e = *t.slots[slot];
    put(out, "\tfield(");
    put(out, entry_name(e));
    put(out, ",\"");
    put_quoted_text(out, entry_value(e));
    put(out, "\")\n");
  }
  put(out, "}\n");
  if (names != nullptr) remember_channel(*names, slot_value(t, kSlotName), slot_value(t, kSlotType));
  return 1;
}

}  // namespace gvl2db
