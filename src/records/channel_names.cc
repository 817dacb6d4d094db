// Arena and index of the written channel names.
#include "records/channel_names.h"

#include <cstring>

namespace gvl2db {
namespace {

constexpr unsigned kChunkBits = 20;  // 1 MiB chunks; a handle is chunk << 20 | offset
constexpr size_t kChunkBytes = size_t{1} << kChunkBits;

constexpr const char* kTypes[] = {"stringout", "stringin", "ao",   "ai",         "longout",
                                  "longin",    "bo",       "bi",   "mbbo",       "mbbi",
                                  "mbboDirect", "mbbiDirect"};

uint32_t hash_name(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    h = (h ^ *p) * 16777619u;
  }
  return h;
}

const char* entry_at(const ChannelNames& names, uint32_t handle) {
  return names.chunks[handle >> kChunkBits].get() + (handle & (kChunkBytes - 1));
}

// The slot holding `name`, or the empty slot where it belongs.
size_t find_slot(const ChannelNames& names, const char* name) {
  size_t mask = names.slots.size() - 1;
  for (size_t i = hash_name(name) & mask;; i = (i + 1) & mask) {
    uint32_t s = names.slots[i];
    if (s == 0 || std::strcmp(entry_at(names, s - 1) + 1, name) == 0) return i;
  }
}

void grow_index(ChannelNames& names) {
  std::vector<uint32_t> old;
  old.swap(names.slots);
  names.slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
  for (uint32_t s : old) {
    if (s != 0) names.slots[find_slot(names, entry_at(names, s - 1) + 1)] = s;
  }
}

}  // namespace

const char* channel_type(const ChannelNames& names, const char* name) {
  if (names.count == 0) return nullptr;
  uint32_t s = names.slots[find_slot(names, name)];
  return s == 0 ? nullptr : kTypes[static_cast<unsigned char>(entry_at(names, s - 1)[0])];
}

void remember_channel(ChannelNames& names, const char* name, const char* type) {
  int type_index = -1;
  for (int i = 0; i < 12; ++i) {
    if (std::strcmp(type, kTypes[i]) == 0) type_index = i;
  }
  size_t length = std::strlen(name);
  if (type_index < 0 || length + 2 > kChunkBytes) return;
  if ((names.count + 1) * 2 > names.slots.size()) grow_index(names);
  size_t slot = find_slot(names, name);
  if (names.slots[slot] != 0) return;
  if (names.chunks.empty() || names.chunk_used + length + 2 > kChunkBytes) {
    names.chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    names.chunk_used = 0;
  }
  char* entry = names.chunks.back().get() + names.chunk_used;
  entry[0] = static_cast<char>(type_index);
  std::memcpy(entry + 1, name, length + 1);
  uint32_t handle = static_cast<uint32_t>(((names.chunks.size() - 1) << kChunkBits) | names.chunk_used);
  names.slots[slot] = handle + 1;
  names.chunk_used += length + 2;
  ++names.count;
}

}  // namespace gvl2db
