// Keys typed into every application class, as the application's message loop delivers them
// (control characters included, the engine's own synthetic keys and pastes coming back through
// the same loop): the classes that differ only in how output is delivered must end with the
// text Notepad ends with, in UNICODE and in TSC, also across the user's own Backspace, Enter,
// Escape and paste; Word and the DTP programs end as their own rules say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/tools/typing_session.h"

namespace nalvi::engine {
namespace {

using tools::kNewTypewriter;
using tools::kOldTypewriter;
using tools::kPhonetic;
using tools::kTamil99;
using tools::TypingSession;

// What the user has on the clipboard when pressing Ctrl+V (0x16 in the keys).
constexpr std::u16string_view kUserClipboard = u"<>";

// Types `keys`; before each Ctrl+V the clipboard holds the user's text again (the clipboard
// classes put their own output there meanwhile, as they always have).
std::u16string TypeInto(TypingSession &session, std::string_view keys) {
  for (const char c : keys) {
    if (c == 0x16) {
      session.desktop().clipboardText.assign(kUserClipboard.begin(), kUserClipboard.end());
    }
    session.Type(std::string_view(&c, 1));
  }
  return session.Text();
}

struct Edit {
  int layout;
  std::string_view keys;
};

// Words and edits: Backspace (\b), Enter (\n), Tab (\t), Escape (\x1b) and a paste (\x16).
constexpr Edit kEdits[] = {
    {kPhonetic, "kai thamiz kalvi"},         {kPhonetic, "kaa\bi"},
    {kPhonetic, "vaNakkam\nnanRi\tan\bn"},   {kPhonetic, "ka\x16i paal\x16u"},
    {kPhonetic, "ko\x1bo tha\bi"},           {kTamil99, "hhzk; ;ykd\nlks/f"},
    {kTamil99, "hh\bh vph\x16hkf"},          {kTamil99, "^c^.h\tj"},
    {kNewTypewriter, "bfhjkpH;\b; tzf;fk;"}, {kNewTypewriter, "nf\nbf\x16h"},
    {kOldTypewriter, "jpk;H\n;\nf tz;ff;k"}, {kOldTypewriter, "p\bf:F\x16;f"},
};

struct AppClassCase {
  const char *executable;
  int version;
};

// Every class whose rules differ from Notepad's only in how the output is delivered.
constexpr AppClassCase kDeliveryOnly[] = {
    {"target.exe", -1},         {"POWERPNT.EXE", -1}, {"MSACCESS.EXE", -1},  {"firefox.exe", -1},
    {"SORVANAM.EXE", -1},       {"WORDPAD.EXE", -1},  {"abiword.exe", -1},   {"mspaint.exe", -1},
    {"Dreamweaver.exe", -1},    {"Eudora.exe", -1},   {"Photoshop.exe", -1}, {"soffice.exe", -1},
    {"OPERA.EXE", 7},           {"PSP.EXE", 5},       {"PM70.EXE", -1},      {"FrameMaker.exe", -1},
    {"YahooMessenger.exe", -1},
};

// Yahoo takes the UNICODE path's bare low bytes, without U+0B00.
std::u16string YahooText(std::u16string text) {
  for (char16_t &c : text) {
    if (c >= 0x0B80 && c <= 0x0BFF) c = static_cast<char16_t>(c - 0x0B00);
  }
  return text;
}

TEST(ApplicationClasses, DeliveryMechanicsEndWithNotepadsText) {
  for (const int encoding : {kEncodingUnicode, kEncodingTsc}) {
    for (const Edit &edit : kEdits) {
      TypingSession notepad(edit.layout, encoding, "NOTEPAD.EXE");
      const std::u16string expected = TypeInto(notepad, edit.keys);
      for (const AppClassCase &app : kDeliveryOnly) {
        SCOPED_TRACE(::testing::Message()
                     << app.executable << ", layout " << edit.layout << ", encoding " << encoding
                     << ", keys \"" << edit.keys << '"');
        TypingSession session(edit.layout, encoding, app.executable, app.version);
        const std::u16string text = TypeInto(session, edit.keys);
        const bool yahoo = std::string_view(app.executable) == "YahooMessenger.exe";
        EXPECT_EQ(text, yahoo && encoding == kEncodingUnicode ? YahooText(expected) : expected);
      }
    }
  }
}

struct TextCase {
  Edit edit;
  int encoding;
  std::u16string_view text;
};

void ExpectTexts(const char *executable, std::initializer_list<TextCase> cases) {
  for (const TextCase &c : cases) {
    SCOPED_TRACE(std::string(c.edit.keys));
    TypingSession session(c.edit.layout, c.encoding, executable);
    EXPECT_EQ(TypeInto(session, c.edit.keys), c.text);
  }
}

TEST(ApplicationClasses, NotepadsTextIsWhatWasTyped) {
  ExpectTexts(
      "NOTEPAD.EXE",
      {
          {{kPhonetic, "kai thamiz kalvi"}, kEncodingUnicode, u"கை தமிழ் கல்வி"},
          {{kPhonetic, "kaa\bi"}, kEncodingUnicode, u"கஇ"}, // the AA sign erased: a new letter
          {{kPhonetic, "vaNakkam\nnanRi\tan\bn"}, kEncodingUnicode, u"வணக்கம்\rநன்றி\tஅனன்"},
          {{kPhonetic, "ka\x16i paal\x16u"}, kEncodingUnicode, u"க<>இ பால்<>உ"},
          {{kPhonetic, "ko\x1bo tha\bi"}, kEncodingUnicode, u"கொஒ இ"},
          {{kPhonetic, "kai thamiz kalvi"},
           kEncodingTsc,
           u"\u00a8\u00b8 \u00be\u00c1\u00a2\u00fa "
           u"\u00b8\u00f8\u00c5\u00a2"},
          {{kTamil99, "hh\bh vph\x16hkf"}, kEncodingUnicode, u"க்க வணக<>கம்"},
          {{kOldTypewriter, "jpk;H\n;\nf tz;ff;k"}, kEncodingUnicode, u"தமிழ்\r\rக வணக்கம்"},
          {{kOldTypewriter, "p\bf:F\x16;f"}, kEncodingUnicode, u"ககூ<>க்"},
          {{kNewTypewriter, "nf\nbf\x16h"}, kEncodingUnicode, u"\u0B95\u0BC7\r\u0B95\u0BC6<>"},
      });
}

TEST(ApplicationClasses, WordEndsAsItsExtraBackspaceSays) {
  // Word is given one extra posted backspace before each output, for the null character it
  // inserts in place of the typed key; the simulated window inserts nothing for it, so every
  // output also takes away the character before it.
  ExpectTexts(
      "WINWORD.EXE",
      {
          {{kPhonetic, "k"}, kEncodingUnicode, u"க்"},
          {{kPhonetic, "ka"}, kEncodingUnicode, u""}, // the pulli's erase and the extra backspace
          {{kPhonetic, "ka\bi"}, kEncodingUnicode, u"இ"},
          {{kTamil99, "h h"}, kEncodingTsc, u"\u00b8\u00b8"}, // the space went
      });
}

TEST(ApplicationClasses, EngineKeysComeBackThroughTheLoopAndChangeNothing) {
  // Eudora, TSC: each output is pasted with a synthetic Ctrl+V, its erasing done with synthetic
  // Backspaces; the loop turns them into WM_CHAR 0x16 and 8, which the engine recognises.
  TypingSession eudora(kPhonetic, kEncodingTsc, "Eudora.exe");
  eudora.Type("ka");
  std::vector<std::uintptr_t> chars;
  for (const HookMessage &m : eudora.desktop().Window(eudora.window()).received) {
    if (m.message == kWmChar && m.lParam != 0) chars.push_back(m.wParam);
  }
  EXPECT_THAT(chars, ::testing::ElementsAre(0, 0x16, 0, 8, 0x16));
  eudora.Type("i");
  EXPECT_EQ(eudora.Rendered(), "a8 b8"); // KA with AI: the letter was not forgotten

  // PowerPoint: the posted Backspace key-down comes back as a WM_CHAR 8 with lParam 0, the
  // kind of character PowerPoint's own typing may carry.
  TypingSession powerPoint(kPhonetic, kEncodingUnicode, "POWERPNT.EXE");
  powerPoint.Type("kai");
  EXPECT_EQ(powerPoint.Text(), u"கை");
  bool sawBackspaceChar = false;
  for (const HookMessage &m : powerPoint.desktop().Window(powerPoint.window()).received) {
    sawBackspaceChar = sawBackspaceChar || (m.message == kWmChar && m.wParam == 8);
  }
  EXPECT_TRUE(sawBackspaceChar);
}

TEST(ApplicationClasses, UserEditingForgetsWhatWasWritten) {
  struct Case {
    const char *name;
    Edit edit;
    int encoding;
    const char *rendered;
  };
  const Case cases[] = {
      // After a real Backspace 'n' is the dental NNNA: the caret is inside a word.
      {"backspace then n, 8-bit", {kPhonetic, "ka\bn"}, kEncodingTsc, "fd"},
      {"backspace then n", {kPhonetic, "ka\bn"}, kEncodingUnicode, "ன்"},
      {"enter then n", {kPhonetic, "ka\nn"}, kEncodingTsc, "b8 0d f3"},
      {"tab then n", {kPhonetic, "ka\tn"}, kEncodingTsc, "b8 09 f3"},
      // An Old Typewriter sign key waits for the next letter only.
      {"sign key, enter", {kOldTypewriter, ";\nf"}, kEncodingTsc, "0d b8"},
      {"sign key, tab", {kOldTypewriter, ";\tf"}, kEncodingTsc, "09 b8"},
      {"sign key, backspace", {kOldTypewriter, "p\bf"}, kEncodingTsc, "b8"},
      {"sign key, escape",
       {kOldTypewriter, "p\x1b"
                        "f"},
       kEncodingUnicode,
       "க"},
      // Tamil99 8-bit: the caret then O, OO or AU writes that sign alone, in two parts.
      {"caret O", {kTamil99, "^c"}, kEncodingTsc, "20 a6 a1"},
      {"caret OO", {kTamil99, "^x"}, kEncodingTsc, "20 a7 a1"},
      {"caret AU", {kTamil99, "^z"}, kEncodingTab, "20 aa f7"},
      {"caret O, UNICODE", {kTamil99, "^c"}, kEncodingUnicode, " ொ"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TypingSession session(c.edit.layout, c.encoding);
    session.Type(c.edit.keys);
    EXPECT_EQ(session.Rendered(), c.rendered);
  }
}

} // namespace
} // namespace nalvi::engine
