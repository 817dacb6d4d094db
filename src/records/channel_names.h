// The channel names written so far in one run, each with its record type.
//
// EPICS refuses a database that defines one name with two record types, so
// every written name is remembered. A run may write close to a million
// records, so names sit once each in chunks that never move, under an
// open-addressing index.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gvl2db {

struct ChannelNames {
  std::vector<std::unique_ptr<char[]>> chunks;  // the names, back to back
  size_t chunk_used = 0;                        // bytes used in the last chunk
  struct Slot {
    std::string_view name;  // empty: unused
    int8_t type = -1;       // record_type_index of the type written
  };
  std::vector<Slot> slots;
  size_t count = 0;
};

// The record type `name` was written with, or empty when it is new.
std::string_view channel_type(const ChannelNames& names, std::string_view name);

// Remembers `name` as written with `type` (one of the twelve record types;
// any other is not remembered). A name already present keeps its first type.
void remember_channel(ChannelNames& names, std::string_view name, std::string_view type);

}  // namespace gvl2db
