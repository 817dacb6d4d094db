// The OPC UA type mapping. TwinCAT's OPC UA server gives WORD, DWORD and
// LWORD as unsigned integers, TIME and LTIME as 64-bit integers (ms and ns),
// TOD as UInt32, DATE and DT as DateTime (which the device support reads
// into a string) and both string types as String; array element types must
// match the record's FTVL exactly, BOOL elements being UCHAR.
#include "records/opcua_type.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "base/ascii.h"
#include "base/char_class.h"

namespace gvl2db {
namespace {

struct Scalar {
  std::string_view iec;
  std::string_view record;
  std::string_view ftvl;  // as an array element; empty: no arrays of it
  std::string_view egu = {};
  bool input_only = false;
};

constexpr Scalar kScalars[] = {
    {"BOOL", "bo", "UCHAR"},
    {"SINT", "longout", "CHAR"},
    {"INT", "longout", "SHORT"},
    {"DINT", "longout", "LONG"},
    {"USINT", "longout", "UCHAR"},
    {"UINT", "longout", "USHORT"},
    {"UDINT", "longout", "ULONG"},
    {"BYTE", "longout", "UCHAR"},
    {"WORD", "longout", "USHORT"},
    {"DWORD", "longout", "ULONG"},
    {"LINT", "int64out", "INT64"},
    {"ULINT", "int64out", "UINT64"},
    {"LWORD", "int64out", "UINT64"},
    {"TIME", "int64out", "", "ms"},
    {"LTIME", "int64out", "", "ns"},
    {"TOD", "longout", ""},
    {"TIME_OF_DAY", "longout", ""},
    {"REAL", "ao", "FLOAT"},
    {"LREAL", "ao", "DOUBLE"},
    {"STRING", "stringout", ""},
    {"DATE", "stringout", "", "", true},
    {"DT", "stringout", "", "", true},
    {"DATE_AND_TIME", "stringout", "", "", true},
};

// stringin and stringout hold 39 characters; lsi and lso up to 65535 bytes.
constexpr uint32_t kStringRecordChars = 39;
constexpr uint32_t kMaxSizv = 65535;
// Without a length, a WSTRING holds 80 characters, as a STRING does.
constexpr uint32_t kDefaultLength = 80;
// NELM is an unsigned 32-bit field: the loader takes 2^32 as 0.
constexpr int64_t kMaxNelm = UINT32_MAX;

const Scalar* find_scalar(std::string_view t) {
  for (const Scalar& s : kScalars) {
    if (s.iec == t) return &s;
  }
  return nullptr;
}

// `text` is a whole number of the type T (digits with a sign for signed T).
template <typename T>
bool read_number(std::string_view text, T& value) {
  if (text.empty() || text[0] == '+') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// STRING(n) or WSTRING(n), or the same with brackets: the length n, or 0
// when `t` is no such text.
uint32_t string_length(std::string_view t, std::string_view keyword) {
  if (!t.starts_with(keyword) || t.size() < keyword.size() + 3) return 0;
  const char open = t[keyword.size()];
  if (!(open == '(' && t.ends_with(')')) && !(open == '[' && t.ends_with(']'))) return 0;
  uint32_t n = 0;
  const std::string_view digits = t.substr(keyword.size() + 1, t.size() - keyword.size() - 2);
  return read_number(digits, n) ? n : 0;
}

OpcuaType long_string(uint64_t sizv) {
  if (sizv > kMaxSizv) return {};
  OpcuaType m;
  m.record = "lso";
  m.sizv = static_cast<uint32_t>(sizv);
  return m;
}

// ARRAY[a..b]OF T, one dimension, T a scalar with an FTVL.
OpcuaType array_type(std::string_view t) {
  constexpr std::string_view kOpen = "ARRAY[";
  if (!t.starts_with(kOpen)) return {};
  const size_t dots = t.find("..", kOpen.size());
  const size_t close = t.find("]OF", kOpen.size());
  if (dots == t.npos || close == t.npos || dots > close) return {};
  int32_t low = 0;
  int32_t high = 0;
  if (!read_number(t.substr(kOpen.size(), dots - kOpen.size()), low) ||
      !read_number(t.substr(dots + 2, close - dots - 2), high) || high < low) {
    return {};
  }
  const Scalar* element = find_scalar(t.substr(close + 3));
  if (element == nullptr || element->ftvl.empty()) return {};
  const int64_t elements = static_cast<int64_t>(high) - low + 1;
  OpcuaType m;
  if (elements > kMaxNelm) {
    m.over_nelm = true;
    return m;
  }
  m.record = "aao";
  m.ftvl = element->ftvl;
  m.nelm = static_cast<uint32_t>(elements);
  return m;
}

}  // namespace

OpcuaType map_opcua_type(std::string_view declared) {
  std::string t;
  t.reserve(declared.size());
  for (char c : declared) {
    if (!has_class(c, kSpace)) t.push_back(ascii_upper(c));
  }
  if (const Scalar* s = find_scalar(t)) {
    OpcuaType m;
    m.record = s->record;
    m.egu = s->egu;
    m.input_only = s->input_only;
    return m;
  }
  if (const uint32_t n = string_length(t, "STRING")) {
    if (n > kStringRecordChars) return long_string(uint64_t{n} + 1);
    OpcuaType m;
    m.record = "stringout";
    return m;
  }
  if (t == "WSTRING") return long_string(3 * uint64_t{kDefaultLength} + 1);
  if (const uint32_t n = string_length(t, "WSTRING")) return long_string(3 * uint64_t{n} + 1);
  return array_type(t);
}

}  // namespace gvl2db
