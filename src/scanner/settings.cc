// apply_setting: the three setting names and what they change.
#include "scanner/settings.h"

#include "base/ascii.h"

namespace gvl2db {
Setting apply_setting(GeneratorSettings* settings, std::string_view key, std::string_view value) {
  // Every pair of a record attribute comment comes here first; the setting
  // names all begin with '_'.
  if (settings == nullptr || !key.starts_with('_')) return Setting::kNone;
  key = key.substr(0, kMaxText);
  if (same_text_ignoring_case(key, "_DEFOPC")) {
    copy_text(settings->default_opc_server, value);
    return Setting::kOpcServer;
  }
  if (same_text_ignoring_case(key, "_DEFTSE")) {
    settings->default_tse = read_int(value);
    return Setting::kTse;
  }
  return same_text_ignoring_case(key, "_ALLOPC") ? Setting::kAllOpc : Setting::kNone;
}

}  // namespace gvl2db
