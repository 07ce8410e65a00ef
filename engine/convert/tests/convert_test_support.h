// Helpers of the converter tests: whole-string conversions with the issues collected.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/legacy_convert.h"

namespace nalvi::engine::convert::testing {

using Bytes = std::vector<std::uint8_t>;

// Keeps every reported issue in order, so a test can compare the whole list with a vector of
// expected issues through Issue's defaulted operator==.
struct Collected : IssueSink {
  std::vector<Issue> issues;
  void Report(const Issue &issue) override { issues.push_back(issue); }
};

template <typename T> struct Converted {
  T text;
  std::vector<Issue> issues;
};

inline Converted<std::u16string> ToUnicode(int encoding, const Bytes &in) {
  Collected sink;
  // The buffer holds the most a whole conversion can need per input byte, so nothing is ever cut
  // and written equals needed; the string is then shrunk to what was written.
  std::u16string out(in.size() * kMaxUtf16PerLegacyByte, u'\0');
  const Result r = LegacyToUtf16(encoding, in, std::span(out.data(), out.size()), &sink);
  out.resize(r.written);
  return {out, sink.issues};
}

inline Converted<std::string> ToUtf8(int encoding, const Bytes &in) {
  Collected sink;
  // Sized for the worst case, as above; only the first r.written bytes are copied into the
  // returned string.
  Bytes out(in.size() * kMaxUtf8PerLegacyByte);
  const Result r = LegacyToUtf8(encoding, in, out, &sink);
  return {std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.written)),
          sink.issues};
}

inline Converted<Bytes> ToLegacy(int encoding, std::u16string_view in) {
  Collected sink;
  // Two bytes per UTF-16 unit is the header's bound, since the vowel AU is one unit in and two
  // bytes out.
  Bytes out(in.size() * kMaxLegacyPerUtf16Unit);
  const Result r = Utf16ToLegacy(encoding, in, out, &sink);
  out.resize(r.written);
  return {out, sink.issues};
}

inline Converted<Bytes> Utf8ToLegacy(int encoding, std::string_view in) {
  Collected sink;
  Bytes out(in.size() * kMaxLegacyPerUtf8Byte);
  // The call is qualified because this helper's own name hides the library function inside the
  // testing namespace.
  const Result r = convert::Utf8ToLegacy(
      encoding, std::span(reinterpret_cast<const std::uint8_t *>(in.data()), in.size()), out,
      &sink);
  out.resize(r.written);
  return {out, sink.issues};
}

// Unicode Tamil in NFC: the two-part o, oo and au signs (and the vowel au) composed.
inline std::u16string ComposeTamil(std::u16string_view text) {
  // Each incoming unit is checked only against the last unit already written; when the pair is one
  // of the four listed, the last unit is replaced by the single composed unit and the incoming one
  // is dropped. For example U+0BC6 then U+0BBE leaves only U+0BCA.
  std::u16string out;
  for (const char16_t c : text) {
    if (!out.empty()) {
      char16_t &last = out.back();
      if (last == 0x0BC6 && c == 0x0BBE) {
        last = 0x0BCA;
        continue;
      }
      if (last == 0x0BC7 && c == 0x0BBE) {
        last = 0x0BCB;
        continue;
      }
      if (last == 0x0BC6 && c == 0x0BD7) {
        last = 0x0BCC;
        continue;
      }
      if (last == 0x0B92 && c == 0x0BD7) {
        last = 0x0B94;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Issues print as "offset+length problem U+character" in test failures.
inline void PrintTo(const Issue &issue, std::ostream *os) {
  char b[48];
  // The problem prints as its enumerator number, so UndefinedByte shows as 0 and NotInEncoding as
  // 4.
  std::snprintf(b, sizeof b, "%zu+%zu problem %d U+%04X", issue.offset, issue.length,
                static_cast<int>(issue.problem), static_cast<unsigned>(issue.character));
  *os << b;
}

inline std::string Hex(const Bytes &bytes) {
  std::string out;
  // Room for two lowercase hex digits, a space and the terminator, so 0xA6 appends "a6 ".
  char b[4];
  for (const std::uint8_t x : bytes) {
    std::snprintf(b, sizeof b, "%02x ", x);
    out += b;
  }
  return out;
}

inline std::string Points(std::u16string_view text) {
  std::string out;
  // Each UTF-16 unit prints separately, so a character beyond the BMP shows as its two surrogate
  // units; "0B95 " and the terminator fit in 8.
  char b[8];
  for (const char16_t c : text) {
    std::snprintf(b, sizeof b, "%04X ", static_cast<unsigned>(c));
    out += b;
  }
  return out;
}

} // namespace nalvi::engine::convert::testing
