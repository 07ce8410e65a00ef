// Whole corpora of real words typed in each layout into Notepad with UNICODE: the text must come
// back as written, in Normalization Form C (checked with ICU, independently of the engine), so
// that it is found by searches, spell checks and sorting. The typewriters, which build the O and
// OO signs from two keys, are where it matters most.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <span>
#include <string>
#include <string_view>

#include "engine/tools/layout_keys.h"
#include "engine/tools/typing_session.h"

namespace nalvi::engine {
namespace {

using tools::TypingSession;

// Words with every vowel sign on many consonants, the O and OO signs above all, grantha letters,
// KSSA, SHRI and aytham.
constexpr std::u16string_view kWords[] = {
    u"கொண்டு",  u"கோயில்",  u"தொழில்", u"தோழி",    u"பொருள்",  u"போர்",        u"மொழி",  u"மோர்",
    u"சொல்",    u"சோலை",   u"நொடி",  u"நோக்கம்",   u"ரொட்டி",  u"ரோஜா",       u"பொங்கல்", u"தொலைபேசி",
    u"கொடை",   u"சொற்கள்",  u"தோற்றம்", u"நோன்பு",   u"பொழுது", u"போக்குவரத்து", u"மொத்தம்", u"கோட்டை",
    u"ஜோதி",   u"ஹோட்டல்",  u"க்ஷேமம்", u"ஸ்ரீ",      u"அஃது",   u"எஃகு",       u"ஒன்று",  u"ஓடு",
    u"எழுத்து", u"ஏழு",    u"ஐந்து",  u"அம்மா",    u"ஆறு",    u"இலை",        u"ஈரம்",   u"உலகம்",
    u"ஊர்",     u"தமிழ்",   u"கணினி", u"இணையம்",   u"வெள்ளம்",  u"வேலை",       u"வைகை",  u"நெல்",
    u"தேன்",    u"கொக்கு",  u"தோப்பு", u"சொந்தம்",   u"பொன்னி",  u"மொட்டு",      u"நோட்டம்", u"யோசனை",
    u"லொள்ளு",  u"வொண்டர்",  u"ழொ",    u"ளோ",      u"றொம்ப",   u"வானோர்",      u"ஞொ",    u"ஙோ",
    u"ணொ",     u"ஷோ",     u"ஸொ",    u"ஜொலி",    u"ஹொ",     u"பூக்கள்",      u"கூடு",  u"கீரை",
    u"சிறுவர்", u"டிக்கெட்", u"பாட்டு", u"மாணவர்கள்", u"நூல்",
};

// Words with the AU sign or the vowel AU, which the typewriters have no key for.
constexpr std::u16string_view kAuWords[] = {u"கௌரவம்", u"பௌர்ணமி", u"வௌவால்",
                                            u"ஔவை",   u"மௌனம்",   u"சௌக்கியம்"};

std::u16string Nfc(const std::u16string &text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
  EXPECT_TRUE(U_SUCCESS(status));
  icu::UnicodeString normalized =
      nfc->normalize(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())), status);
  EXPECT_TRUE(U_SUCCESS(status));
  return {reinterpret_cast<const char16_t *>(normalized.getBuffer()),
          static_cast<std::size_t>(normalized.length())};
}

std::u16string Typed(int layout, const std::u16string &text) {
  TypingSession session(layout, kEncodingUnicode, "NOTEPAD.EXE");
  session.Type(tools::LayoutKeys(layout, text));
  return session.Text();
}

std::u16string AllOf(std::span<const std::u16string_view> words) {
  std::u16string text;
  for (const std::u16string_view word : words) {
    if (!text.empty()) text += u' ';
    text += word;
  }
  return text;
}

TEST(CorpusNfc, EveryLayoutTypesTheWordsBackComposed) {
  const std::u16string words = AllOf(kWords);
  const std::u16string auWords = AllOf(kAuWords);
  ASSERT_EQ(Nfc(words), words) << "the corpus itself is composed";
  ASSERT_EQ(Nfc(auWords), auWords);
  for (int layout = 0; layout < 4; ++layout) {
    SCOPED_TRACE(::testing::Message() << "layout " << layout);
    const std::u16string typed = Typed(layout, words);
    EXPECT_EQ(Nfc(typed), typed) << "NFC";
    EXPECT_EQ(typed, words);
    const std::u16string typedAu = Typed(layout, auWords);
    EXPECT_EQ(Nfc(typedAu), typedAu) << "NFC";
    if (layout < 2) {
      EXPECT_EQ(typedAu, auWords);
    }
  }
}

} // namespace
} // namespace nalvi::engine
