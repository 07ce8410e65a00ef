/*
 * Checks the shared text rules. Tamil captions turned into TSCII must come back unchanged through
 * the engine's legacy decoder, and ASCII case folding and blank trimming must behave as their
 * cases show.
 */
#include "common/ui/text.h"

#include "engine/convert/legacy_convert.h"
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <string>

namespace nalvi::ui {
namespace {

// Captions with every kind of letter the interfaces use (prefix signs, two-part signs, grantha,
// line breaks and ASCII) read back as the same Unicode text.
TEST(UiText, TsciiCaptionsReadBackAsTheirText) {
  for (const std::u16string_view text :
       {u"", u"OK", u"\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF",
        u"\u0BAE\u0BC6\u0BB5\u0BB0\u0BBE\u0B9F\u0BBE",
        u"\u0B95\u0BCC \u0B95\u0BCA \u0B9C\u0BCB\n\u0BB8\u0BCD\u0BB0\u0BC0 (SMTP):",
        u"\u0BAF\u0BC1\u0BA9\u0BBF\u0B95\u0BCB\u0B9F\u0BC1"}) {
    const std::string bytes = Tscii(text);
    // Sized for the most UTF-16 units one legacy byte can yield, so the decoder never runs out of
    // room.
    std::u16string back(bytes.size() * engine::convert::kMaxUtf16PerLegacyByte, u'\0');
    const auto r = engine::convert::LegacyToUtf16(
        engine::kEncodingTsc,
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), back);
    back.resize(r.written);
    // Zero issues and equal text mean the TSCII bytes lose nothing on the way back.
    EXPECT_EQ(r.issues, 0u);
    EXPECT_EQ(back, text);
  }
}

TEST(UiText, AsciiCaseAndBlanks) {
  struct Case {
    const char *a, *b;
    bool equal;
  };
  for (const Case &c : {Case{"TSCNalvi", "tscNALVI", true}, Case{"TSCNalvi", "TSCNalvi2", false},
                        Case{"", "", true}, Case{"a", "", false},
                        Case{"\xC0", "\xE0", false}, // only ASCII letters fold
                        Case{"Verdana\xB8", "VERDANA\xB8", true}})
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

  // Only spaces and tabs at the two ends are removed. Blanks inside the text stay, and a text made
  // only of blanks becomes empty.
  EXPECT_EQ(TrimBlanks("  \tC:\\Tamil \t"), "C:\\Tamil");
  EXPECT_EQ(TrimBlanks("a b"), "a b");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanks("\nx\n"), "\nx\n") << "only spaces and tabs are blanks";
}

} // namespace
} // namespace nalvi::ui
