// The record block format.
#include "dbwriter/db_writer.h"

#include <cstring>

#include "base/short_copy.h"
#include "dbwriter/written_checks.h"

namespace gvl2db {
namespace {

// The largest block: a header and two lines with texts of at most 100
// characters (four bytes each when escaped), and 96 field lines.
constexpr size_t kMaxBlockBytes = 1024 + 96 * (16 + 100 + 4 * 100);

template <size_t N>
char* put(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

char* put(char* p, const char* text, size_t length) {
  copy_short(p, text, length);
  return p + length;
}

char* put(char* p, const char* text) {
  return put(p, text, std::strlen(text));
}

}  // namespace

int write_record(DbOutput& out, FieldTable* instance, const GeneratorSettings* settings,
                 ChannelNames* names, WriteOptions* options) {
  if (instance == nullptr) return 0;
  ChannelLookup lookup;
  if (!check_record(instance, names, &lookup)) {
    if (options != nullptr) ++options->refused;
    return 0;
  }
  FieldTable& t = *instance;
  const char* server = settings != nullptr ? settings->default_opc_server : "opc";
  const bool input = slot_value(t, kSlotReadonly)[0] == '1';
  // EPICS 7's iocInit takes a device address in OUT only; DOL is the default.
  const char* link = input ? "INP" : options != nullptr && options->out_links ? "OUT" : "DOL";

  char* p = reserve_output(out, kMaxBlockBytes);
  p = put(p, "record(");
  p = put(p, slot_value(t, kSlotType));
  p = put(p, ",\"");
  p = put(p, slot_value(t, kSlotName));
  p = put(p, "\") {\n");
  if (input) {
    p = put(p, "\tfield(SCAN,\"I/O Intr\")\n\tfield(");
  } else {
    p = put(p, "\tfield(SCAN,\"Passive\")\n\tfield(");
  }
  p = put(p, link, 3);
  p = put(p, ",\"@");
  p = put_quoted_text(p, server);
  *p++ = '.';
  p = put_quoted_text(p, slot_value(t, kSlotOpc));
  p = put(p, "\")\n");
  for (int slot = kSlotDtyp; slot < t.count; ++slot) {
    const FieldEntry& e = t.entries[slot];
    p = put(p, "\tfield(");
    p = put(p, e.block, e.name_length);
    p = put(p, ",\"");
    p = put_quoted_text(p, entry_value(e));
    p = put(p, "\")\n");
  }
  p = put(p, "}\n");
  commit_output(out, p);
  if (options != nullptr && options->checks != nullptr) {
    check_written_record(*options, t, server, link, names != nullptr && !lookup.is_new);
  }
  // A name already there keeps its first type: only a new one is added.
  if (names != nullptr && lookup.is_new) {
    remember_channel(*names, slot_value(t, kSlotName), slot_value(t, kSlotType), lookup.hash);
  }
  return 1;
}

}  // namespace gvl2db
