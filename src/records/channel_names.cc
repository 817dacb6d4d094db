// The log and the index of the written channel names.
//
// A log entry: a head byte, the record type index unless the head says it is
// the type of the run's first name, the length of the rest unless the head
// says it is one byte, then the rest of the name's bytes. The head's low six
// bits are the length the name shares with the run's first name (at most
// 63), which itself shares nothing and has its type. So a name is read back
// from the first of its run and its own entry, the entries between skipped.
#include "records/channel_names.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/allocation.h"
#include "base/ascii.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

// The log's first chunk has 64 KiB, so that a small run (and each run of
// the fuzzer) touches no more; each next one twice the one before, up to
// 1 MiB.
constexpr size_t kFirstChunkBytes = size_t{64} << 10;
constexpr size_t kChunkBytes = size_t{1} << 20;
constexpr size_t kRunNames = 16;
constexpr size_t kMaxEntryBytes = 3 + 255;
constexpr size_t kRunsPerPage = 8192;
constexpr uint8_t kSharedMask = 63;
constexpr uint8_t kOneByteRest = 64;
constexpr uint8_t kSameType = 128;
// 1536 slots, doubled as needed: the most names an input of 16 MiB can hold,
// a little over a million, fit 1536 << 10 slots three quarters full.
constexpr size_t kFirstCapacity = 1536;
// Every slot number and name number fits 31 bits, so a slot keeps a bit of
// tag at the least.
constexpr size_t kMaxCapacity = size_t{1} << 30;

uint64_t word_at(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Eight bytes at a time, then the last few, each step a multiplication; the
// end mixes every bit into the high half (the home slot) and the low one
// (the tag).
uint64_t hash_of(std::string_view name) {
  constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15u;
  uint64_t h = name.size();
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8)
    h = std::rotl((h ^ word_at(name.data() + i)) * kMultiplier, 29);
  uint64_t tail = 0;
  for (; i < name.size(); ++i) tail = tail << 8 | static_cast<uint8_t>(name[i]);
  h = (h ^ tail) * kMultiplier;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93u;
  return h ^ (h >> 32);
}

// The most names the index takes before it grows: three quarters of its
// slots.
size_t fill_limit(const ChannelNames& names) {
  return names.capacity / 4 * 3;
}

size_t home_of(const ChannelNames& names, uint64_t hash) {
  return static_cast<size_t>(((hash >> 32) * names.capacity) >> 32);
}

uint32_t tag_of(const ChannelNames& names, uint64_t hash) {
  return static_cast<uint32_t>(hash) >> names.number_bits;
}

size_t next_slot(const ChannelNames& names, size_t i) {
  return i + 1 == names.capacity ? 0 : i + 1;
}

// Copies `n` bytes, the one byte that most entries have without a call.
void copy_bytes(char* to, const char* from, size_t n) {
  if (n == 1) {
    *to = *from;
  } else {
    std::memcpy(to, from, n);
  }
}

void copy_name(LoggedName& to, const LoggedName& from) {
  to.length = from.length;
  to.type = from.type;
  std::memcpy(to.bytes, from.bytes, from.length);
}

// Reads the entry at `p` into `name`, which holds the first name of its run
// (or no name, for that first entry), and gives where the next entry starts.
const char* read_entry(const char* p, LoggedName& name) {
  const uint8_t head = static_cast<uint8_t>(*p++);
  if ((head & kSameType) == 0) name.type = static_cast<int8_t>(*p++);
  const size_t rest = (head & kOneByteRest) != 0 ? 1 : static_cast<uint8_t>(*p++);
  const size_t shared = head & kSharedMask;
  copy_bytes(name.bytes + shared, p, rest);
  name.length = static_cast<uint8_t>(shared + rest);
  return p + rest;
}

const char* skip_entry(const char* p) {
  const uint8_t head = static_cast<uint8_t>(*p++);
  if ((head & kSameType) == 0) ++p;
  return (head & kOneByteRest) != 0 ? p + 1 : p + 1 + static_cast<uint8_t>(*p);
}

const char* run_start(const ChannelNames& names, size_t run) {
  const uint64_t at = names.run_pages[run / kRunsPerPage][run % kRunsPerPage];
  return names.chunks[at >> 32].get() + (at & 0xffffffffu);
}

