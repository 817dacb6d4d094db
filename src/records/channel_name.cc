// Channel name derivation and the checks on the result.
#include "records/channel_name.h"

#include <cstring>

#include "base/ascii.h"
#include "base/bounded_text.h"
#include "base/char_class.h"
#include "base/messages.h"
#include "records/macro_reference.h"

namespace gvl2db {
namespace {

// Builds a record's channel name from its variable name (the OPC slot) and judges the result.
// derive_channel_name fills an empty NAME slot and can report that it saw only plain name
// characters, which lets the later checks skip their own scans. check_naming_convention looks
// mainly at the variable name, check_channel_name at the finished NAME, and check_alias applies
// the same character and length limits to an alias. The checks leave the record unchanged; they
// report the first refusal and give false.
constexpr size_t kMaxWorkingName = 28;
// The EPICS database loader's limit on record names.
constexpr size_t kMaxChannelName = 60;

bool is_alnum(char c) {
  return has_class(c, kLetter | kDigit);
}

// Letter, digit, ':', three letters or digits, '-'.
bool has_site_prefix(std::string_view name) {
  // The length test comes first because the indexes below reach 6. "X1:ABC-PUMP" passes.
  return name.size() >= 7 && has_class(name[0], kLetter) && has_class(name[1], kDigit) &&
         name[2] == ':' && is_alnum(name[3]) && is_alnum(name[4]) && is_alnum(name[5]) &&
         name[6] == '-';
}

// The first character of `name` that a channel name may not hold, or none.
// A '$' that starts a complete macro reference passes (the loader expands it
// first); the reference's other characters are checked like the rest.
const char* refused_character(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (has_class(c, kChannelBad) && (c != '$' || macro_reference_length(name.substr(i)) == 0)) {
      // Points into `name` itself, so a caller can show the character as a one-byte slice.
      return name.data() + i;
    }
  }
  return nullptr;
}

// The variable name without its leading '_'.
std::string_view working_name(std::string_view variable) {
  while (variable.starts_with('_')) variable.remove_prefix(1);
  // A name of underscores alone comes out empty.
  return variable;
}

}  // namespace

bool derive_channel_name(FieldTable& record, std::string_view prefix, bool* plain) {
  // A name that is already set wins. `*plain` is then not written, so the caller must give it a
  // starting value.
  if (!record.fields[kSlotName].value.empty()) return false;
  const std::string_view variable = record.fields[kSlotOpc].value;
  const std::string_view working = working_name(variable);
  char name[kMaxText];
  size_t length = 0;
  // The classes every byte of the variable name has.
  uint32_t common = 0;
  // The test is for a null pointer, not for emptiness: an empty prefix with a non-null pointer
  // also comes here and takes the variable name as it stands, with its leading '_' and letter
  // case. `common` stays 0, so such a name is never reported as plain.
  if (prefix.data() != nullptr) {
    const std::string_view first = prefix.substr(0, kMaxText);
    // The prefix has first claim on the room: 30 characters of it leave 70 for the variable name.
    const std::string_view rest = variable.substr(0, kMaxText - first.size());
    std::memcpy(name, first.data(), first.size());
    std::memcpy(name + first.size(), rest.data(), rest.size());
    length = first.size() + rest.size();
  } else if (working.size() > 6) {
    // "X1ABC_Pump" becomes "X1:ABC_PUMP" here, and the '_' at index 6 then turns into '-', giving
    // "X1:ABC-PUMP".
    name[0] = ascii_upper(working[0]);
    name[1] = ascii_upper(working[1]);
    name[2] = ':';
    const std::string_view rest =
        text_head(std::string_view(working.data() + 2, working.size() - 2), kMaxText - 3);
    // A class bit survives the ANDs only if each byte has it, so one pass both copies the name and
    // finds out whether a later scan is needed.
    common = kCharClasses.of[static_cast<unsigned char>(working[0])] &
             kCharClasses.of[static_cast<unsigned char>(working[1])];
    for (size_t i = 0; i < rest.size(); ++i) {
      common &= kCharClasses.of[static_cast<unsigned char>(rest[i])];
      name[3 + i] = ascii_upper(rest[i]);
    }
    if (rest.size() != working.size() - 2) common = 0;  // cut: not all of it seen
    length = 3 + rest.size();
    if (name[6] == '_') name[6] = '-';
  }
  // Without a prefix, a working name of six characters or fewer leaves `length` at 0: NAME stays
  // empty, the result is still true, and check_channel_name does the refusing. The text must be
  // copied, as the buffer ends with this call.
  set_slot_value(record, kSlotName, std::string_view(name, length));
  if (plain != nullptr) *plain = (common & kNameChar) != 0;
  return true;
}

