// Whole texts typed through every layout: the 8-bit output of each encoding converted to
// Unicode equals the UNICODE output (in NFC), and the UNICODE output converted to the encoding
// equals what the layout wrote there.
#include <gtest/gtest.h>

#include <string>

#include "engine/convert/legacy_convert.h"
#include "engine/convert/tests/convert_test_support.h"
#include "engine/tools/typing_session.h"

namespace nalvi::engine::convert {
namespace {

using namespace testing;
using tools::TypingSession;

constexpr const char *kName[] = {"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"};

struct Text {
  int layout;
  const char *keys;
};

// Prose and word lists covering every consonant with every sign the layout can type, the
// vowels, aytham, KSSA and SHRI, the grantha letters with prefix signs, and line ends.
const Text kTexts[] = {
    {tools::kPhonetic, "vaNakkam. tamiz nanRi kOvil kaDal ceyti paLLi koNDu pUkkaL aivar\n"
                       "Sri veLi oLi neeNDa xEththiram jeyam hari Saalai ShaNmukam\n"
                       "ka kaa ki kii ku kuu ke kee kai ko koo kau k\n"
                       "nga nja Na na ma ya ra la va zha La Ra na\n"
                       "a aa i ii u uu e ee ai o oo au q x xi jo Sai hu huu Sii\n"},
    {tools::kTamil99, "hqhshwhdhehghthrhchxhzhf bhbq[][s]w odpe;l;g\n"
                      "jrk'mnvc/x/zyfuiiQwWtEgRrTdTeYa af hh hhh bh nl\n"
                      "Et Ec Rz Qd Wr kdjhkq\n"},
    {tools::kNewTypewriter, "fh bf bfh nfh if F T f; fp fP $p $P o O ]h ]% ]^ B Bh\n"
                            "m M , < c C v V I x X ` _ Z Q] [ a d D e E g G H\n"
                            "ujpu; yfuk; lf; a; r; \" ' z; q j k l\n"},
    {tools::kOldTypewriter, "fh bf bfh nfh if F T ;f pf Pf p$ P$ o O ]h\n"
                            "m M , < c C v V I x X ` _ Z ;k ;y pk Pj B pB\n"},
};

TEST(TypedRoundTrip, EveryLayoutInEveryEncoding) {
  for (const Text &text : kTexts) {
    TypingSession unicodeSession(text.layout, kEncodingUnicode);
    unicodeSession.Type(std::string_view(text.keys));
    const std::u16string unicode = ComposeTamil(unicodeSession.Text());
    for (int encoding = kEncodingTsc; encoding <= kEncodingTOld; ++encoding) {
      SCOPED_TRACE(std::string(kName[encoding]) + " layout " + std::to_string(text.layout) + ": " +
                   text.keys);
      // TAM is typed where the engine writes its consonant+I and +II glyphs.
      TypingSession session(text.layout, encoding,
                            encoding == kEncodingTam ? "WORDPAD.EXE" : "target.exe");
      session.Type(std::string_view(text.keys));
      const std::u16string typed = session.Text();
      Bytes legacy;
      for (const char16_t unit : typed) {
        ASSERT_LT(unit, 0x100);
        legacy.push_back(static_cast<std::uint8_t>(unit));
      }
      const auto toUnicode = ToUnicode(encoding, legacy);
      EXPECT_EQ(Points(toUnicode.text), Points(unicode));
      EXPECT_TRUE(toUnicode.issues.empty());
      const auto back = ToLegacy(encoding, unicode);
      EXPECT_EQ(Hex(back.text), Hex(legacy));
      EXPECT_TRUE(back.issues.empty());
    }
  }
}

} // namespace
} // namespace nalvi::engine::convert
