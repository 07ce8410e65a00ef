// The four layouts typed through the real engine core into the simulated target application,
// in the UNICODE path and the 8-bit paths: each case types keys into a fresh process and
// compares the target's final text (UTF-8 for UNICODE, hex bytes for the 8-bit encodings).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/tools/typing_session.h"

namespace nalvi::engine {
namespace {

using ::testing::HasSubstr;
using tools::kNewTypewriter;
using tools::kOldTypewriter;
using tools::kPhonetic;
using tools::kTamil99;
using tools::TypingSession;

// One typed sequence: the layout and encoding it runs under, the keys as the target receives them,
// and the expected `Rendered()` text. For the 8-bit encodings that text is lowercase two-digit hex
// bytes separated by single spaces. An empty string means nothing was left in the target.
struct Case {
  int layout;
  int encoding;
  std::string_view keys;
  std::string_view expected;
};

// A fresh `TypingSession` is built for every call, so no last letter, pending sign or word state
// carries from one case to the next. The executable name picks the application the engine believes
// it is typing into; the `ApplicationClasses` test shows this changes the output.
std::string Typed(const Case &c, std::string executable = "target.exe") {
  TypingSession session(c.layout, c.encoding, std::move(executable));
  session.Type(c.keys);
  return session.Rendered();
}

// `EXPECT_EQ` rather than `ASSERT_EQ`, so every case in the list runs even after one fails. The
// scoped trace prints the layout, encoding and keys of the failing row.
void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "layout " << c.layout << " encoding " << c.encoding
                                      << " keys \"" << c.keys << '"');
    EXPECT_EQ(Typed(c), c.expected);
  }
}

// Short aliases for the encoding constants, so each case row fits on one line.
constexpr int kUni = kEncodingUnicode;
constexpr int kTsc = kEncodingTsc;
constexpr int kTab = kEncodingTab;
constexpr int kTam = kEncodingTam;
constexpr int kLipi = kEncodingLipi;
constexpr int kTOld = kEncodingTOld;

// ---- Tamil99 ---------------------------------------------------------------------------------

TEST(Tamil99, AutomaticPulli) {
  // Worked example: "hh" pairs KA with KA, so the first one gets the pulli. A third "h" starts a
  // new pair rather than extending the last one, giving க்கக, and "hhhh" gives two pairs. A pair
  // is ordered: "][" takes the pulli, "[]" does not. Different consonants such as "hk", or a vowel
  // or space between them, never add a pulli.
  ExpectAll({
      {kTamil99, kUni, "hh", "க்க"},
      {kTamil99, kUni, "hhh", "க்கக"},
      {kTamil99, kUni, "hhhh", "க்கக்க"},
      {kTamil99, kUni, "bh", "ங்க"},
      {kTamil99, kUni, "[]", "சஞ"}, // (NYA, CA) is a pair, (CA, NYA) is not
      {kTamil99, kUni, "][", "ஞ்ச"},
      {kTamil99, kUni, "po", "ண்ட"},
      {kTamil99, kUni, ";l", "ந்த"},
      {kTamil99, kUni, "kj", "ம்ப"},
      {kTamil99, kUni, "iu", "ன்ற"},
      {kTamil99, kUni, "hk", "கம"},
      {kTamil99, kUni, "hah", "கக"},
      {kTamil99, kUni, "h h", "க க"},
      {kTamil99, kUni, "TT", "க்ஷ்க்ஷ"},
      // The 8-bit paths: the consonant is erased and rewritten with its pulli glyph, or takes
      // the separate pulli in TAB.
      {kTamil99, kTsc, "hh", "ec b8"},
      {kTamil99, kTsc, "hhh", "ec b8 b8"},
      {kTamil99, kTab, "hh", "e8 a2 e8"},
      {kTamil99, kTam, "hh", "82 e8"},
      {kTamil99, kLipi, "hh", "55 50"},
      {kTamil99, kTOld, "hh", "a1 66"},
  });
}