// The length of the start `a` and `b` share, up to `limit`, eight bytes at a
// time.
size_t shared_length(const char* a, const char* b, size_t limit) {
  size_t n = 0;
  for (; n + 8 <= limit; n += 8) {
    const uint64_t differ = word_at(a + n) ^ word_at(b + n);
    if (differ != 0) return n + static_cast<size_t>(std::countr_zero(differ)) / 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && shared_length(a.data(), b.data(), a.size()) == a.size();
}

// Finds `name` from its home slot: the look-up gets the slot where it is, or
// the empty slot where it belongs, and its type (-1 when it is new).
void look_up(const ChannelNames& names, std::string_view name, ChannelNames::LookUp& found) {
  const uint32_t tag = tag_of(names, found.hash);
  const uint32_t number_mask = (uint32_t{1} << names.number_bits) - 1;
  size_t i = home_of(names, found.hash);
  for (;; i = next_slot(names, i)) {
    const uint32_t slot = names.slots[i];
    if (slot == 0) {
      found.name.type = -1;
      break;
    }
    if ((slot >> names.number_bits) != tag) continue;
    const LoggedName& logged = read_back(names, (slot & number_mask) - 1);
    if (same_name(logged.view(), name)) {
      found.name.type = logged.type;
      break;
    }
  }
  found.slot = i;
}

// Looks `name` up and keeps the result as the last look-up.
const ChannelNames::LookUp& look_up_kept(const ChannelNames& names, std::string_view name) {
  ChannelNames::LookUp& l = names.looked_up;
  if (l.valid && same_name(l.name.view(), name)) return l;
  l.hash = hash_of(name);
  l.name.length = static_cast<uint8_t>(name.size());
  std::memcpy(l.name.bytes, name.data(), name.size());
  look_up(names, name, l);
  l.valid = true;
  return l;
}

void put_slot(ChannelNames& names, size_t slot, uint64_t hash, size_t number) {
  names.slots[slot] =
      (tag_of(names, hash) << names.number_bits) | static_cast<uint32_t>(number + 1);
}

// Puts the name numbered `number`, which the index does not hold yet, in
// the first empty slot from its home.
void place_name(ChannelNames& names, std::string_view name, size_t number) {
  const uint64_t hash = hash_of(name);
  size_t i = home_of(names, hash);
  while (names.slots[i] != 0) i = next_slot(names, i);
  put_slot(names, i, hash, number);
}

// Puts the names of one run in their slots, read one after the other.
void place_run(ChannelNames& names, size_t run) {
  const size_t start = run * kRunNames;
  const size_t count = std::min(kRunNames, names.count - start);
  LoggedName first;
  LoggedName name;
  const char* p = read_entry(run_start(names, run), first);
  place_name(names, first.view(), start);
  copy_name(name, first);
  for (size_t k = 1; k < count; ++k) {
    const size_t shared = static_cast<uint8_t>(*p) & kSharedMask;
    p = read_entry(p, name);
    place_name(names, name.view(), start + k);
    // The bytes the entry changed, back to the first name's.
    const size_t changed = std::min<size_t>(name.length, first.length);
    if (changed > shared) copy_bytes(name.bytes + shared, first.bytes + shared, changed - shared);
  }
}

// Replaces the index by one of twice as many slots (the first: 1536),
// built from the log once the old one is gone. false, the index unchanged,
// when memory ran out or the index is as large as it goes.
bool grow_index(ChannelNames& names) {
  const size_t capacity = names.capacity == 0 ? kFirstCapacity : names.capacity * 2;
  if (capacity > kMaxCapacity) return false;
  std::unique_ptr<uint32_t[]> fresh = allocate_array<uint32_t>(capacity);
  if (fresh == nullptr) return false;
  names.slots = std::move(fresh);
  std::fill_n(names.slots.get(), capacity, 0u);
  names.capacity = capacity;
  names.number_bits = static_cast<unsigned>(std::bit_width(capacity));
  names.looked_up.valid = false;
  for (size_t run = 0; run * kRunNames < names.count; ++run) place_run(names, run);
  return true;
}

// The size of the log's chunk numbered `chunk`.
size_t chunk_bytes(size_t chunk) {
  return chunk >= 4 ? kChunkBytes : kFirstChunkBytes << chunk;
}

// Starts a run of names at the end of the log, in a chunk with room for the
// whole run. false when memory ran out.
bool start_run(ChannelNames& names) {
  const size_t run = names.count / kRunNames;
  if (run / kRunsPerPage == names.run_pages.size()) {
    std::unique_ptr<uint64_t[]> page = allocate_array<uint64_t>(kRunsPerPage);
    if (page == nullptr) return false;
    names.run_pages.push_back(std::move(page));
  }
  if (names.chunks.empty() ||
      names.chunk_used + kRunNames * kMaxEntryBytes > chunk_bytes(names.chunks.size() - 1)) {
    std::unique_ptr<char[]> chunk = allocate_bytes(chunk_bytes(names.chunks.size()));
    if (chunk == nullptr) return false;
    names.chunks.push_back(std::move(chunk));
    names.chunk_used = 0;
  }
  names.run_pages[run / kRunsPerPage][run % kRunsPerPage] =
      ((names.chunks.size() - 1) << 32) | names.chunk_used;
  names.run_first.length = 0;
  names.run_first.type = -1;
  return true;
}

// Appends `name` to the log. false when memory ran out.
bool log_name(ChannelNames& names, std::string_view name, int type) {
  const bool run_starts = names.count % kRunNames == 0;
  if (run_starts && !start_run(names)) return false;
  const LoggedName& first = names.run_first;
  const size_t shared = shared_length(first.bytes, name.data(),
                                      std::min<size_t>({first.length, name.size(), kSharedMask}));
  const size_t rest = name.size() - shared;
  char* p = names.chunks.back().get() + names.chunk_used;
  uint8_t head = static_cast<uint8_t>(shared);
  char* head_at = p++;
  if (type == first.type) {
    head |= kSameType;
  } else {
    *p++ = static_cast<char>(type);
  }
  if (rest == 1) {
    head |= kOneByteRest;
  } else {
    *p++ = static_cast<char>(rest);
  }
  *head_at = static_cast<char>(head);
  copy_bytes(p, name.data() + shared, rest);
  names.chunk_used = static_cast<size_t>(p + rest - names.chunks.back().get());
  if (run_starts) {
    names.run_first.length = static_cast<uint8_t>(name.size());
    names.run_first.type = static_cast<int8_t>(type);
    std::memcpy(names.run_first.bytes, name.data(), name.size());
  }
  return true;
}

}  // namespace

