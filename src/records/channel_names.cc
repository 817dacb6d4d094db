// Chunks and index of the written channel names.
#include "records/channel_names.h"

#include <cstring>
#include <functional>

#include "base/ascii.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

constexpr size_t kChunkBytes = size_t{1} << 20;

// The slot holding `name`, or the empty slot where it belongs.
size_t find_slot(const ChannelNames& names, std::string_view name) {
  const size_t mask = names.slots.size() - 1;
  for (size_t i = std::hash<std::string_view>{}(name)&mask;; i = (i + 1) & mask) {
    const ChannelNames::Slot& s = names.slots[i];
    if (s.name.empty() || same_text(s.name, name)) return i;
  }
}

void grow_index(ChannelNames& names) {
  std::vector<ChannelNames::Slot> old;
  old.swap(names.slots);
  names.slots.resize(old.empty() ? 1024 : old.size() * 2);
  for (const ChannelNames::Slot& s : old) {
    if (!s.name.empty()) names.slots[find_slot(names, s.name)] = s;
  }
}

}  // namespace

std::string_view channel_type(const ChannelNames& names, std::string_view name) {
  if (names.count == 0 || name.empty()) return {};
  const ChannelNames::Slot& s = names.slots[find_slot(names, name)];
  return s.name.empty() ? std::string_view() : record_type_name(s.type);
}

void remember_channel(ChannelNames& names, std::string_view name, std::string_view type) {
  const int type_index = record_type_index(type);
  if (type_index < 0 || name.empty() || name.size() > kChunkBytes) return;
  if ((names.count + 1) * 2 > names.slots.size()) grow_index(names);
  ChannelNames::Slot& slot = names.slots[find_slot(names, name)];
  if (!slot.name.empty()) return;
  if (names.chunks.empty() || names.chunk_used + name.size() > kChunkBytes) {
    names.chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    names.chunk_used = 0;
  }
  char* kept = names.chunks.back().get() + names.chunk_used;
  std::memcpy(kept, name.data(), name.size());
  names.chunk_used += name.size();
  slot.name = std::string_view(kept, name.size());
  slot.type = static_cast<int8_t>(type_index);
  ++names.count;
}

}  // namespace gvl2db
