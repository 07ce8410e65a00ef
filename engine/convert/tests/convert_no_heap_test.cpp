// The converter keeps the engine's rule: no heap. This executable counts the global
// allocations made by conversions in every direction and encoding, first use included (the
// per-encoding tables are built then), with issues reported along the way.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/convert/legacy_convert.h"
#include "engine/tests/allocation_counter.h"

namespace nalvi::engine::convert {
namespace {

struct CountingSink : IssueSink {
  int count = 0;
  void Report(const Issue &) override { ++count; }
};

TEST(ConvertNoHeap, ConversionsAllocateNothing) {
  const std::uint8_t legacy[] = {0xA6, 0xB8, 0xA1, ' ', 0x82, 0x80, 0xA1, 'A', '\r', '\n', 0xA6};
  const char utf8[] = "\xE0\xAE\x95\xE0\xAF\x8A \xE0\xAE\xB8\xE0\xAF\x8D\xE0\xAE\xB0\xE0\xAF"
                      "\x80 caf\xC3\xA9 \xFF A\r\n";
  const std::u16string_view utf16 = u"\u0B95\u0BCA \u0BB8\u0BCD\u0BB0\u0BC0 caf\u00E9 \xD800 A";
  std::array<std::uint8_t, 256> bytes{};
  std::array<char16_t, 64> wide{};
  CountingSink sink;
  test::StartCountingAllocations();
  for (int encoding = kEncodingUnicode; encoding <= kEncodingTOld + 1; ++encoding) {
    LegacyToUtf8(encoding, legacy, bytes, &sink);
    LegacyToUtf16(encoding, legacy, wide, &sink);
    Utf8ToLegacy(encoding, std::span(reinterpret_cast<const std::uint8_t *>(utf8), sizeof utf8 - 1),
                 bytes, &sink);
    Utf16ToLegacy(encoding, utf16, bytes, &sink);
    IsTamilGlyph(encoding, 0xB8);
  }
  HoldsUnicodeTamil(utf16);
  EXPECT_EQ(test::StopCountingAllocations(), 0);
  EXPECT_GT(sink.count, 0);
}

} // namespace
} // namespace nalvi::engine::convert