void read_logged_name(const ChannelNames& names, size_t number, LoggedName& name) {
  const char* p = read_entry(run_start(names, number / kRunNames), name);
  if (number % kRunNames == 0) return;
  for (size_t i = 1; i < number % kRunNames; ++i) p = skip_entry(p);
  read_entry(p, name);
}

const LoggedName& read_back(const ChannelNames& names, size_t number) {
  ChannelNames::ReadBack& r = names.read_backs[number % ChannelNames::kReadBacks];
  if (r.number != number + 1) {
    read_logged_name(names, number, r.name);
    r.number = static_cast<uint32_t>(number + 1);
  }
  return r.name;
}

std::string_view channel_type(const ChannelNames& names, std::string_view name) {
  if (names.count == 0 || name.size() > sizeof(LoggedName::bytes)) return {};
  const int type = look_up_kept(names, name).name.type;
  return type < 0 ? std::string_view() : record_type_name(type);
}

void remember_channel(ChannelNames& names, std::string_view name, int type_index) {
  if (record_type_name(type_index).empty() || name.size() > sizeof(LoggedName::bytes)) return;
  if (names.capacity == 0 && !grow_index(names)) return;
  const ChannelNames::LookUp* found = &look_up_kept(names, name);
  if (found->name.type >= 0) return;
  if (names.count + 1 > fill_limit(names)) {
    if (grow_index(names)) {
      found = &look_up_kept(names, name);
    } else if (names.count + 2 > names.capacity) {
      return;  // memory ran out: the name is not remembered
    }
  }
  if (!log_name(names, name, type_index)) return;
  put_slot(names, found->slot, found->hash, names.count);
  ++names.count;
  names.looked_up.name.type = static_cast<int8_t>(type_index);
}

}  // namespace gvl2db
