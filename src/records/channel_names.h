// The channel names written so far in one run, each with its record type.
//
// EPICS refuses a database that defines one name with two record types, so
// every written name is remembered. A run may write close to a million
// records, so names sit once each in a chunked arena (never moved, no copy
// when it grows) under an open-addressing index of 32-bit handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gvl2db {

struct ChannelNames {
  std::vector<std::unique_ptr<char[]>> chunks;  // each entry: type byte, name, zero byte
  size_t chunk_used = 0;                        // bytes used in the last chunk
  std::vector<uint64_t> slots;                  // 0 empty, else hash << 32 | (handle + 1)
  size_t count = 0;
};

// The record type `name` was written with, or nullptr when it is new.
const char* channel_type(const ChannelNames& names, const char* name);

// The same lookup in two steps, for a caller with other work to do between
// them: the first gives the name's hash and starts loading the index slot
// its search begins at (a cache miss, most of the lookup's time on a large
// run); the second, given that hash, searches.
uint32_t prefetch_channel(const ChannelNames& names, const char* name);
const char* channel_type(const ChannelNames& names, const char* name, uint32_t hash);

// Remembers `name` as written with `type` (one of the twelve record types;
// any other is not remembered). A name already present keeps its first type.
void remember_channel(ChannelNames& names, const char* name, const char* type);
// The same for a name whose hash prefetch_channel gave.
void remember_channel(ChannelNames& names, const char* name, const char* type, uint32_t hash);

}  // namespace gvl2db
