// The run-wide generator settings, changed by setting pairs (_DEFOPC,
// _DEFTSE, _ALLOPC; _DEFINFO, which the reader of aliases and info tags
// applies, alias_info_pairs.h) in record attribute comments.
#pragma once

#include <string_view>

#include "base/bounded_text.h"
#include "fields/record_extras.h"

namespace gvl2db {

struct GeneratorSettings {
  int default_tse = -2;                                    // TSE of every later record instance
  BoundedText default_opc_server = {"opc", 3, false, {}};  // server in every later link
  InfoTags default_info;  // the info tags of every later record instance
};

// The settings apply_setting knows.
enum class Setting { kNone, kOpcServer, kTse, kAllOpc };

// Applies the pair key:value when key (in any letter case, cut to 100
// characters) names a setting, and says which it named (kNone: none, and
// nothing was applied).
Setting apply_setting(GeneratorSettings* settings, std::string_view key, std::string_view value);

}  // namespace gvl2db
