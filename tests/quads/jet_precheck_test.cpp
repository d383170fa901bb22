// The reader's own check of a table's property block, walked as libmdb
// 1.0.0 walks it: every length that would send libmdb past its buffer or
// round for ever is caught, and a sound block passes.

#include "JetPrecheck.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::reader {
namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

/// One chunk: u32 length (header included unless \p length is given), u16 type, data.
Bytes chunk(std::uint32_t type, const Bytes& data, std::optional<std::uint32_t> length = std::nullopt) {
  Bytes b;
  put32(b, length.value_or(static_cast<std::uint32_t>(data.size() + 6)));
  put16(b, type);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

/// The names chunk's data: "A" and "B" as UCS-2.
Bytes names() { return {2, 0, 'A', 0, 2, 0, 'B', 0}; }

/// One value: u16 length (8 + size unless given), u8 flags, u8 type, u16 name number, u16 size, bytes.
Bytes value(unsigned type, std::uint32_t element, const Bytes& v, std::optional<std::uint32_t> length = std::nullopt) {
  Bytes b;
  put16(b, length.value_or(static_cast<std::uint32_t>(8 + v.size())));
  b.push_back(0);
  b.push_back(static_cast<unsigned char>(type));
  put16(b, element);
  put16(b, static_cast<std::uint32_t>(v.size()));
  b.insert(b.end(), v.begin(), v.end());
  return b;
}

/// A property chunk's data: u16 length, u16 0, u16 name length 0, the values.
Bytes props(const std::vector<Bytes>& values) {
  Bytes b;
  put16(b, 0);
  put16(b, 0);
  put16(b, 0);
  for (const Bytes& v : values) b.insert(b.end(), v.begin(), v.end());
  return b;
}

Bytes block(const std::vector<Bytes>& chunks) {
  Bytes b{'M', 'R', '2', 0};
  for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
  return b;
}

/// What the check found: nothing, or its finding, which is a damaged
/// property block's.
std::optional<std::string> findingOf(const Outcome<void>& checked) {
  if (checked.ok()) return std::nullopt;
  EXPECT_EQ(checked.refusal().code, RefusalCode::JetBadPropertyBlock);
  return checked.refusal().detail;
}

TEST(JetPrecheck, propertyBlocksAreWalkedAsLibmdbWalksThem) {
  const Bytes longValue = value(0x04, 0, {1, 0, 0, 0});
  const Bytes textValue = value(0x0A, 1, {'x', 0});
  struct Case {
    const char* label;
    Bytes block;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"a sound block", block({chunk(0x80, names()), chunk(0x00, props({longValue, textValue}))}), std::nullopt},
      {"a block of another kind, which libmdb refuses itself", Bytes{'X', 'Y', 'Z', 0, 0xFF, 0xFF}, std::nullopt},
      {"a value naming no known property, where libmdb stops",
       block({chunk(0x80, names()), chunk(0x00, props({value(0x04, 9, {1, 0, 0, 0}, 0)}))}), std::nullopt},
      {"a chunk of length zero", block({chunk(0x80, names(), 0)}), "a chunk runs past the end of the block"},
      {"a chunk longer than the block", block({chunk(0x80, names(), 0x1000001A)}),
       "a chunk runs past the end of the block"},
      {"a chunk header cut short", [] { Bytes b = block({chunk(0x80, names())}); b.push_back(1); b.push_back(0); return b; }(),
       "a chunk header is cut short"},
      {"a name longer than its chunk", block({chunk(0x80, Bytes{2, 0, 'A', 0, 40, 0, 'B', 0})}),
       "a property name runs past its chunk"},
      {"a value of length zero", block({chunk(0x80, names()), chunk(0x00, props({value(0x04, 0, {1, 0, 0, 0}, 0)}))}),
       "a property has a length of zero"},
      {"a long integer of two bytes at the chunk's end",
       block({chunk(0x80, names()), chunk(0x00, props({value(0x04, 0, {1, 0})}))}),
       "a property value is shorter than its type"},
  };
  for (const Case& c : cases) EXPECT_EQ(findingOf(checkPropertyBlock(c.block, 4096)), c.problem) << c.label;

  // A date is read from libmdb's page buffer at its offset in the chunk.
  const Bytes dated = block({chunk(0x80, names()), chunk(0x00, props({value(0x08, 0, Bytes(8, 0))}))});
  EXPECT_EQ(findingOf(checkPropertyBlock(dated, 4096)), std::nullopt);
  EXPECT_EQ(findingOf(checkPropertyBlock(dated, 16)),
            std::optional<std::string>("a property value lies beyond a page"));
}

}  // namespace
}  // namespace quadloc::reader