// A vowel key directly after a consonant becomes its sign, and the pulli key "f" gives க். A
// second vowel key after a sign is written as an independent vowel ("hsd"). In TSC the E-type
// signs come out ahead of the consonant byte: "hg" gives a6 b8, while "hs" gives b8 a2.
TEST(Tamil99, VowelsAloneAndAsSigns) {
  ExpectAll({
      {kTamil99, kUni, "aqswdegtrcxz", "அஆஇஈஉஊஎஏஐஒஓஔ"},
      {kTamil99, kUni, "f", "ஃ"},
      {kTamil99, kUni, "hf", "க்"},
      {kTamil99, kUni, "hq", "கா"},
      {kTamil99, kUni, "hc", "கொ"},
      {kTamil99, kUni, "hz", "கௌ"},
      {kTamil99, kUni, "hsd", "கிஉ"}, // a vowel after a sign stands alone
      {kTamil99, kUni, "Y", "ஸ்ரீ"},
      {kTamil99, kUni, "Yh", "ஸ்ரீக"},
      {kTamil99, kTsc, "hs", "b8 a2"},
      {kTamil99, kTsc, "hd", "cc"},
      {kTamil99, kTsc, "Ed", "83 a4"},
      {kTamil99, kTsc, "hg", "a6 b8"},
      {kTamil99, kTsc, "hc", "a6 b8 a1"},
      {kTamil99, kTsc, "hz", "a6 b8 aa"},
      {kTamil99, kTsc, "z", "b4 aa"}, // a lone AU is O and the length mark
      {kTamil99, kTsc, "os", "ca"},   // TTA with I is one glyph
      {kTamil99, kTsc, "Y", "82"},
      {kTamil99, kTam, "hs", "e8 a4"},
      {kTamil99, kLipi, "hs", "51"},
      {kTamil99, kTOld, "hw", "d1"},
  });
}

// A caret followed by a key gives the punctuation shown. A doubled caret gives a space followed by
// the caret. A caret followed by a vowel key writes the sign alone behind a space. Keys outside
// the layout such as "A" and "Z" are dropped, and digits and space pass through unchanged.
TEST(Tamil99, CaretPunctuationAndOtherKeys) {
  ExpectAll({
      {kTamil99, kUni, "^.", "\u00B7"},
      {kTamil99, kUni, "^C", "\u00A9"},
      {kTamil99, kUni, "^0^7", "\"'"},
      {kTamil99, kUni, "^S", "\u00A0"},
      {kTamil99, kUni, "^^", " ^"},
      {kTamil99, kUni, "^s", " ி"}, // the sign alone, behind the space
      {kTamil99, kUni, ".C", "."},  // without the caret: C is swallowed
      {kTamil99, kUni, "KLMOP:\"", "\":/[];'"},
      {kTamil99, kUni, "AZ1 h", "1 க"},
      {kTamil99, kTsc, "^.", "b7"},
      {kTamil99, kTsc, "^C", "a9"},
      {kTamil99, kTsc, "K", "22"},
      {kTamil99, kTsc, "h1s", "b8 31 fe"}, // no sign across a digit
  });
}

// The same key sequences rendered in UNICODE and in the 8-bit encodings. The TSC and TAB byte
// strings differ in both length and order for the same word.
TEST(Tamil99, Words) {
  ExpectAll({
      {kTamil99, kUni, "vphhkf", "வணக்கம்"},
      {kTamil99, kTsc, "vphhkf", "c5 bd ec b8 f5"},
      {kTamil99, kTab, "vphhkf", "f5 ed e8 a2 e8 f1 a2"},
      {kTamil99, kUni, "lks/f", "தமிழ்"},
      {kTamil99, kTsc, "lks/f", "be c1 a2 fa"},
      {kTamil99, kUni, "hhzk; ;ykd", "க்கௌமந நளமு"},
  });
}

// ---- Phonetic --------------------------------------------------------------------------------

