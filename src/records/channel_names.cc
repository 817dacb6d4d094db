// Arena and index of the written channel names.
#include "records/channel_names.h"

#include <cstring>

#include "records/record_checks.h"

namespace gvl2db {
namespace {

constexpr unsigned kChunkBits = 20;  // 1 MiB chunks; a handle is chunk << 20 | offset
constexpr size_t kChunkBytes = size_t{1} << kChunkBits;

uint32_t hash_name(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    h = (h ^ *p) * 16777619u;
  }
  return h;
}

// The entry of a slot: its type byte, then its name.
const char* entry_at(const ChannelNames& names, uint64_t slot) {
  uint32_t handle = static_cast<uint32_t>(slot) - 1;
  return names.chunks[handle >> kChunkBits].get() + (handle & (kChunkBytes - 1));
}

// The slot holding `name`, or the empty slot where it belongs. The hash kept
// in each slot spares most name comparisons.
size_t find_slot(const ChannelNames& names, const char* name, uint32_t hash) {
  size_t mask = names.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint64_t s = names.slots[i];
    if (s == 0) return i;
    if (static_cast<uint32_t>(s >> 32) == hash && std::strcmp(entry_at(names, s) + 1, name) == 0) {
      return i;
    }
  }
}

void grow_index(ChannelNames& names) {
  std::vector<uint64_t> old;
  old.swap(names.slots);
  names.slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
  size_t mask = names.slots.size() - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = static_cast<uint32_t>(s >> 32) & mask;
    while (names.slots[i] != 0) i = (i + 1) & mask;
    names.slots[i] = s;
  }
}

}  // namespace

const char* channel_type(const ChannelNames& names, const char* name) {
  return channel_type(names, name, hash_name(name));
}

uint32_t prefetch_channel(const ChannelNames& names, const char* name) {
  const uint32_t hash = hash_name(name);
  if (names.count != 0) __builtin_prefetch(&names.slots[hash & (names.slots.size() - 1)]);
  return hash;
}

const char* channel_type(const ChannelNames& names, const char* name, uint32_t hash) {
  if (names.count == 0) return nullptr;
  uint64_t s = names.slots[find_slot(names, name, hash)];
  return s == 0 ? nullptr : record_type_name(static_cast<unsigned char>(entry_at(names, s)[0]));
}

void remember_channel(ChannelNames& names, const char* name, const char* type) {
  remember_channel(names, name, type, hash_name(name));
}

void remember_channel(ChannelNames& names, const char* name, const char* type, uint32_t hash) {
  int type_index = record_type_index(type);
  size_t length = std::strlen(name);
  if (type_index < 0 || length + 2 > kChunkBytes) return;
  if ((names.count + 1) * 2 > names.slots.size()) grow_index(names);
  size_t slot = find_slot(names, name, hash);
  if (names.slots[slot] != 0) return;
  if (names.chunks.empty() || names.chunk_used + length + 2 > kChunkBytes) {
    names.chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    names.chunk_used = 0;
  }
  char* entry = names.chunks.back().get() + names.chunk_used;
  entry[0] = static_cast<char>(type_index);
  std::memcpy(entry + 1, name, length + 1);
  uint32_t handle =
      static_cast<uint32_t>(((names.chunks.size() - 1) << kChunkBits) | names.chunk_used);
  names.slots[slot] = static_cast<uint64_t>(hash) << 32 | (handle + 1);
  names.chunk_used += length + 2;
  ++names.count;
}

}  // namespace gvl2db
