/*
 * Converts text between the five 8-bit Tamil encodings and Unicode (UTF-8 or UTF-16) in both
 * directions, using one Codec per encoding that is derived from that encoding's code table the
 * first time any conversion runs. Decode classifies each byte through the codec's glyph array,
 * joins prefix signs, separate signs and the AU mark with their consonant, and writes code points
 * through a Utf8Writer or Utf16Writer. Encode reads code points through a Utf8Reader or
 * Utf16Reader, groups a consonant with a pulli, a sign or a two-part sign, and writes the
 * precomposed CodeString. Both count problems in Result and pass them through Reporter to an
 * optional IssueSink; output that does not fit is only counted in `needed`.
 */
#include "engine/convert/legacy_convert.h"

#include <array>

#include "engine/code_table.h"

namespace nalvi::engine::convert {
namespace {

// Code points of the Tamil block used when rebuilding letters; kNoCharacter is what readers return
// past the end, so a lookahead there never equals a real sign.
constexpr char32_t kPulli = 0x0BCD;
constexpr char32_t kSignAA = 0x0BBE;
constexpr char32_t kSignE = 0x0BC6;
constexpr char32_t kSignEE = 0x0BC7;
constexpr char32_t kSignII = 0x0BC0;
constexpr char32_t kAuLengthMark = 0x0BD7;
constexpr char32_t kVowelO = 0x0B92;
constexpr char32_t kVowelAU = 0x0B94;
constexpr char32_t kAytham = 0x0B83;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNoCharacter = 0xFFFFFFFF; // past the end of the input

// Code points of the consonants in table order; KSSA is KA, pulli, SSA.
constexpr char32_t kConsonantPoints[kConsonantCount - 1] = {
    0x0B95, 0x0B99, 0x0B9A, 0x0B9E, 0x0B9F, 0x0BA3, 0x0BA4, 0x0BA8, 0x0BAA, 0x0BAE, 0x0BAF,
    0x0BB0, 0x0BB2, 0x0BB5, 0x0BB4, 0x0BB3, 0x0BB1, 0x0BA9, 0x0BB8, 0x0BB7, 0x0B9C, 0x0BB9};
// In Vowel order, so a Vowel value indexes it; AU at index 11 is the only vowel that no 8-bit
// table position holds.
constexpr char32_t kVowelPoints[] = {0x0B85, 0x0B86, 0x0B87, 0x0B88, 0x0B89, 0x0B8A,
                                     0x0B8E, 0x0B8F, 0x0B90, 0x0B92, 0x0B93, 0x0B94};
// The sign of each Sign value (None has none).
constexpr char32_t kSignPoints[] = {0,      kPulli, 0x0BBE, 0x0BBF, 0x0BC0, 0x0BC1, 0x0BC2,
                                    0x0BC6, 0x0BC7, 0x0BC8, 0x0BCA, 0x0BCB, 0x0BCC};
// 13, one per Sign value, so a Sign cast to size_t indexes `letter`, `loneSign` and kSignPoints
// directly.
constexpr std::size_t kSignCount = std::size(kSignPoints);
// What LIPI's two extra codes stand for: the dashes at those positions of the Windows code page.
constexpr char32_t kLipiExtraPoints[] = {0x2013, 0x2014};

// Gives 0 for Sign::None; the decoder calls it only with a real sign.
constexpr char32_t SignPoint(Sign sign) {
  return kSignPoints[static_cast<std::size_t>(sign)];
}

// What one byte of 8-bit text stands for.
enum class Kind : std::uint8_t {
  // Every byte below 0x80 starts as Pass, and a claim replaces that, so an ASCII code that a table
  // uses is no longer passed through.
  Pass,      // itself (ASCII the encoding leaves free)
  Undefined, // nothing
  Consonant, // consonant `index`, with `sign` (None, Pulli, U, UU, I or II) in the same glyph
  Sign,      // a separate sign following its consonant (AA, I, II, U, UU, Pulli)
  Prefix,    // a sign written before its consonant (E, EE, AI)
  AuMark,    // the AU length mark (where it has a code of its own)
  Vowel,     // independent vowel `index`
  Aytham,
  Shri,
  Extra, // LIPI's extra codes: `index` into kLipiExtraPoints
};

// `index` is a consonant index for Consonant, a vowel index for Vowel and a kLipiExtraPoints index
// for Extra; it is unused otherwise.
struct Glyph {
  Kind kind = Kind::Undefined;
  std::uint8_t index = 0;
  Sign sign = Sign::None;
};

// Everything one 8-bit encoding needs in both directions, built from its code table.
struct Codec {
  // Indexed by byte value: the meaning of each byte when reading 8-bit text.
  std::array<Glyph, 256> glyph{};
  // Unicode to 8-bit: every consonant with every sign, the vowels, and the lone signs.
  std::array<std::array<CodeString, kSignCount>, kConsonantCount> letter{};
  // Twelve entries, AU included; EightBitVowel builds AU from O and the length mark.
  std::array<CodeString, std::size(kVowelPoints)> vowel{};
  CodeString aytham;
  CodeString shri;
  std::array<std::uint8_t, kSignCount> loneSign{}; // 0: no glyph that reads back as the sign
  // Left 0 when the mark shares LLA's code, because a lone mark written that way would read back
  // as LLA.
  std::uint8_t loneAuMark = 0;
  std::uint8_t signAA = 0;
  std::uint8_t auMark = 0;
  bool auMarkIsLla = false; // the AU length mark shares the LLA glyph's code
  std::array<std::uint8_t, std::size(kLipiExtraPoints)> extra{};
  // Written for anything that cannot be encoded; becomes 0x1A (ASCII SUB) when the encoding uses
  // '?' as a glyph.
  std::uint8_t substitute = '?';
};

// Ligature rules for conversion: where an encoding has consonant+I and consonant+II glyphs,
// they are used (TAM included, as in the word processors).
GlyphRules RulesFor(int encoding) {
  // TAM and T_OLD always get the extended-glyph ligatures here, whatever host would decide that
  // flag while typing.
  return {encoding == kEncodingTab, encoding == kEncodingLipi,
          encoding == kEncodingTam || encoding == kEncodingTOld};
}

Codec BuildCodec(int encoding) {
  const CodeTable &table = CodeTableOf(encoding);
  const auto &s = table.at;
  Codec c;
  // Bytes below 0x80 pass through unless a claim below takes them; bytes from 0x80 stay Undefined
  // unless claimed.
  for (std::size_t b = 0; b < 0x80; ++b)
    c.glyph[b].kind = Kind::Pass;

  // Earlier meanings win where an encoding gives one code two of them: consonants first, the
  // AA sign before the T_OLD I sign that shares its code.
  auto claim = [&](std::uint8_t code, Glyph g) {
    // Position value 0 means "no code", so byte 0 can never be claimed and always stays Pass.
    if (code == 0) return;
    Glyph &slot = c.glyph[code];
    // Only a free slot is taken, so the order of the claim calls below decides which meaning an
    // ambiguous code gets.
    if (slot.kind == Kind::Pass || slot.kind == Kind::Undefined) slot = g;
  };
  auto consonant = [](int i, Sign sign) {
    return Glyph{Kind::Consonant, static_cast<std::uint8_t>(i), sign};
  };
  for (int i = 0; i < kConsonantCount; ++i)
    claim(s[pos::kConsonants + static_cast<std::size_t>(i)], consonant(i, Sign::None));
  // Eleven vowels: AU has no position and decodes from O followed by the AU mark.
  for (std::size_t v = 0; v < 11; ++v)
    claim(s[pos::kVowels + v], Glyph{Kind::Vowel, static_cast<std::uint8_t>(v), Sign::None});
  claim(s[pos::kAytham], Glyph{Kind::Aytham, 0, Sign::None});
  for (int i = 0; i < kConsonantCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // TAB has no consonant-with-pulli glyphs; it writes the separate pulli claimed further down.
    if (encoding != kEncodingTab) claim(s[pos::kWithPulli + at], consonant(i, Sign::Pulli));
    // Only the first 18 consonants have U and UU positions.
    if (i < kConsonantsWithUGlyphs) {
      claim(s[pos::kWithU + at], consonant(i, Sign::U));
      claim(s[pos::kWithUU + at], consonant(i, Sign::UU));
    }
    claim(s[pos::kWithI + at], consonant(i, Sign::I));
    claim(s[pos::kWithII + at], consonant(i, Sign::II));
  }
  claim(s[pos::kTtaWithI], consonant(kTta, Sign::I));
  claim(s[pos::kTtaWithII], consonant(kTta, Sign::II));
  claim(s[pos::kShri], Glyph{Kind::Shri, 0, Sign::None});
  const std::pair<std::size_t, Sign> signs[] = {{pos::kSignAA, Sign::AA},
                                                {pos::kSignI, Sign::I},
                                                {pos::kSignII, Sign::II},
                                                {pos::kSignU, Sign::U},
                                                {pos::kSignUU, Sign::UU}};
  for (const auto &[at, sign] : signs)
    claim(s[at], Glyph{Kind::Sign, 0, sign});
  // E, EE and AI are consecutive both in Sign and at positions 130 to 132, so the offset from
  // Sign::E picks the position: AI (9) minus E (7) gives 130 + 2 = 132.
  for (const Sign sign : {Sign::E, Sign::EE, Sign::AI})
    claim(s[pos::kSignE + static_cast<std::size_t>(sign) - static_cast<std::size_t>(Sign::E)],
          Glyph{Kind::Prefix, 0, sign});
  c.auMark = s[pos::kAuLength];
  // When equal, the claim on the next line finds the slot already taken by LLA, so that byte
  // decodes as LLA and the mark is recognised only by Decode's auMarkAt lookahead.
  c.auMarkIsLla = c.auMark == s[pos::kConsonants + kLla];
  claim(c.auMark, Glyph{Kind::AuMark, 0, Sign::None});
  // LIPI reuses the separate-pulli position for its first extra code, so only the other encodings
  // get a separate pulli there.
  if (encoding == kEncodingLipi) {
    c.extra = {s[pos::kSeparatePulli], s[pos::kLipiExtra2]};
    claim(c.extra[0], Glyph{Kind::Extra, 0, Sign::None});
    claim(c.extra[1], Glyph{Kind::Extra, 1, Sign::None});
  } else {
    claim(s[pos::kSeparatePulli], Glyph{Kind::Sign, 0, Sign::Pulli});
  }
  c.signAA = s[pos::kSignAA];

  // Precomputes all 23 × 13 consonant/sign pairs through Compose in 8-bit mode, so Encode does a
  // table lookup per letter.
  const GlyphRules rules = RulesFor(encoding);
  for (int i = 0; i < kConsonantCount; ++i) {
    for (std::size_t k = 0; k < kSignCount; ++k)
      c.letter[static_cast<std::size_t>(i)][k] =
          Compose(table, false, rules, static_cast<Consonant>(i), static_cast<Sign>(k));
  }
  for (std::size_t v = 0; v < c.vowel.size(); ++v)
    c.vowel[v] = EightBitVowel(table, static_cast<Vowel>(v));
  c.aytham = Aytham(table, false);
  c.shri = Shri(table, false);
  // A sign written alone keeps its glyph only where that glyph reads back as the same sign.
  for (std::size_t k = 1; k < kSignCount; ++k) {
    // Takes the lowest byte from 0x20 up whose decode meaning is exactly this sign standing alone.
    for (std::uint32_t b = 0x20; b < 256; ++b) {
      const Glyph &g = c.glyph[b];
      if ((g.kind == Kind::Sign || g.kind == Kind::Prefix) && g.sign == static_cast<Sign>(k)) {
        c.loneSign[k] = static_cast<std::uint8_t>(b);
        break;
      }
    }
  }
  // With a separate code the lone mark writes itself; shared with LLA it stays 0 and becomes the
  // substitute.
  if (!c.auMarkIsLla) c.loneAuMark = c.auMark;
  if (c.glyph['?'].kind != Kind::Pass) c.substitute = 0x1A;
  return c;
}

// All five codecs are built together on the first call through a function-local static, whose
// initialisation C++ makes thread-safe.
const Codec &CodecFor(int encoding) {
  static const std::array<Codec, 5> codecs = {BuildCodec(kEncodingTsc), BuildCodec(kEncodingTab),
                                              BuildCodec(kEncodingTam), BuildCodec(kEncodingLipi),
                                              BuildCodec(kEncodingTOld)};
  // Ids IsLegacyEncoding rejects use TSC; the index assumes the ids run consecutively from TSC to
  // T_OLD.
  const int id = IsLegacyEncoding(encoding) ? encoding : kEncodingTsc;
  return codecs[static_cast<std::size_t>(id - kEncodingTsc)];
}

// ---- Writers --------------------------------------------------------------------------------

template <typename Unit> class Writer {
public:
  explicit Writer(std::span<Unit> out) : out_(out) {}
  // Writes only while there is room but always counts `needed`, so a short buffer yields a correct
  // prefix plus the full size for a retry.
  void Unit1(Unit u) {
    if (result_.written < out_.size()) out_[result_.written++] = u;
    ++result_.needed;
  }
  Result &result() { return result_; }

protected:
  std::span<Unit> out_;
  Result result_;
};

class Utf8Writer : public Writer<std::uint8_t> {
public:
  using Writer::Writer;
  // Standard UTF-8 encoding in one to four bytes; U+0B95 (KA) becomes E0 AE 95.
  void Put(char32_t c) {
    if (c < 0x80) {
      Unit1(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
      Unit1(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
      Unit1(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      Unit1(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
      Unit1(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      Unit1(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
      Unit1(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
      Unit1(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
      Unit1(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      Unit1(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
  }
};

class Utf16Writer : public Writer<char16_t> {
public:
  using Writer::Writer;
  void Put(char32_t c) {
    if (c < 0x10000) {
      Unit1(static_cast<char16_t>(c));
    } else {
      // Code points above U+FFFF become a surrogate pair; every Tamil code point here is in the
      // BMP and takes one unit.
      Unit1(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      Unit1(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
};

class ByteWriter : public Writer<std::uint8_t> {
public:
  using Writer::Writer;
  // Copies only the first `length` units; the terminating slot of CodeString is never written.
  void Put(const CodeString &s) {
    for (std::uint8_t i = 0; i < s.length; ++i)
      Unit1(s.unit[i]);
  }
};

// Counts every issue in the writer's Result even when no sink is given, so callers can see that
// problems occurred without collecting them.
class Reporter {
public:
  Reporter(IssueSink *sink, Result &result) : sink_(sink), result_(result) {}
  void operator()(std::size_t offset, std::size_t length, Problem problem, char32_t character) {
    ++result_.issues;
    if (sink_ != nullptr) sink_->Report({offset, length, problem, character});
  }

private:
  IssueSink *sink_;
  Result &result_;
};

// ---- 8-bit to Unicode -----------------------------------------------------------------------

template <typename Out> void PutConsonant(Out &out, std::uint8_t index) {
  // KSSA expands to three code points, mirroring how Encode recognises it.
  if (index == kKssa) {
    out.Put(kConsonantPoints[kKa]);
    out.Put(kPulli);
    out.Put(kConsonantPoints[kSsa]);
  } else {
    out.Put(kConsonantPoints[index]);
  }
}

template <typename Out>
Result Decode(int encoding, std::span<const std::uint8_t> in, Out out, IssueSink *sink) {
  const Codec &c = CodecFor(encoding);
  Reporter report(sink, out.result());
  const std::size_t n = in.size();
  // Undefined past the end, so a lookahead at the last byte never matches a sign or consonant.
  auto kindAt = [&](std::size_t k) { return k < n ? c.glyph[in[k]].kind : Kind::Undefined; };
  // The AU length mark at k, after a prefix-E letter or the vowel O. Where the mark shares the
  // LLA glyph, LLA followed by a sign of its own is the consonant, not the mark.
  auto auMarkAt = [&](std::size_t k) {
    // Needs the AU mark's own byte; a following separate sign means that byte is LLA carrying the
    // sign.
    if (k >= n || in[k] != c.auMark) return false;
    return !c.auMarkIsLla || kindAt(k + 1) != Kind::Sign;
  };

  for (std::size_t i = 0; i < n;) {
    const std::uint8_t b = in[i];
    const Glyph g = c.glyph[b];
    switch (g.kind) {
    case Kind::Pass:
      // A Pass byte is below 0x80, so it is written as the code point of the same value.
      out.Put(b);
      ++i;
      break;
    case Kind::Undefined:
      report(i, 1, Problem::UndefinedByte, b);
      out.Put(kReplacement);
      ++i;
      break;
    case Kind::Vowel:
      // O followed by the AU mark is the vowel AU, and both bytes are consumed.
      if (g.index == static_cast<std::uint8_t>(Vowel::O) && auMarkAt(i + 1)) {
        out.Put(kVowelAU);
        i += 2;
      } else {
        out.Put(kVowelPoints[g.index]);
        ++i;
      }
      break;
    case Kind::Aytham:
      out.Put(kAytham);
      ++i;
      break;
    case Kind::Shri:
      // SHRI is written as the four code points SA, pulli, RA, II.
      out.Put(kConsonantPoints[kSa]);
      out.Put(kPulli);
      out.Put(kConsonantPoints[kRa]);
      out.Put(kSignII);
      ++i;
      break;
    case Kind::Extra:
      out.Put(kLipiExtraPoints[g.index]);
      ++i;
      break;
    // A ligature glyph carries its sign; a plain consonant takes at most one following separate
    // sign, and a second sign is then read on the next pass as a lone sign.
    case Kind::Consonant:
      PutConsonant(out, g.index);
      ++i;
      if (g.sign != Sign::None) {
        out.Put(SignPoint(g.sign));
      } else if (kindAt(i) == Kind::Sign) {
        out.Put(SignPoint(c.glyph[in[i]].sign));
        ++i;
      }
      break;
    // A prefix glyph stands before its consonant on screen and needs a plain consonant right after
    // it; otherwise the sign is reported and written alone.
    case Kind::Prefix: {
      const bool plainConsonant =
          kindAt(i + 1) == Kind::Consonant && c.glyph[in[i + 1]].sign == Sign::None;
      if (!plainConsonant) {
        report(i, 1, Problem::PrefixWithoutConsonant, SignPoint(g.sign));
        out.Put(SignPoint(g.sign));
        ++i;
        break;
      }
      PutConsonant(out, c.glyph[in[i + 1]].index);
      std::size_t next = i + 2;
      Sign sign = g.sign;
      // E-prefix, KA, AA-sign becomes KA + U+0BCA (O); the AA checks come before the AU-mark
      // checks.
      if (sign == Sign::E && next < n && in[next] == c.signAA) {
        sign = Sign::O;
        ++next;
      } else if (sign == Sign::EE && next < n && in[next] == c.signAA) {
        sign = Sign::OO;
        ++next;
      } else if (sign == Sign::E && auMarkAt(next)) {
        sign = Sign::AU;
        ++next;
      } else if (sign == Sign::EE && !c.auMarkIsLla && auMarkAt(next)) {
        // Some TSCII writers (glibc's among them) put the AU sign's prefix as the EE glyph.
        sign = Sign::AU;
        ++next;
      }
      // Written in logical order: the consonant first, then the combined sign, skipping every byte
      // that was used.
      out.Put(SignPoint(sign));
      i = next;
      break;
    }
    // Reached only when no consonant before it took the sign, so it is reported as a lone sign.
    case Kind::Sign:
    case Kind::AuMark: {
      const char32_t sign = g.kind == Kind::AuMark ? kAuLengthMark : SignPoint(g.sign);
      report(i, 1, Problem::LoneSign, sign);
      out.Put(sign);
      ++i;
      break;
    }
    }
  }
  return out.result();
}

// ---- Unicode to 8-bit -----------------------------------------------------------------------

struct Decoded {
  // The defaults mean "past the end": no character and zero length.
  char32_t c = kNoCharacter;
  std::uint8_t length = 0; // input units
  bool valid = true;
};

class Utf8Reader {
public:
  explicit Utf8Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::size_t size() const { return in_.size(); }
  std::uint32_t unit(std::size_t k) const { return in_[k]; }
  Decoded At(std::size_t k) const {
    const std::size_t n = in_.size();
    if (k >= n) return {};
    const std::uint8_t b = in_[k];
    if (b < 0x80) return {b, 1, true};
    int extra;
    char32_t c;
    char32_t min;
    // C2 to DF and F0 to F4 exclude the lead bytes that can only give overlong forms or values
    // above U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      c = b & 0x1Fu;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      c = b & 0x0Fu;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      c = b & 0x07u;
      min = 0x10000;
    } else {
      // Continuation bytes and the lead bytes C0, C1 and F5 to FF are each one invalid unit.
      return {b, 1, false};
    }
    for (int j = 1; j <= extra; ++j) {
      const std::size_t at = k + static_cast<std::size_t>(j);
      // A sequence cut short is one invalid unit; its continuation bytes are judged on their own.
      if (at >= n || (in_[at] & 0xC0) != 0x80) return {b, 1, false};
      c = (c << 6) | (in_[at] & 0x3Fu);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates; E0 80 80 gives 0, below the
    // 0x800 minimum, so it is invalid.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {b, 1, false};
    return {c, static_cast<std::uint8_t>(extra + 1), true};
  }

private:
  std::span<const std::uint8_t> in_;
};

class Utf16Reader {
public:
  explicit Utf16Reader(std::u16string_view in) : in_(in) {}
  std::size_t size() const { return in_.size(); }
  Decoded At(std::size_t k) const {
    if (k >= in_.size()) return {};
    const char16_t u = in_[k];
    if (u < 0xD800 || u > 0xDFFF) return {u, 1, true};
    // A high surrogate counts only when a low surrogate follows; any other surrogate is one
    // invalid unit.
    if (u <= 0xDBFF && k + 1 < in_.size() && in_[k + 1] >= 0xDC00 && in_[k + 1] <= 0xDFFF)
      return {0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (in_[k + 1] - 0xDC00u), 2,
              true};
    return {u, 1, false};
  }

private:
  std::u16string_view in_;
};

// Built once at compile time: 64 slots for U+0B80 to U+0BBF, giving 0 to 21 or -1; KSSA never
// comes from a single code point.
int ConsonantIndexOf(char32_t c) {
  // Indexed by the low byte of U+0B80..U+0BBF.
  static constexpr auto kIndex = [] {
    std::array<std::int8_t, 0x40> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < std::size(kConsonantPoints); ++i)
      index[kConsonantPoints[i] - 0x0B80] = static_cast<std::int8_t>(i);
    return index;
  }();
  return c >= 0x0B80 && c < 0x0BC0 ? kIndex[c - 0x0B80] : -1;
}

// Pulli is tested first and the loop starts at index 2, so None's 0 never matches.
Sign SignOf(char32_t c) {
  if (c == kPulli) return Sign::Pulli;
  for (std::size_t k = 2; k < kSignCount; ++k)
    if (kSignPoints[k] == c) return static_cast<Sign>(k);
  return Sign::None;
}

int VowelIndexOf(char32_t c) {
  for (std::size_t v = 0; v < std::size(kVowelPoints); ++v)
    if (kVowelPoints[v] == c) return static_cast<int>(v);
  return -1;
}

template <typename Reader>
Result Encode(int encoding, const Reader &in, ByteWriter out, IssueSink *sink) {
  const Codec &c = CodecFor(encoding);
  Reporter report(sink, out.result());
  const std::size_t n = in.size();
  // Each step consumes a whole character or a whole recognised group, so `k` always lands on a
  // unit boundary.
  for (std::size_t k = 0; k < n;) {
    const Decoded d = in.At(k);
    // Each invalid unit becomes one substitute byte and one issue covering exactly that unit.
    if (!d.valid) {
      report(k, d.length, Problem::InvalidUnicode, d.c);
      out.Unit1(c.substitute);
      k += d.length;
      continue;
    }
    const char32_t ch = d.c;
    // ASCII passes only where the encoding leaves that code free; otherwise it is reported and
    // substituted.
    if (ch < 0x80) {
      if (c.glyph[ch].kind == Kind::Pass) {
        out.Unit1(static_cast<std::uint8_t>(ch));
      } else {
        report(k, d.length, Problem::NotInEncoding, ch);
        out.Unit1(c.substitute);
      }
      ++k;
      continue;
    }
    // ZWNJ and ZWJ are dropped without an issue.
    if (ch == 0x200C || ch == 0x200D) { // joiners carry no glyph of their own
      k += d.length;
      continue;
    }
    const int consonant = ConsonantIndexOf(ch);
    if (consonant >= 0) {
      std::size_t next = k + d.length;
      int letter = consonant;
      const Decoded second = in.At(next);
      // KA + pulli + SSA becomes KSSA, and SA + pulli + RA + II becomes SHRI; in any other case
      // `next` is unchanged and the pulli is read below as the consonant's sign.
      if (second.c == kPulli && (consonant == kKa || consonant == kSa)) {
        const Decoded third = in.At(next + second.length);
        const std::size_t afterThird = next + second.length + third.length;
        if (consonant == kKa && third.c == kConsonantPoints[kSsa]) {
          letter = kKssa; // KA, pulli, SSA is one letter
          next = afterThird;
        } else if (consonant == kSa && third.c == kConsonantPoints[kRa]) {
          const Decoded fourth = in.At(afterThird);
          if (fourth.c == kSignII) {
            out.Put(c.shri);
            k = afterThird + fourth.length;
            continue;
          }
        }
      }
      const Decoded signAt = in.At(next);
      Sign sign = SignOf(signAt.c);
      if (sign != Sign::None) {
        next += signAt.length;
        // O, OO and AU may also be written as two signs.
        const Decoded more = in.At(next);
        // E + AA reads as O, EE + AA as OO and E + AU mark as AU, matching the pairs Decode
        // accepts.
        if (sign == Sign::E && more.c == kSignAA) {
          sign = Sign::O;
          next += more.length;
        } else if (sign == Sign::EE && more.c == kSignAA) {
          sign = Sign::OO;
          next += more.length;
        } else if (sign == Sign::E && more.c == kAuLengthMark) {
          sign = Sign::AU;
          next += more.length;
        }
      }
      // Sign::None selects the plain consonant.
      out.Put(c.letter[static_cast<std::size_t>(letter)][static_cast<std::size_t>(sign)]);
      k = next;
      continue;
    }
    // O followed by the AU length mark is the vowel AU, and both are consumed.
    if (const int vowel = VowelIndexOf(ch); vowel >= 0) {
      std::size_t next = k + d.length;
      int v = vowel;
      if (ch == kVowelO) {
        const Decoded mark = in.At(next);
        if (mark.c == kAuLengthMark) {
          v = static_cast<int>(Vowel::AU);
          next += mark.length;
        }
      }
      out.Put(c.vowel[static_cast<std::size_t>(v)]);
      k = next;
      continue;
    }
    if (ch == kAytham) {
      out.Put(c.aytham);
      k += d.length;
      continue;
    }
    // A sign or AU mark that no consonant took is reported and written with its lone glyph, or the
    // substitute when it has none.
    const Sign sign = SignOf(ch);
    if (sign != Sign::None || ch == kAuLengthMark) {
      report(k, d.length, Problem::LoneSign, ch);
      const std::uint8_t glyph =
          ch == kAuLengthMark ? c.loneAuMark : c.loneSign[static_cast<std::size_t>(sign)];
      out.Unit1(glyph != 0 ? glyph : c.substitute);
      k += d.length;
      continue;
    }
    bool extra = false;
    // Extra codes are set only for LIPI, so in the other encodings the dashes fall through to
    // NotInEncoding.
    for (std::size_t e = 0; e < c.extra.size(); ++e) {
      if (c.extra[e] != 0 && kLipiExtraPoints[e] == ch) {
        out.Unit1(c.extra[e]);
        extra = true;
      }
    }
    if (!extra) {
      report(k, d.length, Problem::NotInEncoding, ch);
      out.Unit1(c.substitute);
    }
    k += d.length;
  }
  return out.result();
}

} // namespace

const char *ProblemText(Problem problem) {
  switch (problem) {
  case Problem::UndefinedByte: return "byte not defined in this encoding";
  case Problem::PrefixWithoutConsonant: return "vowel sign before no consonant";
  case Problem::LoneSign: return "vowel sign or pulli without a consonant";
  case Problem::InvalidUnicode: return "invalid Unicode text";
  case Problem::NotInEncoding: return "character not in this encoding";
  }
  return "conversion problem";
}

// Each public entry point builds a writer over `out` and returns its Result with written, needed
// and issue counts.
Result LegacyToUtf8(int encoding, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    IssueSink *issues) {
  return Decode(encoding, in, Utf8Writer(out), issues);
}

Result LegacyToUtf16(int encoding, std::span<const std::uint8_t> in, std::span<char16_t> out,
                     IssueSink *issues) {
  return Decode(encoding, in, Utf16Writer(out), issues);
}

Result Utf8ToLegacy(int encoding, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    IssueSink *issues) {
  return Encode(encoding, Utf8Reader(in), ByteWriter(out), issues);
}

Result Utf16ToLegacy(int encoding, std::u16string_view in, std::span<std::uint8_t> out,
                     IssueSink *issues) {
  return Encode(encoding, Utf16Reader(in), ByteWriter(out), issues);
}

// True as soon as one UTF-16 unit lies in the Tamil block U+0B80 to U+0BFF.
bool HoldsUnicodeTamil(std::u16string_view text) {
  for (const char16_t u : text)
    if (u >= 0x0B80 && u <= 0x0BFF) return true;
  return false;
}

// True only for bytes the codec claimed; ASCII left free and unclaimed high bytes both give false.
bool IsTamilGlyph(int encoding, std::uint8_t byte) {
  const Kind kind = CodecFor(encoding).glyph[byte].kind;
  return kind != Kind::Pass && kind != Kind::Undefined;
}

} // namespace nalvi::engine::convert