TEST(Phonetic, ConsonantsCarryThePulliUntilAVowel) {
  // The phonetic consonant shows with a pulli until a vowel follows. Worked example: "k" gives க்,
  // "ka" gives க and "kaa" gives கா. A third "a" in "kaaa" cannot lengthen the sign any further,
  // so it starts a new அ.
  ExpectAll({
      {kPhonetic, kUni, "k", "க்"},    {kPhonetic, kUni, "ka", "க"},
      {kPhonetic, kUni, "kaa", "கா"}, {kPhonetic, kUni, "kA", "கா"},
      {kPhonetic, kUni, "kai", "கை"}, {kPhonetic, kUni, "kau", "கௌ"},
      {kPhonetic, kUni, "ki", "கி"},  {kPhonetic, kUni, "kii", "கீ"},
      {kPhonetic, kUni, "kuu", "கூ"}, {kPhonetic, kUni, "kee", "கே"},
      {kPhonetic, kUni, "koo", "கோ"}, {kPhonetic, kUni, "kaaa", "காஅ"},
      {kPhonetic, kUni, "a", "அ"},    {kPhonetic, kUni, "aa", "ஆ"},
      {kPhonetic, kUni, "ai", "ஐ"},   {kPhonetic, kUni, "au", "ஔ"},
      {kPhonetic, kUni, "ii", "ஈ"},   {kPhonetic, kUni, "x", "க்ஷ்"},
      {kPhonetic, kUni, "q", "ஃ"},    {kPhonetic, kUni, "C", "ஸ்ரீ"},
  });
}

// Context picks the letter. "n" at the start of the text or after a space gives ந், and after a
// vowel it gives ன். "-" after that ன turns it into ந but stays a hyphen elsewhere. Some keys
// differ by encoding: "g" passes unchanged in UNICODE but gives nothing in TSC, and "Z" does the
// opposite.
TEST(Phonetic, ContextRules) {
  ExpectAll({
      {kPhonetic, kUni, " n", " ந்"},    {kPhonetic, kUni, "n", "ந்"},
      {kPhonetic, kUni, "an", "அன்"},    {kPhonetic, kUni, "kan", "கன்"},
      {kPhonetic, kUni, "th", "த்"},     {kPhonetic, kUni, "dh", "த்"},
      {kPhonetic, kUni, "sh", "ஷ்"},     {kPhonetic, kUni, "h", "ஹ்"},
      {kPhonetic, kUni, "tah", "டஹ்"},   {kPhonetic, kUni, "ng", "ங்"},
      {kPhonetic, kUni, "ang", "அங்"},   {kPhonetic, kUni, "anj", "அஞ்"},
      {kPhonetic, kUni, "an-", "அந்"},   {kPhonetic, kUni, "a-", "அ-"},
      {kPhonetic, kUni, "sr", "ஸ்ரீ"},    {kPhonetic, kUni, "g", "g"},
      {kPhonetic, kUni, "Z", ""},       {kPhonetic, kUni, "k1a", "க்1அ"},
      {kPhonetic, kTsc, "g", ""},       {kPhonetic, kTsc, "Z", "89"},
      {kPhonetic, kTsc, "th", "f2"},    {kPhonetic, kTsc, "sh", "89"},
      {kPhonetic, kTsc, "ng", "ed"},    {kPhonetic, kTsc, " n", "20 f3"},
      {kPhonetic, kTsc, "an", "ab fd"},
  });
}

