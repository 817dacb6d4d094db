// The aliases and info tags of one record: the alias("NAME") and
// info(NAME,"VALUE") lines that the writer puts after its fields, for the
// services of an IOC (old names, autosave, archivers, pvAccess groups).
//
// Both lists keep their texts as copies (each at most 100 characters, name
// and value of a tag together), and each holds at most 100 entries. Aliases
// stand in the order given, repeats included: the writer judges them. Info
// tags stand once per name, in the order each name was first set; setting a
// name again replaces its value in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_text.h"

namespace gvl2db {

inline constexpr int kMaxAliases = 100;
inline constexpr int kMaxInfoTags = 100;

struct InfoTag {
  BoundedText text;  // the name, then the value
  uint8_t name_length = 0;
  bool own = false;  // set by the record's own pair, not taken from a default
  std::string_view name() const { return text.view().substr(0, name_length); }
  std::string_view value() const { return text.view().substr(name_length); }
};

struct InfoTags {
  int count = 0;
  InfoTag tags[kMaxInfoTags];
};

struct RecordExtras {
  int alias_count = 0;
  BoundedText aliases[kMaxAliases];
  InfoTags info;
};

// The tag of that name (letter case counts), or none.
InfoTag* find_info_tag(InfoTags& tags, std::string_view name);

// Sets tag `name` (cut to 100 characters) to `value` (cut to what is left of
// the 100), in its place or after the others. Gives the tag, or nullptr when
// the name is new and 100 tags are set.
InfoTag* set_info_tag(InfoTags& tags, std::string_view name, std::string_view value, bool own);

// Removes tag `name`, the others keeping their order. Gives whether it was set.
bool remove_info_tag(InfoTags& tags, std::string_view name);

// Makes `to` a copy of `from` (its tags taken as defaults, not own).
void copy_info_tags(InfoTags& to, const InfoTags& from);

// Adds an alias after the others; gives false when 100 are set.
bool add_alias(RecordExtras& extras, std::string_view alias);

inline void clear_extras(RecordExtras& extras) {
  extras.alias_count = 0;
  extras.info.count = 0;
}

inline bool has_extras(const RecordExtras& extras) {
  return extras.alias_count != 0 || extras.info.count != 0;
}

}  // namespace gvl2db
