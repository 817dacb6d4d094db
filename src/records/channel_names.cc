// Chunks and index of the written channel names.
#include "records/channel_names.h"

#include <cstring>
#include <functional>

#include "base/allocation.h"
#include "base/ascii.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

constexpr unsigned kChunkBits = 20;
constexpr size_t kChunkBytes = size_t{1} << kChunkBits;

uint32_t hash_of(std::string_view name) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(name));
}

const char* entry_of(const ChannelNames& names, uint32_t handle) {
  const uint32_t h = handle - 1;
  return names.chunks[h >> kChunkBits].get() + (h & (kChunkBytes - 1));
}

std::string_view name_of(const char* entry) {
  return std::string_view(entry + 2, static_cast<unsigned char>(entry[0]));
}

// The slot holding `name`, or the empty slot where it belongs.
size_t find_slot(const ChannelNames& names, std::string_view name, uint32_t hash) {
  const size_t mask = names.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const ChannelNames::Slot& s = names.slots[i];
    if (s.handle == 0) return i;
    if (s.hash == hash && same_text(name_of(entry_of(names, s.handle)), name)) return i;
  }
}

void grow_index(ChannelNames& names) {
  std::vector<ChannelNames::Slot> old;
  old.swap(names.slots);
  names.slots.resize(old.empty() ? 1024 : old.size() * 2);
  const size_t mask = names.slots.size() - 1;
  for (const ChannelNames::Slot& s : old) {
    if (s.handle == 0) continue;
    size_t i = s.hash & mask;
    while (names.slots[i].handle != 0) i = (i + 1) & mask;
    names.slots[i] = s;
  }
}

}  // namespace

std::string_view channel_type(const ChannelNames& names, std::string_view name) {
  if (names.count == 0) return {};
  const ChannelNames::Slot& s = names.slots[find_slot(names, name, hash_of(name))];
  return s.handle == 0 ? std::string_view() : record_type_name(entry_of(names, s.handle)[1]);
}

void remember_channel(ChannelNames& names, std::string_view name, std::string_view type) {
  const int type_index = record_type_index(type);
  if (type_index < 0 || name.size() > 255) return;
  if ((names.count + 1) * 2 > names.slots.size()) grow_index(names);
  const uint32_t hash = hash_of(name);
  ChannelNames::Slot& slot = names.slots[find_slot(names, name, hash)];
  if (slot.handle != 0) return;
  if (names.chunks.empty() || names.chunk_used + name.size() + 2 > kChunkBytes) {
    std::unique_ptr<char[]> chunk = allocate_bytes(kChunkBytes);
    if (chunk == nullptr) return;  // memory ran out: the name is not remembered
    names.chunks.push_back(std::move(chunk));
    names.chunk_used = 0;
  }
  char* entry = names.chunks.back().get() + names.chunk_used;
  entry[0] = static_cast<char>(name.size());
  entry[1] = static_cast<char>(type_index);
  std::memcpy(entry + 2, name.data(), name.size());
  slot.hash = hash;
  slot.handle =
      static_cast<uint32_t>(((names.chunks.size() - 1) << kChunkBits) | names.chunk_used) + 1;
  names.chunk_used += name.size() + 2;
  ++names.count;
}

}  // namespace gvl2db
