// ALIAS, INFO and _DEFINFO pairs: what they add, and what they refuse.
//
// A refusal is an "ERROR: " line (only while a record name is held, as for
// any pair of a record), and a --strict run counts it as a refused record.
#include "scanner/alias_info_pairs.h"

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"

namespace gvl2db {
namespace {

enum class PairName { kOther, kAlias, kInfo, kDefaultInfo };

PairName pair_name(std::string_view name) {
  if (name.size() < 4 || name.size() > 8) return PairName::kOther;
  char upper[8];
  for (size_t i = 0; i < name.size(); ++i) upper[i] = ascii_upper(name[i]);
  const std::string_view u(upper, name.size());
  if (u == "ALIAS") return PairName::kAlias;
  if (u == "INFO") return PairName::kInfo;
  if (u == "_DEFINFO") return PairName::kDefaultInfo;
  return PairName::kOther;
}

struct TagText {
  std::string_view name;
  std::string_view value;
};

// NAME VALUE: the first word, and the rest after the blanks that follow it.
TagText split_tag(std::string_view text) {
  const size_t end = text.find(' ');
  if (end == text.npos) return {text, {}};
  const size_t value = text.find_first_not_of(' ', end);
  return {text.substr(0, end), value == text.npos ? std::string_view() : text.substr(value)};
}

void count_refusal(ScannerState& s) {
  if (s.options != nullptr) ++s.options->refused;
}

bool valid_tag_name(std::string_view name) {
  for (char c : name) {
    if (!has_class(c, kNameChar) && c != ':' && c != '-' && c != '.') return false;
  }
  return !name.empty();
}

// Says why `name` names no info tag, for `owner` (the record's variable, or
// _DEFINFO).
void report_tag_name(const ScannerState& s, std::string_view name, std::string_view owner) {
  const MessageSource pair{.at = s.attribute_place};
  if (name.empty()) {
    report_at(pair, "ERROR: Info tag without a name for %s.\n", owner);
  } else {
    report_at(pair,
              "ERROR: Info tag name %s for %s is not allowed: only letters, digits and _ : - . may "
              "form it.\n",
              name, owner);
  }
}

void unable_to_add(ScannerState& s) {
  if (!s.record_name_held) return;
  report_at({.at = s.attribute_place}, "ERROR: Unable to add %s:%s for %s.\n",
            s.attribute_name.view(), s.attribute_value.view(), s.record_name);
  count_refusal(s);
}

void add_alias_pair(ScannerState& s, FieldTable* instance) {
  if (instance == nullptr || !add_alias(instance->extras, s.attribute_value.view())) {
    unable_to_add(s);
  }
}

void add_info_pair(ScannerState& s, FieldTable* instance) {
  if (instance == nullptr) {
    unable_to_add(s);
    return;
  }
  const TagText tag = split_tag(s.attribute_value.view());
  if (!valid_tag_name(tag.name)) {
    if (s.record_name_held) {
      report_tag_name(s, tag.name, s.record_name);
      count_refusal(s);
    }
    return;
  }
  InfoTags& tags = instance->extras.info;
  const InfoTag* earlier = find_info_tag(tags, tag.name);
  if (earlier != nullptr && earlier->own && s.record_name_held) {
    report_at({.at = s.attribute_place},
              "WARNING: Info tag %s given twice for %s: the later value stands.\n", tag.name,
              s.record_name);
  }
  if (set_info_tag(tags, tag.name, tag.value, true) == nullptr) unable_to_add(s);
}

void set_default_info(ScannerState& s) {
  const TagText tag = split_tag(s.attribute_value.view());
  if (!valid_tag_name(tag.name)) {
    report_tag_name(s, tag.name, "_DEFINFO");
    count_refusal(s);
    return;
  }
  InfoTags& defaults = s.settings.default_info;
  if (tag.value.empty()) {
    remove_info_tag(defaults, tag.name);
  } else if (set_info_tag(defaults, tag.name, tag.value, false) == nullptr) {
    report_at({.at = s.attribute_place},
              "ERROR: Unable to add %s:%s: %d default info tags are set already.\n",
              s.attribute_name.view(), s.attribute_value.view(), kMaxInfoTags);
    count_refusal(s);
  }
}

}  // namespace

TagPair apply_alias_or_info_pair(ScannerState& s) {
  FieldTable* instance = s.instance_held ? s.instance.get() : nullptr;
  switch (pair_name(s.attribute_name.view())) {
    case PairName::kOther:
      return TagPair::kNone;
    case PairName::kAlias:
      add_alias_pair(s, instance);
      return TagPair::kRecord;
    case PairName::kInfo:
      add_info_pair(s, instance);
      return TagPair::kRecord;
    case PairName::kDefaultInfo:
      set_default_info(s);
      return TagPair::kSetting;
  }
  return TagPair::kNone;
}

}  // namespace gvl2db
