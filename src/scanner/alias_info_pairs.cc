// ALIAS, INFO and _DEFINFO pairs: what they add, and what they refuse.
//
// A refusal is an "ERROR: " line (only while a record name is held, as for
// any pair of a record), and a --strict run counts it as a refused record.
#include "scanner/alias_info_pairs.h"

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

enum class PairName { kOther, kAlias, kInfo, kDefaultInfo };

// The pair being applied, the record it is applied to and the run.
struct PairRead {
  RecordState& b;
  ScanRun& run;
  std::string_view name;
  std::string_view value;
  const char* place;  // the start of the pair's name
};

// Each compare stops at a length that differs, or at the first byte.
PairName pair_name(std::string_view name) {
  if (same_text_ignoring_case(name, "ALIAS")) return PairName::kAlias;
  if (same_text_ignoring_case(name, "INFO")) return PairName::kInfo;
  if (same_text_ignoring_case(name, "_DEFINFO")) return PairName::kDefaultInfo;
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

bool valid_tag_name(std::string_view name) {
  for (char c : name) {
    if (!has_class(c, kInfoName)) return false;
  }
  return !name.empty();
}

// Says why `name` names no info tag, for `owner` (the record's variable, or
// _DEFINFO).
void report_tag_name(const PairRead& s, std::string_view name, std::string_view owner) {
  const MessageSource pair{.at = s.place};
  if (name.empty()) {
    report_at(pair, refusal("ERROR: Info tag without a name for %s.\n"), owner);
  } else {
    report_at(
        pair,
        refusal(
            "ERROR: Info tag name %s for %s is not allowed: only letters, digits and _ : - . may "
            "form it.\n"),
        name, owner);
  }
}

void unable_to_add(const PairRead& s) {
  if (!s.b.record_name_held) return;
  report_at({.at = s.place}, refusal("ERROR: Unable to add %s:%s for %s.\n"), s.name, s.value,
            s.b.record_name);
}

void add_alias_pair(const PairRead& s, FieldTable* instance) {
  if (instance == nullptr || !add_alias(instance->extras, s.value)) {
    unable_to_add(s);
  }
}

void add_info_pair(const PairRead& s, FieldTable* instance) {
  if (instance == nullptr) {
    unable_to_add(s);
    return;
  }
  const TagText tag = split_tag(s.value);
  if (!valid_tag_name(tag.name)) {
    if (s.b.record_name_held) {
      report_tag_name(s, tag.name, s.b.record_name);
    }
    return;
  }
  InfoTags& tags = instance->extras.info;
  const InfoTag* earlier = find_info_tag(tags, tag.name);
  if (earlier != nullptr && earlier->own && s.b.record_name_held) {
    report_at({.at = s.place}, "WARNING: Info tag %s given twice for %s: the later value stands.\n",
              tag.name, s.b.record_name);
  }
  if (set_info_tag(tags, tag.name, tag.value, true) == nullptr) unable_to_add(s);
}

void set_default_info(const PairRead& s) {
  const TagText tag = split_tag(s.value);
  if (!valid_tag_name(tag.name)) {
    report_tag_name(s, tag.name, "_DEFINFO");
    return;
  }
  InfoTags& defaults = s.run.settings.default_info;
  if (tag.value.empty()) {
    remove_info_tag(defaults, tag.name);
  } else if (set_info_tag(defaults, tag.name, tag.value, false) == nullptr) {
    report_at({.at = s.place},
              refusal("ERROR: Unable to add %s:%s: %d default info tags are set already.\n"),
              s.name, s.value, kMaxInfoTags);
  }
}

}  // namespace

TagPair apply_alias_or_info_pair(RecordState& b, ScanRun& run, std::string_view name,
                                 std::string_view value, const char* place) {
  const PairRead s{b, run, name, value, place};
  FieldTable* instance = b.instance_held ? b.instance.get() : nullptr;
  switch (pair_name(name)) {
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
