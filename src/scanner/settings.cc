// apply_setting: the three setting names and what they change.
#include "scanner/settings.h"

#include <cstring>

#include "base/ascii.h"

namespace gvl2db {

int apply_setting(GeneratorSettings* settings, const char* key, const char* value) {
  if (settings == nullptr || key == nullptr || value == nullptr) return 0;
  char upper[kMaxText + 1];
  size_t n = 0;
  while (n < kMaxText && key[n] != '\0') {
    upper[n] = ascii_upper(key[n]);
    ++n;
  }
  upper[n] = '\0';
  if (std::strcmp(upper, "_DEFOPC") == 0) {
    size_t m = 0;
    while (m < kMaxText && value[m] != '\0') {
      settings->default_opc_server[m] = value[m];
      ++m;
    }
    settings->default_opc_server[m] = '\0';
    return 1;
  }
  if (std::strcmp(upper, "_DEFTSE") == 0) {
    settings->default_tse = read_int(value);
    return 1;
  }
  return std::strcmp(upper, "_ALLOPC") == 0 ? 1 : 0;
}

}  // namespace gvl2db
