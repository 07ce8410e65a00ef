// The generated fonts as Windows sees them: each face is found by its name, the 8-bit faces
// are ANSI fonts that turn every code unit the engine can emit into a glyph, and their glyphs
// are the letters of the Unicode font.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the executable's folder with its trailing backslash, for example "C:\run\t.exe" gives
// "C:\run\". With no backslash at all, find_last_of returns npos, npos + 1 wraps to 0, and the
// result is empty.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Adds a font file for this process only, and removes it again.
class PrivateFont {
public:
  explicit PrivateFont(std::string path) : path_(std::move(path)) {
    // FR_PRIVATE keeps the font visible to this process only. The return value counts the fonts
    // added, and 0 means failure.
    added_ = AddFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr);
  }
  ~PrivateFont() {
    // Removes only what was actually added, so a failed load does not call RemoveFontResourceExA.
    if (added_ > 0) RemoveFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr);
  }
  // Not copyable, since two copies would both remove the same font resource.
  PrivateFont(const PrivateFont &) = delete;
  PrivateFont &operator=(const PrivateFont &) = delete;
  int added() const { return added_; }

private:
  std::string path_;
  int added_ = 0;
};

struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using Dc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A memory device context with one font selected (the original font is restored on exit).
class FontDc {
public:
  FontDc(const char *face, BYTE charset)
      : dc_(CreateCompatibleDC(nullptr)),
        font_(CreateFontA(-48, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face)) {
    // The previous font is kept so the destructor can select it back. The body runs before the
    // members are destroyed, font_ before dc_, so the font is deselected before it is deleted.
    old_ = SelectObject(dc_.get(), font_.get());
  }
  ~FontDc() { SelectObject(dc_.get(), old_); }
  FontDc(const FontDc &) = delete;
  FontDc &operator=(const FontDc &) = delete;
  HDC get() const { return dc_.get(); }

  // Reports the face GDI actually selected. If the requested face is missing, GDI substitutes
  // another font and this name differs from the one asked for.
  std::string Face() const {
    char face[LF_FACESIZE] = {};
    GetTextFaceA(get(), LF_FACESIZE, face);
    return face;
  }
  TEXTMETRICA Metrics() const {
    TEXTMETRICA tm{};
    GetTextMetricsA(get(), &tm);
    return tm;
  }

private:
  Dc dc_;
  Font font_;
  HGDIOBJ old_ = nullptr;
};

// The unhinted grey bitmap of one character, with its metrics, for comparing two fonts.
struct GlyphImage {
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> pixels;
  // Compares size, origin, advance and every grey byte. EXPECT_EQ relies on it, and PrintTo below
  // describes an image when a comparison fails.
  bool operator==(const GlyphImage &o) const {
    return metrics.gmBlackBoxX == o.metrics.gmBlackBoxX &&
           metrics.gmBlackBoxY == o.metrics.gmBlackBoxY &&
           metrics.gmptGlyphOrigin.x == o.metrics.gmptGlyphOrigin.x &&
           metrics.gmptGlyphOrigin.y == o.metrics.gmptGlyphOrigin.y &&
           metrics.gmCellIncX == o.metrics.gmCellIncX && pixels == o.pixels;
  }
};

void PrintTo(const GlyphImage &image, std::ostream *os) {
  *os << image.metrics.gmBlackBoxX << "x" << image.metrics.gmBlackBoxY << " at ("
      << image.metrics.gmptGlyphOrigin.x << "," << image.metrics.gmptGlyphOrigin.y << "), advance "
      << image.metrics.gmCellIncX << ", " << image.pixels.size() << " bytes";
}

GlyphImage ImageOf(const FontDc &dc, UINT character, bool wide) {
  // An identity transform: each FIXED value is {fract, value}, so {0, 1} is 1.0 on the diagonal.
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const UINT format = GGO_GRAY8_BITMAP | GGO_UNHINTED;
  GlyphImage image;
  // Called first with a zero-size null buffer, GetGlyphOutline returns the byte count the bitmap
  // needs; the second call fills it.
  const DWORD size =
      wide ? GetGlyphOutlineW(dc.get(), character, format, &image.metrics, 0, nullptr, &identity)
           : GetGlyphOutlineA(dc.get(), character, format, &image.metrics, 0, nullptr, &identity);
  // Both errors and glyphs with no bitmap (size 0) leave pixels empty, which Inked treats as
  // blank.
  if (size == GDI_ERROR || size == 0) return image;
  image.pixels.resize(size);
  if (wide) {
    GetGlyphOutlineW(dc.get(), character, format, &image.metrics, size, image.pixels.data(),
                     &identity);
  } else {
    GetGlyphOutlineA(dc.get(), character, format, &image.metrics, size, image.pixels.data(),
                     &identity);
  }
  return image;
}

// A glyph is inked when any grey byte is non-zero.
bool Inked(const GlyphImage &image) {
  for (const std::uint8_t p : image.pixels)
    if (p != 0) return true;
  return false;
}

struct Face {
  const char *name;
  const char *file;
  const char *encoding; // code list of the 8-bit faces; nullptr for the Unicode face
};
// The tests pair these entries with fonts_ by index, so this order must match the order of loading
// in SetUpTestSuite.
constexpr Face kFaces[] = {{"TSCNalvi", "TSCNalvi.TTF", "TSC"},
                           {"TSCFixNalvi", "TSCNlvFx.TTF", "TSC"},
                           {"TABNalvi2", "TABNLVV2.TTF", "TAB"},
                           {"TAMNalvi2", "TAMNLVV2.TTF", "TAM"},
                           {"UNINalvi", "UNINalvi.TTF", nullptr}};

class GeneratedFontsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Loads every font once for the whole suite, from the "fonts" folder beside the test
    // executable.
    for (const Face &face : kFaces)
      fonts_.push_back(std::make_unique<PrivateFont>(ProgramFolder() + "fonts\\" + face.file));
  }
  static void TearDownTestSuite() { fonts_.clear(); }
  static std::vector<std::unique_ptr<PrivateFont>> fonts_;
};
std::vector<std::unique_ptr<PrivateFont>> GeneratedFontsTest::fonts_;

TEST_F(GeneratedFontsTest, EachFaceIsFoundByNameAndTheEightBitOnesAreAnsiFonts) {
  for (std::size_t i = 0; i < std::size(kFaces); ++i) {
    const Face &face = kFaces[i];
    SCOPED_TRACE(face.name);
    // ASSERT ends the test at the first font file that failed to load, before any face lookup.
    ASSERT_GT(fonts_[i]->added(), 0);
    // 8-bit faces are requested with ANSI_CHARSET so that a successful match proves they serve
    // that charset; the Unicode face uses DEFAULT_CHARSET.
    const FontDc dc(face.name, face.encoding != nullptr ? ANSI_CHARSET : DEFAULT_CHARSET);
    EXPECT_EQ(dc.Face(), face.name);
    const TEXTMETRICA tm = dc.Metrics();
    if (face.encoding != nullptr) {
      EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    }
    // TMPF_FIXED_PITCH is set for proportional fonts.
    const bool fixed = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    // Only TSCFixNalvi is expected to be fixed pitch.
    EXPECT_EQ(fixed, std::string(face.name) == "TSCFixNalvi");
  }
}

TEST_F(GeneratedFontsTest, EveryCodeUnitOfTheCodeListHasAGlyph) {
  std::ifstream list(NALVI_FONT_CODES_FILE);
  ASSERT_TRUE(list.is_open()) << NALVI_FONT_CODES_FILE;
  std::map<std::string, std::vector<std::uint8_t>> codes;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string encoding, code;
    fields >> encoding >> code;
    // Only the first two fields matter. For example, "TSC B8 consonant 0B95" adds 0xB8 to
    // codes["TSC"].
    codes[encoding].push_back(static_cast<std::uint8_t>(std::stoul(code, nullptr, 16)));
  }
  // The list must name exactly three encodings: the TSC, TAB and TAM codes the 8-bit faces look
  // up.
  ASSERT_EQ(codes.size(), 3u);
  for (const Face &face : kFaces) {
    if (face.encoding == nullptr) continue;
    SCOPED_TRACE(face.name);
    const FontDc dc(face.name, ANSI_CHARSET);
    for (const std::uint8_t code : codes[face.encoding]) {
      const char c = static_cast<char>(code);
      WORD index = 0;
      // GGI_MARK_NONEXISTING_GLYPHS turns a missing glyph into 0xFFFF. Index 0, the font's default
      // glyph, is rejected as well.
      ASSERT_EQ(GetGlyphIndicesA(dc.get(), &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS), 1u);
      EXPECT_NE(index, 0xFFFF) << "code " << std::hex << int{code};
      EXPECT_NE(index, 0) << "code " << std::hex << int{code};
    }
  }
}

TEST_F(GeneratedFontsTest, EightBitGlyphsAreTheLettersOfTheUnicodeFont) {
  const FontDc unicode("UNINalvi", DEFAULT_CHARSET);
  struct Case {
    const char *face;
    std::uint8_t code;
    wchar_t letter;
  };
  const Case cases[] = {
      {"TSCNalvi", 0xB8, L'\x0B95'},  // KA
      {"TSCNalvi", 0xAB, L'\x0B85'},  // A
      {"TSCNalvi", 0xB7, L'\x0B83'},  // aytham
      {"TSCNalvi", 0xA6, L'\x0BC6'},  // E sign
      {"TABNalvi2", 0xE8, L'\x0B95'}, // KA
      {"TABNalvi2", 0xFD, L'\x0BB9'}, // HA
      {"TAMNalvi2", 0xF7, L'\x0BB3'}, // LLA
      {"TSCFixNalvi", 0x41, L'\0'},   // Latin A, from the fixed-pitch Latin font
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.code));
    const FontDc dc(c.face, ANSI_CHARSET);
    // 8-bit glyphs are fetched by byte through the A call, and Unicode letters through the W call,
    // so each goes through its own charset.
    const GlyphImage glyph = ImageOf(dc, c.code, false);
    EXPECT_TRUE(Inked(glyph));
    // L'\0' marks a case that only needs ink and has no Unicode letter to compare against.
    if (c.letter != L'\0') {
      EXPECT_EQ(glyph, ImageOf(unicode, c.letter, true));
    }
  }
}

TEST_F(GeneratedFontsTest, TamUsesLetterCodesForGlyphsWhereTabKeepsAscii) {
  const FontDc tab("TABNalvi2", ANSI_CHARSET);
  const FontDc tam("TAMNalvi2", ANSI_CHARSET);
  const FontDc uni("UNINalvi", DEFAULT_CHARSET);
  // TAB keeps ASCII at 'A', so its glyph matches the Latin A of the Unicode face.
  EXPECT_EQ(ImageOf(tab, 'A', false), ImageOf(uni, L'A', true));
  EXPECT_TRUE(Inked(ImageOf(tam, 'A', false))); // KA with I
  // TAM's 'A' must be a different image from the Latin A drawn by TAB.
  EXPECT_FALSE(ImageOf(tam, 'A', false) == ImageOf(tab, 'A', false));
}

} // namespace
