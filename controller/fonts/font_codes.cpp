// Lists, for the 8-bit encodings that have fonts of their own (TSC, TAB, TAM), every code unit
// of the engine's code tables with the Unicode text it stands for, plus the ASCII characters
// the encoders pass through. The font generator reads this list, so the fonts follow the
// engine's tables without a second copy of them.
//
// Usage: nalvi_font_codes [output file]   (standard output without one)
// Output, one line per code unit:   <encoding> <code, hex> <kind> <code points, hex>...
// Lines starting with '#' are comments. Exit status 1 when the engine can emit a code unit
// that the list does not explain (the list would then be incomplete), or the file cannot be
// written.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/code_table.h"
#include "engine/tamil_text.h"

namespace {

using nalvi::engine::BuildCodeTable;
using nalvi::engine::CodeString;
using nalvi::engine::CodeTable;
using nalvi::engine::Consonant;
using nalvi::engine::EngineSharedState;
using nalvi::engine::GlyphRules;
using nalvi::engine::Sign;
using nalvi::engine::Vowel;
namespace pos = nalvi::engine::pos;

// The AU length mark follows the consonant only in the 8-bit encodings; the UNICODE table has
// no entry for it because the layouts write AU as one sign there.
constexpr char16_t kAuLengthMark = 0x0BD7;

struct Entry {
  std::uint8_t code;
  std::string kind;
  std::u16string text;
};

CodeTable TableFor(int encoding, bool extendedGlyphHost, GlyphRules *rules = nullptr) {
  EngineSharedState shared;
  nalvi::engine::SelectEncoding(shared, encoding);
  CodeTable table;
  BuildCodeTable(table, shared, extendedGlyphHost);
  if (rules != nullptr) *rules = nalvi::engine::GlyphRulesOf(shared);
  return table;
}

std::u16string ToText(const CodeString &unicodeUnits) {
  std::u16string text;
  for (std::uint8_t i = 0; i < unicodeUnits.length; ++i)
    text.push_back(static_cast<char16_t>(0x0B00 + unicodeUnits.unit[i]));
  return text;
}

// The Unicode text of a vowel sign written on its own.
std::u16string SignText(const CodeTable &uni, Sign sign) {
  const CodeString withKa = nalvi::engine::ComposeUnicode(uni, nalvi::engine::kKa, sign);
  return ToText(withKa).substr(1);
}

// Every non-zero entry of the table that the engine reads, with its meaning.
std::vector<Entry> TableEntries(int encoding) {
  GlyphRules rules;
  const CodeTable table = TableFor(encoding, true, &rules);
  const CodeTable uni = TableFor(nalvi::engine::kEncodingUnicode, false);
  std::vector<Entry> entries;
  auto add = [&](std::size_t position, const char *kind, std::u16string text) {
    const std::uint8_t code = table.at[position];
    if (code != 0) entries.push_back({code, kind, std::move(text)});
  };
  auto letter = [&](int consonant, Sign sign) {
    return ToText(nalvi::engine::ComposeUnicode(uni, static_cast<Consonant>(consonant), sign));
  };
  for (int i = 0; i < nalvi::engine::kConsonantCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    add(pos::kConsonants + n, "consonant", letter(i, Sign::None));
    // TAB writes a pulli as the consonant and a separate sign; its pulli area is never read.
    if (!rules.tab) add(pos::kWithPulli + n, "pulli", letter(i, Sign::Pulli));
    add(pos::kWithI + n, "i", letter(i, Sign::I));
    add(pos::kWithII + n, "ii", letter(i, Sign::II));
    if (i < nalvi::engine::kConsonantsWithUGlyphs) {
      add(pos::kWithU + n, "u", letter(i, Sign::U));
      add(pos::kWithUU + n, "uu", letter(i, Sign::UU));
    }
  }
  add(pos::kTtaWithI, "i", letter(nalvi::engine::kTta, Sign::I));
  add(pos::kTtaWithII, "ii", letter(nalvi::engine::kTta, Sign::II));
  add(pos::kShri, "shri", ToText(nalvi::engine::Shri(uni, true)));
  add(pos::kSeparatePulli, "sign", SignText(uni, Sign::Pulli));
  const std::pair<std::size_t, Sign> signs[] = {{pos::kSignAA, Sign::AA}, {pos::kSignI, Sign::I},
                                                {pos::kSignII, Sign::II}, {pos::kSignU, Sign::U},
                                                {pos::kSignUU, Sign::UU}, {pos::kSignE, Sign::E},
                                                {pos::kSignEE, Sign::EE}, {pos::kSignAI, Sign::AI}};
  for (const auto &[position, sign] : signs)
    add(position, "sign", SignText(uni, sign));
  add(pos::kAuLength, "sign", std::u16string(1, kAuLengthMark));
  for (int v = 0; v <= static_cast<int>(Vowel::OO); ++v) {
    add(pos::kVowels + static_cast<std::size_t>(v), "vowel",
        ToText(nalvi::engine::UnicodeVowel(uni, static_cast<Vowel>(v))));
  }
  add(pos::kAytham, "vowel", ToText(nalvi::engine::Aytham(uni, true)));
  return entries;
}

// Every code unit the engine writes for a letter, under both settings of the extended-glyph
// flag, and whatever the text encoder writes for ASCII and lone signs.
std::set<std::uint8_t> EmittedCodes(int encoding) {
  std::set<std::uint8_t> codes;
  auto take = [&](const CodeString &s) {
    for (std::uint8_t i = 0; i < s.length; ++i)
      codes.insert(s.unit[i]);
  };
  for (const bool host : {false, true}) {
    GlyphRules rules;
    const CodeTable table = TableFor(encoding, host, &rules);
    for (int c = 0; c < nalvi::engine::kConsonantCount; ++c) {
      for (int s = 0; s <= static_cast<int>(Sign::AU); ++s) {
        take(nalvi::engine::Compose(table, false, rules, static_cast<Consonant>(c),
                                    static_cast<Sign>(s)));
      }
    }
    for (int v = 0; v <= static_cast<int>(Vowel::AU); ++v)
      take(nalvi::engine::EightBitVowel(table, static_cast<Vowel>(v)));
    take(nalvi::engine::Aytham(table, false));
    take(nalvi::engine::Shri(table, false));
  }
  std::array<std::uint8_t, 4> out{};
  auto encode = [&](char16_t c) {
    const std::u16string text(1, c);
    const auto r = nalvi::engine::EncodeTamilText(text, encoding, out);
    if (r.unknown == 0)
      for (std::size_t i = 0; i < r.written; ++i)
        codes.insert(out[i]);
  };
  for (char16_t c = 0x20; c < 0x7F; ++c)
    encode(c);
  for (char16_t c = 0x0BBE; c <= 0x0BD7; ++c)
    encode(c);
  return codes;
}

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void PrintLine(std::FILE *out, const char *encodingName, const Entry &e) {
  std::fprintf(out, "%s %02X %s", encodingName, e.code, e.kind.c_str());
  for (const char16_t c : e.text)
    std::fprintf(out, " %04X", static_cast<unsigned>(c));
  std::fprintf(out, "\n");
}

} // namespace