// In the 8-bit encodings, adding a vowel rewrites only the bytes that change. Worked example: "ka"
// in TSC leaves b8, and "kaa" appends a1 rather than erasing the b8.
TEST(Phonetic, EightBitReplacementErasesOnlyWhatDiffers) {
  ExpectAll({
      {kPhonetic, kTsc, "ka", "b8"},
      {kPhonetic, kTsc, "kaa", "b8 a1"},
      {kPhonetic, kTab, "kaa", "e8 a3"},
      {kPhonetic, kTsc, "ke", "a6 b8"},
      {kPhonetic, kTsc, "kee", "a7 b8"},
      {kPhonetic, kTsc, "ko", "a6 b8 a1"},
      {kPhonetic, kTsc, "koo", "a7 b8 a1"},
      {kPhonetic, kTab, "ti", "ae"},
      {kPhonetic, kTsc, "ku", "cc"},
      {kPhonetic, kTsc, "kuu", "dc"},
      {kPhonetic, kTsc, "kau", "a6 b8 aa"},
  });
  // The erase counts themselves: TAB's consonant with the separate pulli loses only the pulli.
  TypingSession session(kPhonetic, kTab);
  // Type "k" first, so the TAB consonant with its separate pulli is on screen before the trace is
  // cleared.
  session.Type("k");
  // Clearing the recorded calls leaves only the messages caused by "A" in the trace.
  session.app().ClearCalls();
  session.Type("A");
  // Exactly one backspace is sent, as a key-down and key-up pair, which removes the pulli byte.
  // The a3 sign is then posted after the kept consonant byte.
  EXPECT_THAT(session.Trace(),
              ::testing::ElementsAre("SendMessageA WM_KEYDOWN 08 0", "SendMessageA WM_KEYUP 08 0",
                                     "PostMessageA WM_CHAR a3 0"));
}

// Whole words in phonetic input, including the "n-" spelling that gives ந before த.
TEST(Phonetic, Words) {
  ExpectAll({
      {kPhonetic, kUni, "vaNakkam", "வணக்கம்"},
      {kPhonetic, kTsc, "vaNakkam", "c5 bd ec b8 f5"},
      {kPhonetic, kUni, "thamiz", "தமிழ்"},
      {kPhonetic, kTsc, "thamiz", "be c1 a2 fa"},
      {kPhonetic, kUni, "naan inRu van-thEn", "நான் இன்று வந்தேன்"},
      {kPhonetic, kTsc, "naan", "bf a1 fd"},
  });
}

// ---- Typewriter ------------------------------------------------------------------------------

TEST(Typewriter, SignKeysAfterAndBefore) {
  // New Typewriter applies a sign key to the letter already written, while Old Typewriter takes
  // the sign key first and applies it to the next letter. Both orders reach the same output. A
  // sign key followed by a space writes a lone sign only where the encoding allows one, so "; "
  // gives a2 in TAB but nothing in TSC.
  ExpectAll({
      {kNewTypewriter, kTsc, "f;", "ec"},
      {kOldTypewriter, kTsc, ";f", "ec"},
      {kNewTypewriter, kUni, "f;", "க்"},
      {kOldTypewriter, kUni, ";f", "க்"},
      {kNewTypewriter, kUni, "fp", "கி"},
      {kOldTypewriter, kUni, "pf", "கி"},
      {kNewTypewriter, kTsc, "f[", "cc"},
      {kNewTypewriter, kTsc, "f:", "dc"},
      {kNewTypewriter, kTsc, "F{", "dc"},
      {kOldTypewriter, kTsc, ":F", "dc"},
      {kOldTypewriter, kUni, ":F", "கூ"},
      {kNewTypewriter, kTsc, "$[", "83 a4"},
      {kNewTypewriter, kTsc, " p", "20 a2"},
      {kOldTypewriter, kTsc, "p ", "a2"},
      {kOldTypewriter, kTab, "; ", "a2"},
      {kOldTypewriter, kTsc, "; ", ""}, // no separate pulli in TSC: both keys are dropped
      {kOldTypewriter, kTsc, ";m", ""},
      {kNewTypewriter, kTsc, "m;", "ab"},
      {kOldTypewriter, kUni, ";B", "க்ஷ்"},
      {kOldTypewriter, kTsc, ";B", "8c"},
      {kNewTypewriter, kTab, "f;", "e8 a2"},
  });
}

