// The channel names written so far in one run, each with its record type.
//
// EPICS refuses a database that defines one name with two record types, so
// every written name is remembered, a million of them or more from one
// input of 16 MiB, in a few bytes a name:
//   - the log holds the names in the order remembered, in chunks that never
//     move (the first of 64 KiB, each next one twice as large up to 1 MiB),
//     in runs of 16: the first name of a run whole, each other one as
//     the length it shares with that first name and the bytes after (names
//     written one after the other mostly differ at their end).
//   - the index, open addressing with linear probing, holds a name's number
//     in the log and some bits of its hash in a slot of four bytes. It
//     doubles and is built anew from the log once the old one is gone, so
//     the two are never held at once. (Slots of eight bytes, the hash's high
//     half beside the number, would spare reading the log again, but hold
//     12 MiB at the million names of a 16 MiB input, and 18 MiB while one
//     grows: over the 16 MiB beyond its input that such a run may take.)
// A look-up keeps what it found, or the empty slot where the name belongs:
// remembering that name right after (a record is checked, then written)
// takes no second look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gvl2db {

// One name read from or written to the log, with its record type index.
struct LoggedName {
  uint8_t length = 0;
  int8_t type = -1;
  char bytes[255];
  std::string_view view() const { return std::string_view(bytes, length); }
};

struct ChannelNames {
  // The log.
  std::vector<std::unique_ptr<char[]>> chunks;
  size_t chunk_used = 0;  // bytes used in the last chunk
  // Where each run of 16 names starts (chunk << 32 | offset), in pages that
  // never move.
  std::vector<std::unique_ptr<uint64_t[]>> run_pages;
  LoggedName run_first;  // the first name of the last run
  // The index: a slot is 0 (unused) or the hash's tag above the name's number
  // in the log plus one, which takes the low `number_bits` bits.
  std::unique_ptr<uint32_t[]> slots;
  size_t capacity = 0;
  unsigned number_bits = 0;
  size_t count = 0;
  // The last look-up: the name, and the slot where it is (its type then set)
  // or belongs. A look-up sets it, remembering its name gives it the type,
  // and a new index makes it stale.
  struct LookUp {
    bool valid = false;
    size_t slot = 0;
    uint64_t hash = 0;
    LoggedName name;
  };
  mutable LookUp looked_up;
  // The names last read back from the log, each at the place its number
  // gives: a name written again is compared without its run being read
  // anew (what a number names never changes).
  static constexpr size_t kReadBacks = 64;
  struct ReadBack {
    uint32_t number = 0;  // the name's number plus one; 0: none
    LoggedName name;
  };
  mutable ReadBack read_backs[kReadBacks];
};

// The record type `name` was written with, or empty when it is new.
std::string_view channel_type(const ChannelNames& names, std::string_view name);

// Remembers `name` as written with the record type of index `type_index`
// (record_type_index; -1 or any other index is not remembered, nor is a name
// of more than 255 bytes). A name already present keeps its first type.
void remember_channel(ChannelNames& names, std::string_view name, int type_index);

// The name numbered `number` (below `names.count`) and its type, decoded from
// its run in the log: the plain way, which `read_back` spares when it can.
void read_logged_name(const ChannelNames& names, size_t number, LoggedName& name);

// The same name from the read-backs, decoded into them when they do not
// hold it; what a look-up compares with. Valid until the next read-back.
const LoggedName& read_back(const ChannelNames& names, size_t number);

}  // namespace gvl2db
