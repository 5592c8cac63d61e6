// The shared little-endian helpers: the bytes every width and sign is stored
// as, reading them back from any offset, and appending to both buffer kinds.
#include "platform/core/little_endian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kd {
namespace {

template <class Value, std::size_t Size>
void expectLittleEndianBytes(Value value, const std::array<std::uint8_t, Size>& expected) {
  static_assert(sizeof(Value) == Size);
  // One byte in front, so that the integer lies unaligned.
  std::array<std::uint8_t, Size + 1> buffer{};
  storeLe(buffer.data() + 1, value);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin() + 1)) << +value;
  EXPECT_EQ(loadLe<Value>(buffer.data() + 1), value);
}

TEST(LittleEndian, StoresEveryWidthLeastSignificantByteFirst) {
  expectLittleEndianBytes<std::uint16_t>(0x1234, std::array<std::uint8_t, 2>{0x34, 0x12});
  expectLittleEndianBytes<std::int16_t>(-2, std::array<std::uint8_t, 2>{0xFE, 0xFF});
  expectLittleEndianBytes<std::uint32_t>(0x444E4599, std::array<std::uint8_t, 4>{0x99, 0x45, 0x4E, 0x44});
  expectLittleEndianBytes<std::int32_t>(-2, std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF});
  expectLittleEndianBytes<std::int32_t>(INT32_MIN, std::array<std::uint8_t, 4>{0x00, 0x00, 0x00, 0x80});
  expectLittleEndianBytes<std::uint64_t>(0x0102030405060708,
                                         std::array<std::uint8_t, 8>{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
  expectLittleEndianBytes<std::int64_t>(-1,
                                        std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

TEST(LittleEndian, AppendsToByteVectorsAndStrings) {
  std::vector<std::uint8_t> bytes{0xAA};
  appendLe<std::uint16_t>(bytes, 0x0102);
  appendLe<std::int32_t>(bytes, -3);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xAA, 0x02, 0x01, 0xFD, 0xFF, 0xFF, 0xFF}));

  std::string text = "Ver2";
  appendLe<std::int32_t>(text, 0x41424344);
  EXPECT_EQ(text, "Ver2DCBA");
}

}  // namespace
}  // namespace kd
