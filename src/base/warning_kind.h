// The kinds of warnings a run may leave out (--no-warn=KIND,...). Errors,
// and the warnings that refuse a record, have none: they are always written.
#pragma once

#include <cstdint>
#include <string_view>

namespace gvl2db {

enum class WarningKind : uint8_t {
  kAlways,        // never left out
  kInput,         // the input cut at its limit, a zero byte in it
  kStdout,        // no output file given
  kOpc,           // an OPC attribute comment's access right, command or property
  kUnusualField,  // a field name in neither list of the generator
  kPrefix,        // a channel name without the site/ifo/subsystem prefix
  kNumeric,       // a field that should be numerical
  kEpics,         // the EPICS checks of --strict and --dbd
  kSettings,      // the checks of --strict on setting pairs
  kCompare,       // a channel that --compare found gone, retyped or relinked
};

inline constexpr int kWarningKinds = 10;

// The names --no-warn takes, in the order of the kinds ("" for kAlways).
inline constexpr std::string_view kWarningKindNames[kWarningKinds] = {
    "", "input", "stdout", "opc", "unusual-field", "prefix", "numeric", "epics", "settings", "compare"};

// The bit of a kind in a set of kinds left out.
constexpr unsigned warning_kind_bit(WarningKind kind) {
  return 1u << static_cast<unsigned>(kind);
}

// The kind --no-warn calls `name`, or kAlways when it names none.
constexpr WarningKind warning_kind_named(std::string_view name) {
  for (int i = 1; i < kWarningKinds; ++i) {
    if (kWarningKindNames[i] == name) return static_cast<WarningKind>(i);
  }
  return WarningKind::kAlways;
}

}  // namespace gvl2db
