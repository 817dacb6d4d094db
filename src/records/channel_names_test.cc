// The written channel names: the type kept for each, the names not kept,
// and a long run of look-ups and insertions held against a plain map (names
// sharing more or less with the name before, types changing or not, the
// index growing between a look-up and the insertion it prepares, names whose
// hash tags match another's in the same probe); the read-backs held against
// the names decoded from the log.
#include "records/channel_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_type.h"

namespace gvl2db {
namespace {

TEST(ChannelNames, RemembersManyNamesWithTheirTypes) {
  ChannelNames names;
  EXPECT_TRUE(channel_type(names, "X1:ABC-A").empty());
  for (int i = 0; i < 200000; ++i) {
    remember_channel(names, std::string("X1:ABC-N").append(std::to_string(i)),
                     record_type_index(i % 2 ? "bi" : "mbboDirect"));
  }
  remember_channel(names, "X1:ABC-N7", record_type_index("ao"));   // the first type stays
  remember_channel(names, "X1:ABC-Z", record_type_index("calc"));  // not a record type: ignored
  EXPECT_EQ(names.count, 200000u);
  EXPECT_EQ(channel_type(names, "X1:ABC-N7"), "bi");
  EXPECT_EQ(channel_type(names, "X1:ABC-N199998"), "mbboDirect");
  EXPECT_TRUE(channel_type(names, "X1:ABC-N200000").empty());
  EXPECT_TRUE(channel_type(names, "X1:ABC-Z").empty());
  EXPECT_TRUE(channel_type(names, "X1:ABC-N").empty());
  // A name's length must fit its entry's one byte.
  const std::string longest(255, 'L');
  remember_channel(names, longest, record_type_index("ai"));
  remember_channel(names, longest + "L", record_type_index("ai"));
  EXPECT_EQ(channel_type(names, longest), "ai");
  EXPECT_TRUE(channel_type(names, longest + "L").empty());
}

// A name is remembered by its type's index: an index of no record type, or
// the index of a name that is none (letter case counts), is not remembered.
TEST(ChannelNames, RemembersByTypeIndex) {
  ChannelNames names;
  remember_channel(names, "X1:ABC-A", record_type_index("mbbiDirect"));
  remember_channel(names, "X1:ABC-B", record_type_index("mbbiDirect"));
  remember_channel(names, "X1:ABC-C", -1);
  remember_channel(names, "X1:ABC-D", 18);
  remember_channel(names, "X1:ABC-E", record_type_index("AO"));  // letter case counts
  remember_channel(names, "X1:ABC-F", 17);
  EXPECT_EQ(channel_type(names, "X1:ABC-A"), "mbbiDirect");
  EXPECT_EQ(channel_type(names, "X1:ABC-B"), "mbbiDirect");
  EXPECT_TRUE(channel_type(names, "X1:ABC-C").empty());
  EXPECT_TRUE(channel_type(names, "X1:ABC-D").empty());
  EXPECT_TRUE(channel_type(names, "X1:ABC-E").empty());
  EXPECT_EQ(channel_type(names, "X1:ABC-F"), "waveform");
  EXPECT_EQ(names.count, 3u);
}

TEST(ChannelNames, LooksUpOneNameAndRemembersAnother) {
  ChannelNames names;
  remember_channel(names, "K1:VAC-A", record_type_index("bo"));
  EXPECT_TRUE(channel_type(names, "K1:VAC-B").empty());
  remember_channel(names, "K1:VAC-C", record_type_index("ai"));  // not the name looked up
  remember_channel(names, "K1:VAC-B", record_type_index("ao"));
  EXPECT_EQ(channel_type(names, "K1:VAC-C"), "ai");
  EXPECT_EQ(channel_type(names, "K1:VAC-B"), "ao");
  EXPECT_EQ(channel_type(names, "K1:VAC-A"), "bo");
  EXPECT_EQ(names.count, 3u);
  // The look-up keeps the name's bytes, not its length alone.
  const std::string zeros(8, '\0');
  EXPECT_TRUE(channel_type(names, zeros).empty());
  remember_channel(names, zeros, record_type_index("bi"));
  EXPECT_EQ(channel_type(names, zeros), "bi");
  EXPECT_EQ(channel_type(names, "K1:VAC-A"), "bo");
}

// The next name: mostly the one before with another end, sometimes one
// written long before, a prefix of the one before, one that shares more than
// 63 bytes with it, or a name of its own.
std::string next_name(std::mt19937& rng, const std::string& before,
                      const std::vector<std::string>& earlier) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:-_";
  auto chars = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += kChars[rng() % (sizeof kChars - 1)];
    return s;
  };
  switch (rng() % 10) {
    case 0:
      if (!earlier.empty()) return earlier[rng() % earlier.size()];
      [[fallthrough]];
    case 1:
      return before.substr(0, before.size() - std::min<size_t>(before.size(), rng() % 3));
    case 2:
      return std::string(64 + rng() % 100, 'S') + chars(rng() % 4);
    case 3:
      return chars(1 + rng() % 20);
    default: {
      const size_t keep = before.size() - std::min<size_t>(before.size(), rng() % 4);
      const std::string s = before.substr(0, keep) + chars(rng() % 4);
      return s.size() <= 255 ? s : s.substr(0, 255);
    }
  }
}