// In UNICODE a prefix sign typed alone is written after a zero width joiner so it can show. The
// following consonant is then placed before the sign. "h" after an E or EE sign completes the
// composed O or OO sign.
TEST(Typewriter, PrefixSignsAndTheJoiner) {
  ExpectAll({
      {kNewTypewriter, kUni, "b", "\u200D\u0BC6"},
      {kNewTypewriter, kUni, "bf", "கெ"},
      {kOldTypewriter, kUni, "bf", "கெ"},
      {kNewTypewriter, kUni, "nf", "கே"},
      {kNewTypewriter, kUni, "if", "கை"},
      {kNewTypewriter, kUni, "bB", "க்ஷெ"},
      // The AA key completes the O or OO sign: written composed, the E or EE sign erased.
      {kNewTypewriter, kUni, "bfh", "\u0B95\u0BCA"},
      {kNewTypewriter, kUni, "nfh", "\u0B95\u0BCB"},
      {kOldTypewriter, kUni, "bfh", "\u0B95\u0BCA"},
      {kNewTypewriter, kTsc, "bf", "a6 b8"},
      {kNewTypewriter, kTsc, "bfh", "a6 b8 a1"},
      {kNewTypewriter, kTsc, "if", "a8 b8"},
  });
}

TEST(Typewriter, AaKeyCompletesTheComposedOSign) {
  // UNICODE: the E or EE sign written a moment ago is erased and the composed sign written.
  for (const auto &[keys, sign] : {std::pair{"bf", u'\u0BCA'}, std::pair{"nf", u'\u0BCB'}}) {
    // The process name NOTEPAD.EXE is passed explicitly.
    TypingSession session(kOldTypewriter, kUni, "NOTEPAD.EXE");
    session.Type(keys);
    // After the trace is cleared, it holds only the messages caused by the AA key.
    session.app().ClearCalls();
    session.Type("h");
    // The trace holds one posted 8-bit backspace that removes the E or EE sign, followed by one
    // posted wide character with the composed sign.
    EXPECT_THAT(session.Trace(),
                ::testing::ElementsAre("PostMessageA WM_CHAR 08 0",
                                       sign == u'\u0BCA' ? "PostMessageW WM_CHAR 0bca 0"
                                                         : "PostMessageW WM_CHAR 0bcb 0"));
    // The target ends with KA followed by the composed sign, so the E or EE sign is gone.
    EXPECT_EQ(session.Text(), (std::u16string{u'\u0B95', sign}));
  }
}

// "h", "}" and the caret lengthen U to UU, and the percent sign adds U. In TSC the percent sign
// after KA gives nothing, while after JA it still writes the U sign. "&" turns the U vowel into ஷ,
// and the KA-with-UU key "T" into க்ஷ, but leaves a plain KA unchanged.
TEST(Typewriter, UpgradesAndSpecialKeys) {
  ExpectAll({
      {kNewTypewriter, kUni, "fh", "கா"},
      {kNewTypewriter, kUni, "F", "கு"},
      {kNewTypewriter, kUni, "Fh", "கூ"},
      {kNewTypewriter, kUni, "F}", "கூ"},
      {kNewTypewriter, kTsc, "Fh", "dc"},
      {kNewTypewriter, kTsc, "F}", "dc"},
      {kNewTypewriter, kUni, "f%", "கு"},
      {kNewTypewriter, kUni, "f^", "கூ"},
      {kNewTypewriter, kTsc, "f%", "b8"}, // KA has its own U glyph: the key is dropped
      {kNewTypewriter, kTsc, "$%", "83 a4"},
      {kNewTypewriter, kTsc, "$^", "83 a5"},
      {kNewTypewriter, kUni, "c&", "ஷ"},
      {kNewTypewriter, kUni, "T", "கூ"},
      {kNewTypewriter, kUni, "T&", "க்ஷ"},
      {kNewTypewriter, kTsc, "T&", "87"},
      {kNewTypewriter, kUni, "f&", "க"},
      {kNewTypewriter, kUni, "mMcCvVIxX,<`_", "அஆஉஊஎஏஐஒஓஇஈஃஸ்ரீ"},
      {kNewTypewriter, kUni, "~@#*-.>/?|", "*\"%'/,?.-!"},
      {kNewTypewriter, kLipi, "?", "96"},
      {kNewTypewriter, kTsc, "@", "22"},
      {kNewTypewriter, kUni, "AQ1", "1"},
  });
}

