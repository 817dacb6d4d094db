// The record block format.
#include "dbwriter/db_writer.h"

#include <cstring>

#include "dbwriter/written_checks.h"
#include "records/record_checks.h"

namespace gvl2db {
namespace {

// The largest block: a header and two lines with texts of at most 100
// characters (four bytes each when escaped), and 96 field lines.
constexpr size_t kMaxBlockBytes = 1024 + 96 * (16 + 100 + 4 * 100);

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// A literal: its length is known here, so the copy needs no call.
template <size_t N>
char* put(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

}  // namespace

int write_record(DbOutput& out, FieldTable* instance, std::string_view server, ChannelNames* names,
                 WriteOptions* options) {
  if (instance == nullptr) return 0;
  if (!check_record(instance, names)) {
    if (options != nullptr) ++options->refused;
    return 0;
  }
  const FieldTable& t = *instance;
  const bool input = t.fields[kSlotReadonly].value.starts_with('1');
  // EPICS 7's iocInit takes a device address in OUT only; DOL is the default.
  const std::string_view link = input                                      ? "INP"
                                : options != nullptr && options->out_links ? "OUT"
                                                                           : "DOL";

  char* p = reserve_output(out, kMaxBlockBytes);
  if (p == nullptr) return 0;  // memory ran out: the output as a whole has failed
  p = put(p, "record(");
  p = put(p, t.fields[kSlotType].value);
  p = put(p, ",\"");
  p = put(p, t.fields[kSlotName].value);
  p = put(p, "\") {\n");
  p = put(p, input ? std::string_view("\tfield(SCAN,\"I/O Intr\")\n\tfield(")
                   : std::string_view("\tfield(SCAN,\"Passive\")\n\tfield("));
  p = put(p, link);
  p = put(p, ",\"@");
  p = put_quoted_text(p, server);
  *p++ = '.';
  p = put_quoted_text(p, t.fields[kSlotOpc].value);
  p = put(p, "\")\n");
  for (int slot = kSlotDtyp; slot < t.count; ++slot) {
    p = put(p, "\tfield(");
    p = put(p, t.fields[slot].name);
    p = put(p, ",\"");
    p = put_quoted_text(p, t.fields[slot].value);
    p = put(p, "\")\n");
  }
  p = put(p, "}\n");
  commit_output(out, p);
  if (options != nullptr && options->checks != nullptr) {
    const bool repeated =
        names != nullptr && !channel_type(*names, t.fields[kSlotName].value).empty();
    check_written_record(*options, t, server, link, repeated);
  }
  if (names != nullptr) {
    remember_channel(*names, t.fields[kSlotName].value, t.fields[kSlotType].value);
  }
  return 1;
}

}  // namespace gvl2db