namespace {

// The messages of check_naming_convention, each in a function of its own:
// with them inlined, every call of the check made room for a message's
// source and its stack guard, which a name that passes never needs.
[[gnu::noinline]] void warn_no_site_prefix(const FieldTable& record, std::string_view working) {
  report_at(about_record(record, WarningKind::kPrefix),
            "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name %s.\n", working);
}

[[gnu::noinline]] bool refuse_too_long(const FieldTable& record, std::string_view working) {
  // Call only when the name is over the limit, or the unsigned subtraction wraps. A name of 31
  // characters is reported as 3 too long.
  report_at(about_record(record), refusal("WARNING: EPICS channel name (%s) too long by %i.\n"),
            working, static_cast<int>(working.size() - kMaxWorkingName));
  return false;
}

[[gnu::noinline]] bool refuse_character(const FieldTable& record, std::string_view working) {
  report_at(about_record(record),
            refusal("WARNING: Illegale character in EPICS channel name %s.\n"), working);
  return false;
}

}  // namespace

bool check_naming_convention(const FieldTable& record, const NamingRules& rules) {
  const std::string_view variable = record.fields[kSlotOpc].value;
  // Leading underscores are dropped only where derive_channel_name drops them too; with a prefix
  // they are part of the name.
  const bool derived = rules.derived && !rules.prefixed;
  const std::string_view working = derived ? working_name(variable) : variable;
  const std::string_view name = record.fields[kSlotName].value;
  // This only warns, and the checks go on. A name that begins with a macro reference is exempt,
  // since its expanded text is not known here.
  if (!rules.prefixed && !has_site_prefix(name) && macro_reference_length(name) == 0) {
    warn_no_site_prefix(record, working);
  }
  // Measures the variable name, not the channel name with its added ':'; 28 characters pass, 29
  // are refused.
  if (rules.length_rule && !rules.prefixed && working.size() > kMaxWorkingName) {
    return refuse_too_long(record, working);
  }
  // `name_plain` speaks for the working name of a derived channel name, so it counts for nothing
  // when the name came another way.
  if (derived && rules.name_plain) return true;
  // Without a prefix the scan starts after the site part, at the 'P' of "X1ABC_Pump"; a shorter
  // working name has nothing left to scan.
  for (size_t i = rules.prefixed ? 0 : 6; i < working.size(); ++i) {
    if (!has_class(working[i], kNameChar)) return refuse_character(record, working);
  }
  return true;
}

bool check_channel_name(const FieldTable& record, bool name_plain) {
  const std::string_view name = record.fields[kSlotName].value;
  if (name.empty()) {
    const std::string_view variable = record.fields[kSlotOpc].value;
    // With no channel name to show, the message gives the variable name and only the declaration's
    // place.
    report_at({.at = record.place}, refusal("ERROR: EPICS channel name of %s is empty.\n"),
              variable);
    return false;
  }
  // `name_plain` skips the scan, so pass true only for a name whose characters have already been
  // checked.
  if (const char* c = name_plain ? nullptr : refused_character(name)) {
    report_at(about_record(record),
              refusal("ERROR: Character '%s' is not allowed in EPICS channel name %s.\n"),
              std::string_view(c, 1), name);
    return false;
  }
  // A macro reference counts with its length as written, not as expanded.
  if (name.size() > kMaxChannelName) {
    report_at(about_record(record),
              refusal("ERROR: EPICS channel name %s is longer than 60 characters.\n"), name);
    return false;
  }
  return true;
}

// Finding an alias free does not enter it in `names`, so a repeat among new aliases shows up only
// if the caller records each one.
bool check_alias(std::string_view alias, std::string_view channel, const ChannelNames* names,
                 const MessageSource& about) {
  if (alias.empty()) {
    report_at(about, refusal("ERROR: Alias of EPICS record %s is empty.\n"), channel);
    return false;
  }
  if (const char* c = refused_character(alias)) {
    report_at(about,
              refusal("ERROR: Character '%s' is not allowed in alias %s of EPICS record %s.\n"),
              std::string_view(c, 1), alias, channel);
    return false;
  }
  if (alias.size() > kMaxChannelName) {
    report_at(about, refusal("ERROR: Alias %s of EPICS record %s is longer than 60 characters.\n"),
              alias, channel);
    return false;
  }
  // Without a list of names the alias counts as unused. An empty type means that no record has the
  // name; otherwise the type goes into the message.
  const std::string_view used = names != nullptr ? channel_type(*names, alias) : std::string_view();
  if (!used.empty()) {
    report_at(about,
              refusal("ERROR: Alias %s of EPICS record %s is already used by a %s record.\n"),
              alias, channel, used);
    return false;
  }
  return true;
}

}  // namespace gvl2db