TEST(ChannelNames, AgreesWithAPlainMap) {
  static const char* const kTypes[] = {"ai", "ai", "ai", "bo", "mbbiDirect", "waveform", "calc"};
  std::mt19937 rng(7);
  ChannelNames names;
  std::map<std::string, std::string> plain;
  std::vector<std::string> earlier;
  std::string name = "X1:ABC-A";
  const char* type = "ai";
  for (int i = 0; i < 250000; ++i) {
    name = next_name(rng, name, earlier);
    if (rng() % 8 == 0) type = kTypes[rng() % 7];
    const auto known = plain.find(name);
    const std::string expected = known != plain.end() ? known->second : "";
    // A look-up first, as a record's check does before it is written, or
    // not at all, or of another name.
    const unsigned order = rng() % 4;
    if (order == 0) {
      ASSERT_EQ(channel_type(names, name), expected) << name;
    } else if (order == 1) {
      const std::string other = next_name(rng, name, earlier);
      const auto o = plain.find(other);
      ASSERT_EQ(channel_type(names, other), o != plain.end() ? o->second : "") << other;
    }
    if (rng() % 5 != 0) {
      remember_channel(names, name, record_type_index(type));
      if (std::string_view(type) != "calc") plain.emplace(name, type);
      if (rng() % 16 == 0) earlier.push_back(name);
    }
    ASSERT_EQ(names.count, plain.size());
  }
  for (const auto& [n, t] : plain) ASSERT_EQ(channel_type(names, n), t) << n;
  ASSERT_GT(plain.size(), 100000u);
}

// Every name read back, from the read-backs or decoded anew, is the one
// remembered with that number: read at random, a few numbers back (mostly
// held), the next one, or another number of the same place.
TEST(ChannelNames, ReadBacksAgreeWithTheLog) {
  static const char* const kTypes[] = {"ai", "ai", "bo", "stringin"};
  std::mt19937 rng(11);
  ChannelNames names;
  std::vector<std::pair<std::string, std::string>> by_number;
  std::vector<std::string> earlier;
  std::string name = "K1:RF-A";
  for (int i = 0; i < 20000; ++i) {
    name = next_name(rng, name, earlier);
    const char* type = kTypes[rng() % 4];
    const size_t before = names.count;
    remember_channel(names, name, record_type_index(type));
    if (names.count > before) by_number.emplace_back(name, type);
    if (rng() % 16 == 0) earlier.push_back(name);
  }
  ASSERT_EQ(by_number.size(), names.count);
  size_t number = 0;
  for (int i = 0; i < 200000; ++i) {
    switch (rng() % 4) {
      case 0:
        number = rng() % names.count;
        break;
      case 1:
        number = number - std::min<size_t>(number, rng() % 8);
        break;
      case 2:
        number = (number + 1) % names.count;
        break;
      default:
        number = (number + ChannelNames::kReadBacks) % names.count;
    }
    LoggedName plain;
    read_logged_name(names, number, plain);
    ASSERT_EQ(plain.view(), by_number[number].first) << number;
    ASSERT_EQ(record_type_name(plain.type), by_number[number].second) << number;
    const LoggedName& kept = read_back(names, number);
    ASSERT_EQ(kept.view(), plain.view()) << number;
    ASSERT_EQ(kept.type, plain.type) << number;
  }
}

// The log starts with a chunk of 64 KiB, each next one twice as large up to
// 1 MiB, and starts a run of 16 only where its 16 longest entries (258 bytes
// each) still fit. Names of 200 bytes, each with its own first byte in its
// run and one type, log as 202 bytes each, 203 for a run's first: 3233 a
// run, so a chunk takes (bytes - 16 * 258) / 3233 + 1 runs.
TEST(ChannelNames, LogChunksStartSmallAndGrow) {
  struct Case {
    size_t names;
    size_t chunks;
  };
  const Case cases[] = {
      {1, 1},    {304, 1},  {305, 2},  {944, 2},  {945, 3},   {2224, 3},  {2225, 4},
      {4800, 4}, {4801, 5}, {9984, 5}, {9985, 6}, {15168, 6}, {15169, 7},
  };
  ChannelNames names;
  size_t count = 0;
  auto name_of = [](size_t i) {
    std::string n(1, static_cast<char>('A' + i % 16));
    n += std::to_string(i);
    n.resize(200, '-');
    return n;
  };
  for (const Case& c : cases) {
    for (; count < c.names; ++count)
      remember_channel(names, name_of(count), record_type_index("ai"));
    EXPECT_EQ(names.chunks.size(), c.chunks) << c.names << " names";
  }
  for (size_t i = 0; i < count; i += 97) EXPECT_EQ(channel_type(names, name_of(i)), "ai") << i;
}

}  // namespace
}  // namespace gvl2db
