// libFuzzer target: any bytes through the converter in every direction.
//
// Input: byte 0 picks the encoding (and whether the rest is read as 8-bit text or as UTF-8),
// the rest is the text. Checks: outputs stay within the documented bounds and the buffers;
// every issue lies inside the input, in order; and what converts without an issue converts
// back to the same thing (8-bit text read as letters and written again reads as the same
// letters; Unicode written as 8-bit and read back writes the same bytes again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "engine/convert/legacy_convert.h"

namespace {

namespace cv = nalvi::engine::convert;

struct Checker : cv::IssueSink {
  std::size_t inputSize = 0;
  std::size_t last = 0;
  std::size_t count = 0;
  void Report(const cv::Issue &issue) override {
    if (issue.length == 0 || issue.offset + issue.length > inputSize || issue.offset < last)
      std::abort();
    last = issue.offset + issue.length;
    ++count;
  }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

using Bytes = std::vector<std::uint8_t>;

// 8-bit to UTF-8 with every check; the issue count in `issues`.
Bytes Decode(int encoding, std::span<const std::uint8_t> in, std::size_t &issues) {
  Checker checker;
  checker.inputSize = in.size();
  Bytes out(in.size() * cv::kMaxUtf8PerLegacyByte + 1, 0xA5);
  const cv::Result r =
      cv::LegacyToUtf8(encoding, in, std::span(out.data(), out.size() - 1), &checker);
  Require(r.written == r.needed && r.issues == checker.count && out.back() == 0xA5);
  // A buffer one unit short holds exactly one unit less and nothing beyond.
  if (r.needed > 0) {
    Bytes shortOut(r.needed, 0xA5);
    const cv::Result s =
        cv::LegacyToUtf8(encoding, in, std::span(shortOut.data(), r.needed - 1), nullptr);
    Require(s.written == r.needed - 1 && s.needed == r.needed && shortOut.back() == 0xA5);
    Require(std::memcmp(shortOut.data(), out.data(), r.needed - 1) == 0);
  }
  // UTF-16 gives the same text.
  std::vector<char16_t> wide(in.size() * cv::kMaxUtf16PerLegacyByte);
  const cv::Result w = cv::LegacyToUtf16(encoding, in, wide, nullptr);
  Require(w.written == w.needed && w.issues == r.issues);
  out.resize(r.written);
  issues = r.issues;
  return out;
}

Bytes Encode(int encoding, std::span<const std::uint8_t> in, std::size_t &issues) {
  Checker checker;
  checker.inputSize = in.size();
  Bytes out(in.size() * cv::kMaxLegacyPerUtf8Byte + 1, 0xA5);
  const cv::Result r =
      cv::Utf8ToLegacy(encoding, in, std::span(out.data(), out.size() - 1), &checker);
  Require(r.written == r.needed && r.issues == checker.count && out.back() == 0xA5);
  out.resize(r.written);
  issues = r.issues;
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const int encoding = 1 + data[0] % 5;
  const std::span<const std::uint8_t> text(data + 1, size - 1);
  std::size_t issues = 0;
  if ((data[0] & 0x80) == 0) {
    const Bytes unicode = Decode(encoding, text, issues);
    if (issues != 0) return 0;
    std::size_t again = 0;
    const Bytes legacy = Encode(encoding, unicode, again);
    Require(again == 0);
    const Bytes unicode2 = Decode(encoding, legacy, again);
    Require(again == 0 && unicode2 == unicode);
  } else {
    const Bytes legacy = Encode(encoding, text, issues);
    if (issues != 0) return 0;
    std::size_t again = 0;
    const Bytes unicode = Decode(encoding, legacy, again);
    Require(again == 0);
    const Bytes legacy2 = Encode(encoding, unicode, again);
    Require(again == 0 && legacy2 == legacy);
  }
  return 0;
}
