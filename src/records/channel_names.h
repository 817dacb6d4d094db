// The channel names written so far in one run, each with its record type.
//
// EPICS refuses a database that defines one name with two record types, so
// every written name is remembered. A run may write close to a million
// records, so names sit once each in chunks that never move, under an
// open-addressing index of eight bytes a name (a run's index stays small
// enough to be looked up without a miss of the cache on most machines).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gvl2db {

struct ChannelNames {
  // Each kept name: its length (one byte), its record type index, its bytes.
  std::vector<std::unique_ptr<char[]>> chunks;
  size_t chunk_used = 0;  // bytes used in the last chunk
  struct Slot {
    uint32_t hash = 0;
    uint32_t handle = 0;  // 0: unused; else chunk << 20 | offset, plus one
  };
  std::vector<Slot> slots;
  size_t count = 0;
};

// The record type `name` was written with, or empty when it is new.
std::string_view channel_type(const ChannelNames& names, std::string_view name);

// Remembers `name` as written with `type` (one of the twelve record types;
// any other is not remembered, nor is a name of more than 255 bytes). A
// name already present keeps its first type.
void remember_channel(ChannelNames& names, std::string_view name, std::string_view type);

}  // namespace gvl2db
