// The run-wide generator settings, changed by setting pairs (_DEFOPC,
// _DEFTSE, _ALLOPC) in record attribute comments.
#pragma once

#include "fields/field_table.h"

namespace gvl2db {

struct GeneratorSettings {
  int default_tse = -2;                           // TSE of every later record instance
  char default_opc_server[kMaxText + 1] = "opc";  // server in every later link
};

// Applies the pair key:value when key (in any letter case) names a setting.
// Gives 1 when it did, 0 otherwise (also when an argument is missing).
int apply_setting(GeneratorSettings* settings, const char* key, const char* value);

}  // namespace gvl2db
