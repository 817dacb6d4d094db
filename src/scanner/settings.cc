// apply_setting: the three setting names and what they change.
#include "scanner/settings.h"

#include "base/ascii.h"

namespace gvl2db {
namespace {

bool names_setting(std::string_view key, std::string_view upper_setting) {
  if (key.size() != upper_setting.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (ascii_upper(key[i]) != upper_setting[i]) return false;
  }
  return true;
}

}  // namespace

Setting apply_setting(GeneratorSettings* settings, std::string_view key, std::string_view value) {
  // Every pair of a record attribute comment comes here first; the setting
  // names all begin with '_'.
  if (settings == nullptr || !key.starts_with('_')) return Setting::kNone;
  key = key.substr(0, kMaxText);
  if (names_setting(key, "_DEFOPC")) {
    copy_text(settings->default_opc_server, value);
    return Setting::kOpcServer;
  }
  if (names_setting(key, "_DEFTSE")) {
    settings->default_tse = read_int(value);
    return Setting::kTse;
  }
  return names_setting(key, "_ALLOPC") ? Setting::kAllOpc : Setting::kNone;
}

}  // namespace gvl2db
