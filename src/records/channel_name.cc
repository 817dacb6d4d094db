// Channel name derivation: X1ABC_Rest becomes X1:ABC-REST, and the naming
// convention checks on the result.
#include <cstring>

#include "base/ascii.h"
#include "base/messages.h"
#include "base/short_copy.h"
#include "records/record_checks.h"

namespace gvl2db {
namespace {

constexpr size_t kMaxWorkingName = 28;

bool has_site_prefix(const char* name) {
  // Letter, digit, ':', three letters or digits, '-'. Each test stops at the
  // terminating zero, so a short name fails without reading past it.
  return is_ascii_alpha(name[0]) && is_ascii_digit(name[1]) && name[2] == ':' &&
         is_ascii_alnum(name[3]) && is_ascii_alnum(name[4]) && is_ascii_alnum(name[5]) &&
         name[6] == '-';
}

}  // namespace

int derive_channel_name(char* name, const char* variable) {
  if (name == nullptr || variable == nullptr) return 0;
  const char* working = variable;
  if (name[0] == '\0') {
    while (*working == '_') ++working;
    size_t length = std::strlen(working);
    if (length > 6) {
      name[0] = working[0];
      name[1] = working[1];
      name[2] = ':';
      size_t rest = length - 2 < kMaxText - 3 ? length - 2 : kMaxText - 3;
      copy_short(name + 3, working + 2, rest);
      name[3 + rest] = '\0';
      if (name[6] == '_') name[6] = '-';
    }
    for (char* p = name; *p != '\0'; ++p) *p = ascii_upper(*p);
  }
  if (!has_site_prefix(name)) {
    report("WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name %s.\n", working);
  }
  size_t length = std::strlen(working);
  if (length > kMaxWorkingName) {
    report("WARNING: EPICS channel name (%s) too long by %i.\n", working,
           static_cast<int>(length - kMaxWorkingName));
    return 0;
  }
  for (size_t i = 6; i < length; ++i) {
    char c = working[i];
    if (!(is_ascii_alnum(c) || c == '_')) {
      report("WARNING: Illegale character in EPICS channel name %s.\n", working);
      return 0;
    }
  }
  return 1;
}

}  // namespace gvl2db
