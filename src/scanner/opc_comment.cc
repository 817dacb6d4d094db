// OPC attribute comments: groups "(COMMAND : VALUE : remark)" that publish a
// variable and set its access right and numbered properties.
//
// Every character of a command or value is read once: a ";" or a lone "*"
// inside a value belongs to it (a;b stays a;b). A ")" anywhere in a command
// or value still closes the group, and a "*)" still closes the comment.
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "base/messages.h"
#include "scanner/scanner_internal.h"

namespace gvl2db {
namespace {

// The fields set by properties 100 to 107, in number order, and the two
// set by the access right.
const KnownField kProperties[] = {
    known_field("EGU"),  known_field("DESC"), known_field("HOPR"), known_field("LOPR"),
    known_field("DRVH"), known_field("DRVL"), known_field("ONAM"), known_field("ZNAM"),
};
const KnownField kReadonly = known_field("READONLY");
const KnownField kPini = known_field("PINI");

void apply_access_right(ScannerState& s) {
  FieldTable* t = s.record_template.get();
  const char* name = s.record_name;
  int n = read_int(s.opc_value.text);
  const char* flag = n == 1 ? "1" : "0";
  if (name != nullptr) {
    if (n == 2) {
      report("WARNING: EPICS doesn't support write-only (%s). Use R/W instead.\n", name);
    } else if (n != 1 && n != 3) {
      report("WARNING: Unrecognized OPC access right %s (%s). Use R/W instead.\n", s.opc_value.text,
             name);
    }
  }
  if (set_known_field(t, kReadonly, flag) == nullptr && name != nullptr) {
    report("ERROR: Unable to add in/out type for %s.\n", name);
  }
  if (set_known_field(t, kPini, flag) == nullptr && name != nullptr) {
    report("ERROR: Unable to add PINI for %s.\n", name);
  }
}

// At a group's second colon.
void apply_opc_group(ScannerState& s) {
  const char* command = s.opc_command.text;
  const size_t length = s.opc_command.length;
  const char* name = s.record_name;
  if (length == 3 && std::memcmp(command, "OPC", 3) == 0) return;
  const char* bracket = nullptr;
  if (length >= 6 && std::memcmp(command, "OPC_PR", 6) == 0) {
    // The first '[': none is in the prefix, and in OPC_PROP[ it comes soon.
    for (size_t i = 6; i < length && bracket == nullptr; ++i) {
      if (command[i] == '[') bracket = command + i;
    }
  }
  if (bracket != nullptr) {
    int number = read_int(bracket + 1);
    if (number == 5) {
      apply_access_right(s);
      return;
    }
    if (number >= 100 && number <= 107) {
      const KnownField& field = kProperties[number - 100];
      if (set_known_field(s.record_template.get(), field, s.opc_value.text) == nullptr &&
          name != nullptr) {
        report("ERROR: Unable to add %s:%s for %s.\n", field.name, s.opc_value.text, name);
      }
      return;
    }
    if (name != nullptr) report("WARNING: Unrecognized OPC property %s for %s.\n", command, name);
    return;
  }
  if (name != nullptr) report("WARNING: Unrecognized OPC command %s for %s.\n", command, name);
}

// The bytes that may end a command or value: ':', ')', '*' (when ")"
// follows) and the zero byte that ends the token.
struct GroupStops {
  unsigned char of[256] = {};
  constexpr GroupStops() {
    of[0] = of[static_cast<unsigned char>(':')] = of[static_cast<unsigned char>(')')] = 1;
    of[static_cast<unsigned char>('*')] = 1;
  }
};
constexpr GroupStops kGroupStops;

inline bool group_stop_at(const char* p) {
  return kGroupStops.of[static_cast<unsigned char>(*p)] && (*p != '*' || p[1] == ')');
}

// The first stop at or after p. `end` is the token's zero byte, and no zero
// byte comes before it (the scan writes them only behind the cursor), so
// sixteen bytes are tested at a time while p[16] still lies in the token.
char* find_group_stop(char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i close = _mm_set1_epi8(')');
    __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')), _mm_cmpeq_epi8(v, close)),
        _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('*')), _mm_cmpeq_epi8(next, close)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (!group_stop_at(p)) ++p;
  return p;
}

// Appends the command or value characters of the piece, up to a ":" or ")"
// or "*)", and stops the piece there.
void read_group_text(ScannerState& s, BoundedText& into, bool upper) {
  char* start = s.cursor;
  char* p = find_group_stop(start, s.token_end);
  append_text(into, start, p, upper);
  continue_at(s, p);
}

// What may follow a group's second colon for the group to be taken whole:
// one byte, then bytes up to the ")", none of them a ':', ';' or '*' (each
// of which would make a step of its own) or the token's end.
struct RemarkStops {
  unsigned char of[256] = {};
  constexpr RemarkStops() {
    for (char c : {'\0', ':', ';', '*', ')'}) of[static_cast<unsigned char>(c)] = 1;
  }
};
constexpr RemarkStops kRemarkStops;

inline bool remark_stop(char c) {
  return kRemarkStops.of[static_cast<unsigned char>(c)] != 0;
}

// Most groups stand whole in one token: "(OPC_PROP[0100]:mbar:u)". Such a
// group, at the cursor, is taken in one step that does what the steps of
// its pieces would: the same texts, zero bytes, property and cursor. Gives
// false, having changed nothing, for any other shape.
bool take_whole_group(ScannerState& s) {
  char* command = s.cursor + 1;
  char* first = find_group_stop(command, s.token_end);
  if (*first != ':') return false;
  char* second = find_group_stop(first + 1, s.token_end);
  if (*second != ':') return false;
  char* remark = second + 1;
  char* close = remark;
  if (*close != ')') {
    if (remark_stop(*close)) return false;
    do {
      ++close;
    } while (!remark_stop(*close));
    if (*close != ')') return false;
  }
  set_text(s.opc_command, command, first, true);
  set_text(s.opc_value, first + 1, second);
  *first = '\0';
  *second = '\0';
  s.group_level = 3;
  apply_opc_group(s);
  if (close != remark) s.last_piece = remark;  // as the cut of the remark leaves it
  s.group_level = 0;
  s.cursor = close;
  take_chars(s, 1);
  return true;
}

void read_opc_step(ScannerState& s) {
  char c = *s.cursor;
  if (s.group_level == 0 && c == '(') {
    if (take_whole_group(s)) return;
    s.group_level = 1;
    clear_text(s.opc_command);
    clear_text(s.opc_value);
    take_chars(s, 1);
  } else if (s.group_level >= 1 && c == ')') {
    s.group_level = 0;
    take_chars(s, 1);
  } else if (s.group_level >= 1 && c == ':') {
    *s.cursor = '\0';
    if (s.group_level < INT_MAX) ++s.group_level;
    if (s.group_level == 3) apply_opc_group(s);
    take_chars(s, 1);
  } else if (s.group_level == 1) {
    read_group_text(s, s.opc_command, true);
  } else if (s.group_level == 2) {
    // Whitespace runs inside a value become one blank.
    if (s.opc_value.length > 0) append_char(s.opc_value, ' ');
    read_group_text(s, s.opc_value, false);
  } else {
    cut_piece(s);  // outside groups and after the second colon: skipped
  }
}

}  // namespace

void read_opc_piece(ScannerState& s) {
  // The pieces of the comment follow one another here, up to its "*)" (left
  // to the closing rule) or the end of the text: the scan loop itself, less
  // the tests that cannot apply inside a comment. Every step leaves either a
  // piece that is not empty or the end of the text.
  do {
    read_opc_step(s);
  } while (s.cursor != nullptr && !(s.cursor[0] == '*' && s.cursor[1] == ')'));
}

}  // namespace gvl2db
