// The lists of aliases and info tags.
#include "fields/record_extras.h"

#include <algorithm>
#include <cstddef>

#include "base/ascii.h"

namespace gvl2db {

// Keeps a record's info tags and aliases in fixed arrays, where a count tells how many leading
// entries are valid. Setting and removing a tag both go through this linear search, which cuts the
// name as storing does, so an overlong name still finds its tag. The pointers given are places in
// the array: a removal shifts later tags down, and a kept pointer may then show another tag.
InfoTag* find_info_tag(InfoTags& tags, std::string_view name) {
  name = name.substr(0, kMaxText);
  for (int i = 0; i < tags.count; ++i) {
    if (same_text(tags.tags[i].name(), name)) return &tags.tags[i];
  }
  return nullptr;
}

InfoTag* set_info_tag(InfoTags& tags, std::string_view name, std::string_view value, bool own) {
  name = name.substr(0, kMaxText);
  InfoTag* tag = find_info_tag(tags, name);
  if (tag == nullptr) {
    if (tags.count == kMaxInfoTags) return nullptr;
    tag = &tags.tags[tags.count++];
  }
  // Joined apart from the tag, so `value` may be a slice of the tag's own old text. A 60-character
  // name leaves 40 for the value.
  char joined[kMaxText];
  const size_t value_length = std::min(value.size(), kMaxText - name.size());
  std::copy(name.begin(), name.end(), joined);
  std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(value_length),
            joined + name.size());
  copy_text(tag->text, std::string_view(joined, name.size() + value_length));
  tag->name_length = static_cast<uint8_t>(name.size());
  tag->own = own;
  return tag;
}

bool remove_info_tag(InfoTags& tags, std::string_view name) {
  InfoTag* tag = find_info_tag(tags, name);
  if (tag == nullptr) return false;
  // Removing the last tag copies an empty range.
  std::copy(tag + 1, tags.tags + tags.count, tag);
  --tags.count;
  return true;
}

void copy_info_tags(InfoTags& to, const InfoTags& from) {
  std::copy(from.tags, from.tags + from.count, to.tags);
  to.count = from.count;
  for (int i = 0; i < to.count; ++i) to.tags[i].own = false;
}

bool add_alias(RecordExtras& extras, std::string_view alias) {
  if (extras.alias_count == kMaxAliases) return false;
  copy_text(extras.aliases[extras.alias_count++], alias);
  return true;
}

}  // namespace gvl2db