// The same words in the two typewriter variants. Only the position of the sign keys in the key
// string differs, and the output is identical.
TEST(Typewriter, Words) {
  ExpectAll({
      {kNewTypewriter, kUni, "tzf;fk;", "வணக்கம்"},
      {kNewTypewriter, kTsc, "tzf;fk;", "c5 bd ec b8 f5"},
      {kOldTypewriter, kUni, "tz;ff;k", "வணக்கம்"},
      {kOldTypewriter, kTsc, "tz;ff;k", "c5 bd ec b8 f5"},
      {kNewTypewriter, kUni, "jkpH;", "தமிழ்"},
      {kOldTypewriter, kUni, "jpk;H", "தமிழ்"},
      {kOldTypewriter, kTsc, "jpk;H", "be c1 a2 fa"},
      {kNewTypewriter, kUni, "bfhL", "\u0B95\u0BCA\u0B9F\u0BC1"},
      {kNewTypewriter, kTsc, "bfhL", "a6 b8 a1 ce"},
  });
}

// ---- which messages are taken ---------------------------------------------------------------

TEST(KeyMessages, RepeatsReleasesAndEngineOutputAreNotTranslated) {
  // The first "h" is typed normally, so the two raw messages that follow reach the same window
  // with a last letter already set.
  TypingSession session(kTamil99, kUni);
  session.Type("h");
  // The same key held: its repeats (lParam bit 30) pass untranslated.
  session.app().Deliver({session.window(), kWmChar, 'h', 0x40230001});
  // A character with lParam 0 is the engine's own kind of message: left alone.
  session.app().Deliver({session.window(), kWmChar, 'h', 0});
  // Only the first "h" is translated. The repeat and the message with lParam 0 both arrive as the
  // letter h.
  EXPECT_EQ(session.Rendered(), "கhh");
}

TEST(KeyMessages, OffMeansUntouched) {
  TypingSession session(kTamil99, kUni);
  // Clearing the shared on/off flag leaves every key untranslated.
  session.desktop().shared.tamilOn = 0;
  session.Type("hh");
  EXPECT_EQ(session.Rendered(), "hh");
}

TEST(KeyMessages, UserBackspaceAndNavigationForgetTheLastLetter) {
  // A user backspace or a newline resets the word context. Worked example: "h\bh" gives a single க
  // rather than a pulli pair, because the second "h" no longer sees the first.
  ExpectAll({
      {kTamil99, kUni, "h\bh", "க"},
      {kTamil99, kTsc, "h\bh", "b8"},
      {kPhonetic, kUni, "k\ba", "கஅ"}, // only the pulli was erased,
      {kPhonetic, kTsc, "k\ba", "ab"},
      {kPhonetic, kUni, "ka\nn", "க\nந்"}, // a new line begins a word
      {kOldTypewriter, kUni, "bf\bf", "கக"},
  });
}

TEST(KeyMessages, AfterAnArrowKeyNIsTheDentalNnna) {
  // Pressing the left arrow between "a" and "n" still gives the same output as "an" typed straight
  // through, in both UNICODE and TSC.
  for (const int encoding : {kUni, kTsc}) {
    TypingSession session(kPhonetic, encoding);
    session.Type("a");
    session.app().PressKey(session.window(), 37); // left arrow
    session.Type("n");
    EXPECT_EQ(session.Rendered(), encoding == kUni ? "அன்" : "ab fd");
  }
}

