// Throughput of the converter in MB/s of input, for each encoding and direction, over about
// 1 MB of Tamil prose mixed with Latin text and line ends (see scripts/bench-convert).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/convert/legacy_convert.h"

namespace {

namespace cv = nalvi::engine::convert;
using Bytes = std::vector<std::uint8_t>;

// One paragraph of Tamil and Latin prose with CRLF line ends; its Tamil includes KSSA, SHRI and
// two-part vowel signs, so the encoder's multi-code-point paths run as well as ASCII pass-through.
const char *const kProse =
    "வணக்கம். தமிழ் மொழியின் இலக்கியங்கள் பல நூற்றாண்டுகளாக எழுதப்பட்டு வருகின்றன; கோவில், "
    "கடல், பூக்கள், ஒளி, வெள்ளை, கௌரவம், ஔவையார், ஸ்ரீ, க்ஷேத்திரம், ஜெயம், ஹரி.\r\n"
    "The suite (version 4.0) converts old documents: 1984, 2024.\r\n";

// Appends whole paragraphs until the text reaches at least 2^20 bytes, so the size is 1 MiB
// rounded up to a paragraph boundary.
Bytes UnicodeText() {
  std::string text;
  while (text.size() < (1u << 20))
    text += kProse;
  return Bytes(text.begin(), text.end());
}

// The 8-bit input is the Unicode text converted once; the buffer is as large as the input and is
// trimmed to what was actually written, and issues are ignored.
Bytes LegacyText(int encoding) {
  const Bytes unicode = UnicodeText();
  Bytes out(unicode.size());
  const cv::Result r = cv::Utf8ToLegacy(encoding, unicode, out);
  out.resize(r.written);
  return out;
}

void ToUnicode(benchmark::State &state) {
  const int encoding = static_cast<int>(state.range(0));
  const Bytes in = LegacyText(encoding);
  // Sized by the per-byte bound so every run converts the whole input rather than stopping at a
  // full buffer.
  Bytes out(in.size() * cv::kMaxUtf8PerLegacyByte);
  for (auto _ : state) {
    const cv::Result r = cv::LegacyToUtf8(encoding, in, out);
    // DoNotOptimize keeps the result alive and ClobberMemory makes the writes to `out` count as
    // observed, so the loop cannot be dropped.
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  // Counts input bytes, so the reported rate is MB/s of input whatever the output grows to.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(in.size()));
}

void FromUnicode(benchmark::State &state) {
  const int encoding = static_cast<int>(state.range(0));
  const Bytes in = UnicodeText();
  Bytes out(in.size() * cv::kMaxLegacyPerUtf8Byte);
  for (auto _ : state) {
    const cv::Result r = cv::Utf8ToLegacy(encoding, in, out);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(in.size()));
}

// Arguments are the encoding ids 1 (TSC) to 5 (T_OLD).
BENCHMARK(ToUnicode)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
// DenseRange(1, 5) runs each encoding id from 1 to 5 once.
BENCHMARK(FromUnicode)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
