// The record block format.
#include "dbwriter/db_writer.h"

#include <charconv>
#include <cstring>

#include "base/bounded_text.h"
#include "base/char_class.h"
#include "records/channel_name.h"
#include "records/record_checks.h"

namespace gvl2db {
namespace {

// The largest OPC UA address: three names of at most 100 bytes, each byte
// possibly escaped, and the namespace.
constexpr size_t kMaxAddressBytes = 32 + 3 * 2 * 100;

// The largest block: a header and two lines with texts of at most 100
// characters or an OPC UA address (four bytes a byte when escaped), and 96
// field lines.
constexpr size_t kMaxBlockBytes = 1024 + 4 * kMaxAddressBytes + 96 * (16 + 100 + 4 * 100);

[[gnu::always_inline]] inline char* put(char* p, std::string_view text) {
  copy_short_text(p, text.data(), text.size());
  return p + text.size();
}

// A literal: its length is known here, so the copy needs no call.
template <size_t N>
char* put(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

// The words EPICS's database loader reads as its own keywords wherever they
// stand (an info tag named path is a syntax error, and the rest of the file
// is lost): an info tag of such a name is written in quotes, which the loader
// takes off again.
bool loader_keyword(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "include", "path",   "addpath", "menu",     "choice",     "recordtype",
      "field",   "device", "driver",  "link",     "breaktable", "record",
      "grecord", "alias",  "info",    "function", "variable",   "registrar"};
  for (std::string_view k : kKeywords) {
    if (name == k) return true;
  }
  return false;
}

// The alias and info lines: every alias that check_alias passes, each
// remembered with the record's type (`type`, its index), then every info
// tag. Gives where the closing line goes, with room for it (each line's room
// is reckoned from its texts, every byte of a value escaped in four at the
// most).
char* put_extras(DbOutput& out, const FieldTable& t, int type, ChannelNames* names,
                 WrittenRecord* kept) {
  const RecordExtras& e = t.extras;
  const std::string_view channel = t.fields[kSlotName].value;
  bool passed[kMaxAliases];
  for (int i = 0; i < e.alias_count; ++i) {
    const std::string_view alias = e.aliases[i].view();
    passed[i] = check_alias(alias, channel, names, about_record(t));
    if (passed[i] && names != nullptr) remember_channel(*names, alias, type);
  }
  size_t bytes = 16;  // the closing line
  for (int i = 0; i < e.alias_count; ++i) bytes += 16 + e.aliases[i].length;
  for (int i = 0; i < e.info.count; ++i) bytes += 18 + 4 * e.info.tags[i].text.length;
  char* p = reserve_output(out, bytes);
  for (int i = 0; i < e.alias_count; ++i) {
    if (!passed[i]) continue;
    if (kept != nullptr) kept->aliases.emplace_back(e.aliases[i].view());
    p = put(p, "\talias(\"");
    p = put(p, e.aliases[i].view());
    p = put(p, "\")\n");
  }
  for (int i = 0; i < e.info.count; ++i) {
    const std::string_view name = e.info.tags[i].name();
    const bool quoted = loader_keyword(name);
    p = put(p, quoted ? std::string_view("\tinfo(\"") : std::string_view("\tinfo("));
    p = put(p, name);
    p = put(p, quoted ? std::string_view("\",\"") : std::string_view(",\""));
    p = put_quoted_text(p, e.info.tags[i].value());
    p = put(p, "\")\n");
  }
  return p;
}

// A name in an OPC UA link: its separators and quotes escaped.
char* put_link_name(char* p, std::string_view name) {
  for (char c : text_head(name, 100)) {
    if (has_class(c, kLinkEscaped)) *p++ = '\\';
    *p++ = c;
  }
  return p;
}

// The address of the record's link, as the loader reads it (before the
// database's own escaping).
std::string_view link_address(char (&buffer)[kMaxAddressBytes], const FieldTable& t,
                              std::string_view server, const WriteOptions* options) {
  char* p = buffer;
  *p++ = '@';
  if (options == nullptr || options->device != Device::kOpcua) {
    p = put(p, text_head(server, 100));
    if (options != nullptr && !options->program.empty()) {
      *p++ = '.';
      p = put(p, text_head(options->program, 100));
    }
    *p++ = '.';
    p = put(p, text_head(t.fields[kSlotOpc].value, 100));
  } else {
    p = put_link_name(p, server);
    p = put(p, " ns=");
    p = std::to_chars(p, p + 12, options->opcua_namespace).ptr;
    p = put(p, ";s=");
    p = put_link_name(p, options->opcua_list);
    *p++ = '.';
    p = put_link_name(p, t.fields[kSlotOpc].value);
  }
  return std::string_view(buffer, static_cast<size_t>(p - buffer));
}

// The link field (INP, DOL or OUT) as the EPICS checks see it.
Field link_line(std::string_view link, std::string_view address) {
  static const FieldNameClass kInp = classify_field_name("INP");
  static const FieldNameClass kDol = classify_field_name("DOL");
  const int8_t listed = link == "INP" ? kInp.index : link == "DOL" ? kDol.index : int8_t{-1};
  return {.name = link, .value = address, .listed = listed};
}

// Hands the block just written to the EPICS checks: the SCAN and link lines,
// then the table's fields from DTYP on. `type` is the index of its record
// type; `repeated` says that the channel name was written before with the
// same record type.
void check_written_record(EpicsChecks& checks, const FieldTable& t, int type, std::string_view scan,
                          const Field& link, bool repeated, const EpicsDeclaration& declaration) {
  static const FieldNameClass kScan = classify_field_name("SCAN");
  const Field lines[] = {{.name = "SCAN", .value = scan, .listed = kScan.index}, link};
  const EpicsRecord r{.type = t.fields[kSlotType].value,
                      .type_index = type,
                      .channel = t.fields[kSlotName].value,
                      .lines = lines,
                      .fields = std::span<const Field>(t.fields + kSlotDtyp, t.fields + t.count),
                      .repeated = repeated,
                      .place = t.place};
  check_epics_record(checks, r, declaration);
}

// The record as the channel list names it; its aliases follow as they are
// written.
WrittenRecord kept_record(const FieldTable& t, std::string_view link, std::string_view address,
                          bool input, const EpicsDeclaration& declaration) {
  static const FieldNameClass kEgu = classify_field_name("EGU");
  static const FieldNameClass kDesc = classify_field_name("DESC");
  WrittenRecord r;
  r.name = t.fields[kSlotName].value;
  r.type = t.fields[kSlotType].value;
  r.link = address;
  r.link_field = link;
  r.variable = declaration.variable;
  r.iec_type = declaration.iec_type;
  r.read = input;
  if (const Field* egu = find_known_field(t, kEgu)) r.egu = std::string(egu->value);
  if (const Field* desc = find_known_field(t, kDesc)) r.desc = std::string(desc->value);
  r.place = t.place;
  return r;
}

}  // namespace

bool write_record(DbOutput& out, const FieldTable* instance, const BuiltRecord& built,
                  std::string_view server, ChannelNames* names, WriteOptions* options,
                  const EpicsDeclaration& declaration) {
  if (instance == nullptr) return false;
  const Device device = options != nullptr ? options->device : Device::kOpc;
  if (!check_record(instance, built, names, device)) return false;
  const FieldTable& t = *instance;
  const bool input = t.fields[kSlotReadonly].value.starts_with('1');
  // EPICS 7's iocInit takes a device address in OUT only; DOL is the default
  // for the OPC device support.
  const bool opcua = device == Device::kOpcua;
  const std::string_view link = input                                                 ? "INP"
                                : opcua || (options != nullptr && options->out_links) ? "OUT"
                                                                                      : "DOL";
  const std::string_view scan = input || opcua ? "I/O Intr" : "Passive";
  char address_buffer[kMaxAddressBytes];
  const std::string_view address = link_address(address_buffer, t, server, options);

  char* p = reserve_output(out, kMaxBlockBytes);
  if (p == nullptr) return false;  // memory ran out: the output as a whole has failed
  p = put(p, "record(");
  p = put(p, t.fields[kSlotType].value);
  p = put(p, ",\"");
  p = put(p, t.fields[kSlotName].value);
  p = put(p, "\") {\n");
  p = put(p, "\tfield(SCAN,\"");
  p = put(p, scan);
  p = put(p, "\")\n\tfield(");
  p = put(p, link);
  p = put(p, ",\"");
  p = put_quoted_text(p, address);
  p = put(p, "\")\n");
  for (int slot = kSlotDtyp; slot < t.count; ++slot) {
    p = put(p, "\tfield(");
    p = put(p, t.fields[slot].name);
    p = put(p, ",\"");
    p = put_quoted_text(p, t.fields[slot].value);
    p = put(p, "\")\n");
  }
  if (options != nullptr && options->checks != nullptr) {
    const bool repeated =
        names != nullptr && !channel_type(*names, t.fields[kSlotName].value).empty();
    check_written_record(*options->checks, t, built.type, scan, link_line(link, address), repeated,
                         declaration);
  }
  if (names != nullptr) remember_channel(*names, t.fields[kSlotName].value, built.type);
  WrittenRecord* kept = nullptr;
  if (options != nullptr && options->written != nullptr) {
    options->written->push_back(kept_record(t, link, address, input, declaration));
    kept = &options->written->back();
  }
  if (has_extras(t.extras)) {
    commit_output(out, p);
    p = put_extras(out, t, built.type, names, kept);
  }
  p = put(p, "}\n");
  commit_output(out, p);
  return true;
}

}  // namespace gvl2db