// One exact message trace per layout after the setup keys, for a target named WINWORD.EXE.
TEST(KeyMessages, WordGetsItsExtraBackspaces) {
  struct WordCase {
    int layout;
    std::string_view before;
    std::string_view key;
    std::vector<std::string> trace;
  };
  const WordCase cases[] = {
      // Tamil99: after an explicit a, one backspace ahead of the key's own output.
      {kTamil99,
       "ha",
       "h",
       {"PostMessageA WM_CHAR 08 0", "PostMessageA WM_CHAR 08 0", "PostMessageW WM_CHAR 0b95 0"}},
      // Phonetic: a space written ahead of an independent E.
      {kPhonetic,
       "",
       "e",
       {"PostMessageA WM_CHAR 08 0", "PostMessageA WM_CHAR 20 0", "PostMessageA WM_CHAR 08 0",
        "PostMessageW WM_CHAR 0b8e 0"}},
      // Old Typewriter: one backspace ahead of the letter that takes the pending sign.
      {kOldTypewriter,
       ";",
       "f",
       {"PostMessageA WM_CHAR 08 0", "PostMessageA WM_CHAR 08 0", "PostMessageW WM_CHAR 0b95 0",
        "PostMessageW WM_CHAR 0bcd 0"}},
  };
  // Each case runs in its own session, and the trace is cleared after `before`, so only the
  // messages caused by `key` are compared.
  for (const WordCase &c : cases) {
    SCOPED_TRACE(c.layout);
    TypingSession session(c.layout, kUni, "WINWORD.EXE");
    session.Type(c.before);
    session.app().ClearCalls();
    session.Type(c.key);
    EXPECT_EQ(session.Trace(), c.trace);
  }
}

// The same keys can render differently by executable name. Under soffice.exe, "hh ^s" leaves two
// spaces before the lone sign instead of one. Under abiword.exe, phonetic "bf" gives only ப்.
TEST(KeyMessages, ApplicationClasses) {
  struct AppCase {
    const char *exe;
    Case c;
  };
  for (const AppCase &a : {
           AppCase{"soffice.exe", {kTamil99, kUni, "hh ^s", "க்க  ி"}},
           AppCase{"soffice.exe", {kTamil99, kTsc, "hh1", "ec b8 31"}},
           AppCase{"soffice.exe", {kNewTypewriter, kUni, "bf.", "கெ,"}},
           AppCase{"Eudora.exe", {kTamil99, kTsc, "hh", "ec b8"}},
           AppCase{"Dreamweaver.exe", {kPhonetic, kTsc, "kaa", "b8 a1"}},
           AppCase{"PM70.EXE", {kPhonetic, kTsc, "kaa", "b8 a1"}},
           AppCase{"POWERPNT.EXE", {kPhonetic, kLipi, "kaa", "50 f5"}},
           AppCase{"POWERPNT.EXE", {kPhonetic, kUni, "kaa", "கா"}},
           AppCase{"firefox.exe", {kPhonetic, kUni, "kaa", "கா"}},
           AppCase{"abiword.exe", {kPhonetic, kUni, "bf", "ப்"}},
           AppCase{"WORDPAD.EXE", {kNewTypewriter, kUni, "bf", "கெ"}},
       }) {
    SCOPED_TRACE(a.exe);
    SCOPED_TRACE(std::string(a.c.keys));
    // `Typed` receives this row's executable instead of the default target.
    EXPECT_EQ(Typed(a.c, a.exe), a.c.expected);
  }
}

// Under soffice.exe the key-down goes through `ToAscii`, which the full log records. The letter is
// then posted as `WM_UNICHAR` rather than as `WM_CHAR`.
TEST(KeyMessages, SofficeTakesKeyDownsThroughToAscii) {
  TypingSession session(kTamil99, kUni, "soffice.exe");
  session.Type("h");
  EXPECT_THAT(session.app().FullLog(), ::testing::Contains(HasSubstr("ToAscii 48 68")));
  EXPECT_THAT(session.Trace(), ::testing::Contains("PostMessageA WM_UNICHAR 0b95 0"));
}

// The layout and encoding are changed through the engine's own setters between words, and each new
// setting applies to the very next key. In TSC "ka" delivers the byte b8, which reads back from
// the UTF-16 text as U+00B8.
TEST(KeyMessages, LayoutAndEncodingFollowTheSharedSettings) {
  TypingSession session(kTamil99, kUni);
  session.Type("h ");
  session.app().engine().SetTamilKeyboard(kPhonetic);
  session.Type("ka ");
  session.app().engine().SetTamilEncodings(kEncodingTsc);
  session.Type("ka");
  EXPECT_EQ(session.Text(), u"\u0B95 \u0B95 \u00B8");
}

} // namespace
} // namespace nalvi::engine
