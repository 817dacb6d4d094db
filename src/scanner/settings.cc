// apply_setting: the three setting names and what they change.
#include "scanner/settings.h"

#include <cstring>

#include "base/ascii.h"

namespace gvl2db {

int apply_setting(GeneratorSettings* settings, const char* key, const char* value) {
  if (settings == nullptr || key == nullptr || value == nullptr) return 0;
  // Every pair of a record attribute comment comes here first; only the
  // setting names begin with '_'.
  if (key[0] != '_') return 0;
  char upper[kMaxText + 1];
  copy_cut(upper, key, kMaxText, true);
  if (std::strcmp(upper, "_DEFOPC") == 0) {
    copy_cut(settings->default_opc_server, value, kMaxText);
    return 1;
  }
  if (std::strcmp(upper, "_DEFTSE") == 0) {
    settings->default_tse = read_int(value);
    return 1;
  }
  return std::strcmp(upper, "_ALLOPC") == 0 ? 1 : 0;
}

}  // namespace gvl2db