int main(int argc, char **argv) {
  File file;
  if (argc > 1) {
    file.reset(std::fopen(argv[1], "w"));
    if (!file) {
      std::fprintf(stderr, "nalvi_font_codes: cannot write %s\n", argv[1]);
      return 1;
    }
  }
  std::FILE *out = file ? file.get() : stdout;
  struct Encoding {
    const char *name;
    int id;
  };
  const Encoding encodings[] = {{"TSC", nalvi::engine::kEncodingTsc},
                                {"TAB", nalvi::engine::kEncodingTab},
                                {"TAM", nalvi::engine::kEncodingTam}};
  std::fprintf(out, "# encoding code kind code-points\n");
  int status = 0;
  for (const Encoding &encoding : encodings) {
    std::set<std::uint8_t> listed;
    for (const Entry &e : TableEntries(encoding.id)) {
      PrintLine(out, encoding.name, e);
      listed.insert(e.code);
    }
    // Printable ASCII passes through every encoder unchanged; where a table code has the same
    // value (the monolingual TAM uses letters for glyphs), the table's meaning is listed first
    // and wins.
    for (char16_t c = 0x20; c < 0x7F; ++c) {
      const auto code = static_cast<std::uint8_t>(c);
      PrintLine(out, encoding.name, {code, "ascii", std::u16string(1, c)});
      listed.insert(code);
    }
    for (const std::uint8_t code : EmittedCodes(encoding.id)) {
      if (listed.count(code) == 0) {
        std::fprintf(stderr, "%s: code %02X is emitted but not listed\n", encoding.name, code);
        status = 1;
      }
    }
  }
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    std::fprintf(stderr, "nalvi_font_codes: write failed\n");
    status = 1;
  }
  if (status != 0 && file) {
    // No partial list is left behind for the build to take as up to date.
    file.reset();
    std::remove(argv[1]);
  }
  return status;
}
