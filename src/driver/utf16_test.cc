// UTF-16 conversion: each input converted whole, in two chunks split at
// every byte, and byte by byte, must give the same text or the same fault.
#include "driver/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gvl2db {
namespace {

// Runs the UTF-16 decoder over small inputs and compares the UTF-8 text and the fault offset.
// convert() takes the byte order from the mark, feeds the chunks to one decoder that carries its
// state between them, and lets finish_utf16() decide whether the text stands. The table test
// builds the cuts; the other tests call the mark detection, and a decoder that has met a fault,
// directly.
struct Converted {
  std::string text;
  long long error_offset = -1;
};

// Converts `input` (mark included) in chunks that end at `cuts`.
Converted convert(const std::string& input, const std::vector<size_t>& cuts) {
  Utf16Decoder d = start_utf16(utf16_order(input.data(), input.size()));
  Converted c;
  // The mark is not converted, but offsets count it: in ff fe 41 the odd byte is reported at 2.
  size_t from = 2;
  std::vector<size_t> ends = cuts;
  ends.push_back(input.size());
  for (size_t to : ends) {
    // A cut at 2 is not skipped: it gives an empty first chunk, which must change nothing.
    if (to < from) continue;
    std::string out(utf8_room(to - from), '?');
    size_t n = utf16_to_utf8(d, input.data() + from, to - from, out.data());
    EXPECT_LE(n, utf8_room(to - from));
    c.text.append(out, 0, n);
    from = to;
  }
  // Half a unit or a high surrogate still waiting becomes a fault only here, when no more input
  // can complete it. Text converted before a fault is dropped, so failing cases expect "".
  if (!finish_utf16(d)) {
    c.error_offset = d.error_offset;
    c.text.clear();
  }
  return c;
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Utf16, FindsTheByteOrderMark) {
  EXPECT_EQ(utf16_order("\xff\xfe", 2), Utf16Order::kLittleEndian);
  // Split in two because a hex escape would take the A as a further digit.
  EXPECT_EQ(utf16_order("\xfe\xff"
                        "A",
                        3),
            Utf16Order::kBigEndian);
  EXPECT_EQ(utf16_order("\xff", 1), Utf16Order::kNone);
  EXPECT_EQ(utf16_order("\xef\xbb\xbf", 3), Utf16Order::kNone);  // UTF-8's mark
  EXPECT_EQ(utf16_order("\xfe\xfe", 2), Utf16Order::kNone);
  EXPECT_EQ(utf16_order("", 0), Utf16Order::kNone);
}

TEST(Utf16, ConvertsInAnyChunksOrRefusesAtTheFirstBadUnit) {
  struct Case {
    const char* what;
    std::string input;
    std::string text;  // when valid
    long long error_offset;
  };
  // In "pair LE", 3d d8 00 de is D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired
  // high surrogate is reported at its own offset, not at the unit after it: 4 in "high before
  // text".
  const Case cases[] = {
      {"mark only", bytes({0xff, 0xfe}), "", -1},
      {"ascii LE", bytes({0xff, 0xfe, 'A', 0, ';', 0, '\n', 0}), "A;\n", -1},
      {"ascii BE", bytes({0xfe, 0xff, 0, 'A', 0, ';', 0, '\n'}), "A;\n", -1},
      {"two bytes", bytes({0xff, 0xfe, 0xb0, 0x00, 0xe9, 0x00}), "\xc2\xb0\xc3\xa9", -1},
      {"three bytes", bytes({0xfe, 0xff, 0x20, 0xac, 0x07, 0xff}), "\xe2\x82\xac\xdf\xbf", -1},
      {"pair LE", bytes({0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde, 'x', 0}), "\xf0\x9f\x98\x80x", -1},
      {"pair BE", bytes({0xfe, 0xff, 0xdb, 0xff, 0xdf, 0xff}), "\xf4\x8f\xbf\xbf", -1},
      // U+007F U+0080 U+07FF U+0800 U+FFFF U+10000: the first and last of each length.
      {"length bounds",
       bytes({0xfe, 0xff, 0x00, 0x7f, 0x00, 0x80, 0x07, 0xff, 0x08, 0x00, 0xff, 0xff, 0xd8, 0x00,
              0xdc, 0x00}),
       "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80", -1},
      {"zero unit", bytes({0xff, 0xfe, 'a', 0, 0, 0, 'b', 0}), std::string("a\0b", 3), -1},
      {"second mark kept", bytes({0xff, 0xfe, 0xff, 0xfe}), "\xef\xbb\xbf", -1},
      {"last below surrogates", bytes({0xff, 0xfe, 0xff, 0xd7}), "\xed\x9f\xbf", -1},
      {"first above surrogates", bytes({0xff, 0xfe, 0x00, 0xe0}), "\xee\x80\x80", -1},
      {"odd final byte", bytes({0xff, 0xfe, 'A', 0, 'B'}), "", 4},
      {"odd after the mark", bytes({0xff, 0xfe, 'A'}), "", 2},
      {"lone low", bytes({0xff, 0xfe, 'A', 0, 0x00, 0xdc, 'B', 0}), "", 4},
      {"high before text", bytes({0xff, 0xfe, 'A', 0, 0x3d, 0xd8, 'B', 0}), "", 4},
      {"high before high", bytes({0xfe, 0xff, 0xd8, 0x3d, 0xd8, 0x3d, 0xde, 0x00}), "", 2},
      {"high at the end", bytes({0xff, 0xfe, 'A', 0, 0xff, 0xdb}), "", 4},
      {"high, then an odd byte", bytes({0xff, 0xfe, 0x3d, 0xd8, 0x00}), "", 2},
      {"bad unit before an odd end", bytes({0xff, 0xfe, 0x00, 0xdc, 'A'}), "", 2},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<size_t>> splits = {{}};
    // An odd cut divides a unit; in "pair LE" the cut at 4 parts the surrogates.
    for (size_t at = 2; at < c.input.size(); ++at) splits.push_back({at});
    std::vector<size_t> every;
    // From 3, so that the first chunk holds one byte and is not empty.
    for (size_t at = 3; at < c.input.size(); ++at) every.push_back(at);
    splits.push_back(every);
    for (const auto& cuts : splits) {
      Converted got = convert(c.input, cuts);
      EXPECT_EQ(got.error_offset, c.error_offset) << c.what << ", cuts " << cuts.size();
      EXPECT_EQ(got.text, c.text) << c.what << ", cuts " << cuts.size();
    }
  }
}

TEST(Utf16, StopsConvertingAfterAFault) {
  Utf16Decoder d = start_utf16(Utf16Order::kLittleEndian);
  char out[16];
  EXPECT_EQ(utf16_to_utf8(d, "\x00\xdc", 2, out), 0u);
  EXPECT_EQ(d.error_offset, 2);
  // A valid unit, yet nothing is written: the fault lasts, and the first offset is kept.
  EXPECT_EQ(utf16_to_utf8(d, "A\0", 2, out), 0u);
  EXPECT_EQ(finish_utf16(d), 0);
  EXPECT_EQ(d.error_offset, 2);
}

}  // namespace
}  // namespace gvl2db
