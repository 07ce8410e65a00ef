// Output delivery for every application class, through the real hook in a simulated target:
// the exact calls made and the text the application ends up with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/tests/engine_test_support.h"

namespace nalvi::engine {
namespace {

using sim::Desktop;
using sim::SimulatedProcess;
using test::Controller;
using test::ScriptedKeys;
using ::testing::ElementsAreArray;

using Log = std::vector<std::string>;

// A target application of one class, activated, with "ab" in its text window.
struct Target {
  // Members initialise in declaration order, not in the order written here. So desktop must stay
  // declared before controller and app, and frame before window, because each initialiser uses the
  // one before it. The window is created as a child of frame.
  Target(const char *executable, int version = -1, const char *windowClass = "AppDocument",
         int encoding = kEncodingTsc)
      : controller(desktop), app(desktop, executable, &keys, version),
        frame(app.AddWindow("AppFrame")), window(app.AddWindow(windowClass, frame)) {
    // Loading through the controller installs the hook, and the F11 press below reaches the engine
    // only through that hook.
    controller.process.engine().LoadNalviEngine(controller.window);
    // The encoding is chosen before activation because activation builds the process's code table
    // for the encoding selected at that moment. The default, kEncodingTsc, is what the byte-output
    // cases expect.
    controller.process.engine().SetTamilEncodings(encoding);
    // F11 is the default hot key. The first press activates the process and classifies the
    // application by its executable, version and window class. Every case therefore gets its class
    // here.
    app.PressKey(window, kVkF11);
    app.SetText(window, u"ab");
    // The log is cleared after activation and after setting the text, so Check compares only the
    // calls that delivery makes.
    app.ClearCalls();
  }

  // Types 'x' (a key-down for isSoffice, a character elsewhere) and lets `step` deliver the
  // output for it.
  void Type(const std::function<void(Delivery &)> &step) {
    // The class was fixed at activation. isSoffice receives its output at the key-down for 'X',
    // and every other class receives it at the character 'x'. Using the wrong trigger would run
    // step never or on the wrong message.
    const bool soffice = app.state().appClass.isSoffice != 0;
    // step is captured by reference. That is valid only because onKey is reset before Type
    // returns.
    keys.onKey = [&step, soffice](KeyContext &context) -> std::intptr_t {
      const HookMessage &m = context.message;
      const bool trigger = soffice ? m.message == kWmKeyDown && m.wParam == 'X'
                                   : m.message == kWmChar && m.wParam == 'x';
      if (trigger) step(context.delivery);
      // The message carries on with the next hook's result, the same as for any key the step
      // leaves alone.
      return context.nextResult;
    };
    app.PressKeyFor(window, 'x');
    // Clearing the callback keeps later keys from reaching a step that no longer exists.
    keys.onKey = nullptr;
  }

  std::u16string Text() { return app.Text(window); }

  Desktop desktop;
  Controller controller;
  ScriptedKeys keys;
  SimulatedProcess app;
  WindowHandle frame;
  WindowHandle window;
};

// One expected delivery. calls is the whole output log in order, and text is the window's final
// content.
struct ClassCase {
  const char *name;
  const char *executable;
  int version;
  const char *windowClass;
  Log calls;
  const char16_t *text; // nullptr: not checked
};

constexpr const char *kDoc = "AppDocument";

// ElementsAreArray needs the log to match exactly, in count and order. A missing or extra call
// fails even when the text comes out right.
void Check(const ClassCase &c, Target &target) {
  EXPECT_THAT(target.app.OutputLog(), ElementsAreArray(c.calls));
  if (c.text != nullptr) {
    EXPECT_EQ(target.Text(), c.text);
  }
}

const std::initializer_list<std::uint8_t> kKaU = {0xB8, 0xA4};

// Each class gets the same two bytes with one character to erase. For most classes "ab" loses 'b'
// and gains the two bytes as code units equal to the byte values, giving replaced. Word gets an
// extra backspace, so both letters go.
TEST(Delivery, ByteOutputPerClass) {
  const Log posted = {"PostMessageA WM_CHAR b8 0", "PostMessageA WM_CHAR a4 0"};
  const Log sent = {"SendMessageA WM_CHAR b8 0", "SendMessageA WM_CHAR a4 0"};
  // head is taken by value, so each call builds a new log and leaves the named logs intact for the
  // other cases.
  auto with = [](Log head, const Log &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // A backspace sent as a key-down and key-up pair. The variants below send it as a character or
  // as a posted key-down instead, depending on the class.
  const Log keyPair = {"SendMessageA WM_KEYDOWN 08 0", "SendMessageA WM_KEYUP 08 0"};
  const Log postedChar = {"PostMessageA WM_CHAR 08 0"};
  const Log sentChar = {"SendMessageA WM_CHAR 08 0"};
  const Log postedKey = {"PostMessageA WM_KEYDOWN 08 0"};
  // A paste keystroke through keybd_event, with the inner key pressed and released inside the
  // outer one. The clipboard classes use it after loading the clipboard.
  const Log paste = {"keybd_event 11 down", "keybd_event 56 down", "keybd_event 56 up",
                     "keybd_event 11 up"};
  // The clipboard is filled with exactly the output bytes and closed again before the paste is
  // triggered.
  const Log clipboard = {"OpenClipboard", "EmptyClipboard", "SetClipboardText b8 a4",
                         "CloseClipboard"};
  const char16_t *replaced = u"a\u00b8\u00a4";

  // Version matters for some executables. PSP.EXE 5 is PaintShop but 6 falls back to the default,
  // and OPERA.EXE 7 is Opera while 6 is the default. Dtp sends only the first byte, because the
  // second rides on the typed key's own message. Dreamweaver and Eudora erase between filling the
  // clipboard and pasting. isSoffice posts the bytes with lParam 1.
  const ClassCase cases[] = {
      {"default", "APP.EXE", -1, kDoc, with(keyPair, posted), replaced},
      {"Word", "WINWORD.EXE", -1, kDoc, with({postedChar[0], postedChar[0]}, posted),
       u"\u00b8\u00a4"},
      {"Dtp", "PM70.EXE", -1, kDoc, {sentChar[0], "SendMessageA WM_CHAR b8 0"}, replaced},
      {"PaintShop", "PSP.EXE", 5, kDoc, with(postedChar, posted), replaced},
      {"PSP 6 is default", "PSP.EXE", 6, kDoc, with(keyPair, posted), replaced},
      {"Opera", "OPERA.EXE", 7, kDoc, with(postedKey, posted), replaced},
      {"Opera 6 is default", "OPERA.EXE", 6, kDoc, with(keyPair, posted), replaced},
      {"Notepad", "NOTEPAD.EXE", -1, kDoc, with(postedChar, posted), replaced},
      {"PowerPoint", "POWERPNT.EXE", -1, kDoc, with(postedKey, posted), replaced},
      {"Access", "MSACCESS.EXE", -1, kDoc, with(sentChar, posted), replaced},
      {"Mozilla", "firefox.exe", -1, kDoc, with(sentChar, posted), replaced},
      {"Sorvanam", "SORVANAM.EXE", -1, kDoc, with(keyPair, sent), replaced},
      {"SorvanamEdit", "SORVANAM.EXE", -1, "Edit", with(sentChar, sent), replaced},
      {"WordPad", "WORDPAD.EXE", -1, kDoc, with(keyPair, sent), replaced},
      {"Yahoo", "YahooMessenger.exe", -1, kDoc, with(keyPair, posted), replaced},
      {"AbiWord", "abiword.exe", -1, kDoc, with({"SendMessageA WM_KEYDOWN 08 0"}, sent), replaced},
      {"Paint", "mspaint.exe", -1, kDoc, with(postedChar, posted), replaced},
      {"Dreamweaver", "Dreamweaver.exe", -1, kDoc, with(with(clipboard, sentChar), paste),
       replaced},
      {"Eudora", "Eudora.exe", -1, kDoc, with(with(clipboard, {"keybd_event 08 down"}), paste),
       replaced},
      {"Photoshop", "Photoshop.exe", -1, kDoc, with(postedChar, posted), replaced},
      {"isSoffice", "soffice.exe", -1, kDoc,
       with(keyPair, {"PostMessageA WM_CHAR b8 1", "PostMessageA WM_CHAR a4 1"}), replaced},
  };
  for (const ClassCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Target for each case, so no class's state or log leaks into the next.
    Target target(c.executable, c.version, c.windowClass);
    target.Type([](Delivery &d) { d.ByteOutput(kKaU, 1); });
    Check(c, target);
  }
}

// Each byte b comes out as the code unit 0x0B00 + b. For example 0x95 becomes 0x0B95 and 0xC1
// becomes 0x0BC1. The output is posted with PostMessageW for most classes, as WM_UNICHAR for
// isSoffice and AbiWord, and as raw narrow bytes for Yahoo. Yahoo's text then shows U+0095 and
// U+00C1.
TEST(Delivery, UnicodeOutputPerClass) {
  const Log wide = {"PostMessageW WM_CHAR 0b95 0", "PostMessageW WM_CHAR 0bc1 0"};
  auto with = [](Log head, const Log &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Log keyPair = {"SendMessageA WM_KEYDOWN 08 0", "SendMessageA WM_KEYUP 08 0"};
  const char16_t *replaced = u"a\u0b95\u0bc1";
  const ClassCase cases[] = {
      {"default", "APP.EXE", -1, kDoc, with(keyPair, wide), replaced},
      {"Word", "WINWORD.EXE", -1, kDoc,
       with({"PostMessageA WM_CHAR 08 0", "PostMessageA WM_CHAR 08 0"}, wide), u"\u0b95\u0bc1"},
      {"Dtp", "PM65.EXE", -1, kDoc, with({"SendMessageA WM_CHAR 08 0"}, wide), replaced},
      {"Opera", "OPERA.EXE", 8, kDoc, with({"PostMessageA WM_KEYDOWN 08 0"}, wide), replaced},
      {"SorvanamEdit", "SORVANAM.EXE", -1, "Edit", with({"SendMessageA WM_CHAR 08 0"}, wide),
       replaced},
      {"Dreamweaver", "Dreamweaver.exe", -1, kDoc, with({"SendMessageA WM_CHAR 08 0"}, wide),
       replaced},
      // A posted backspace, in order with the posted characters: a synthetic one would reach
      // Eudora only after them and erase the wrong code unit.
      {"Eudora", "EUDORA.EXE", -1, kDoc, with({"PostMessageA WM_CHAR 08 0"}, wide), replaced},
      {"isSoffice", "soffice.exe", -1, kDoc,
       with(keyPair, {"PostMessageA WM_UNICHAR 0b95 0", "PostMessageA WM_UNICHAR 0bc1 0"}),
       replaced},
      {"AbiWord",
       "abiword.exe",
       -1,
       kDoc,
       {"SendMessageA WM_KEYDOWN 08 0", "SendMessageA WM_UNICHAR 0b95 0",
        "SendMessageA WM_UNICHAR 0bc1 0"},
       replaced},
      {"Yahoo", "YahooMessenger.exe", -1, kDoc,
       with(keyPair, {"PostMessageA WM_CHAR 95 0", "PostMessageA WM_CHAR c1 0"}), u"a\u0095\u00c1"},
  };
  // UnicodeOutput stops at the first zero byte, so 0xAE is never delivered. Each case sees only
  // two characters.
  const std::uint8_t kaU[] = {0x95, 0xC1, 0x00, 0xAE}; // stops at the NUL
  for (const ClassCase &c : cases) {
    SCOPED_TRACE(c.name);
    Target target(c.executable, c.version, c.windowClass, kEncodingUnicode);
    // erase=true removes one character, so "ab" becomes "a" before the output. Word's extra
    // backspace again removes both letters.
    target.Type([&kaU](Delivery &d) { d.UnicodeOutput(kaU, /*erase=*/true); });
    Check(c, target);
  }
}

// With neither erase nor the extra backspace, Word gets the character alone and keeps "ab".
TEST(Delivery, UnicodeOutputInWordCanLeaveOutTheExtraBackspace) {
  Target target("WINWORD.EXE", -1, kDoc, kEncodingUnicode);
  const std::uint8_t ka[] = {0x95};
  target.Type([&ka](Delivery &d) { d.UnicodeOutput(ka, false, /*noExtraBackspace=*/true); });
  EXPECT_THAT(target.app.OutputLog(), ElementsAreArray(Log{"PostMessageW WM_CHAR 0b95 0"}));
  EXPECT_EQ(target.Text(), u"ab\u0b95");
}

// A single wide character with no erase, so every class keeps "ab" and appends U+200D. Only the
// call used differs by class.
TEST(Delivery, WideCharacterPerClass) {
  const ClassCase cases[] = {
      {"Dtp", "PM70.EXE", -1, kDoc, {"SendMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
      {"Sorvanam", "SORVANAM.EXE", -1, kDoc, {"SendMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
      {"WordPad", "WORDPAD.EXE", -1, kDoc, {"SendMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
      {"isSoffice", "soffice.exe", -1, kDoc, {"PostMessageA WM_UNICHAR 200d 0"}, u"ab\u200d"},
      {"Word", "WINWORD.EXE", -1, kDoc, {"PostMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
      {"Notepad", "NOTEPAD.EXE", -1, kDoc, {"PostMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
      {"default", "APP.EXE", -1, kDoc, {"PostMessageW WM_CHAR 200d 0"}, u"ab\u200d"},
  };
  for (const ClassCase &c : cases) {
    SCOPED_TRACE(c.name);
    Target target(c.executable, c.version, c.windowClass, kEncodingUnicode);
    target.Type([](Delivery &d) { d.SendWideCharacter(kZeroWidthJoiner); });
    Check(c, target);
  }
}

// Notepad's typed letter is not erased. Its own WM_CHAR arrives with wParam 0, ahead of the posted
// bytes. The final text shows that this zero adds nothing.
TEST(Delivery, NotepadGetsPostedBytesAndANullForTheTypedLetter) {
  Target target("C:\\WINDOWS\\NOTEPAD.EXE");
  target.Type([](Delivery &d) { d.ByteOutput(kKaU, 0); });
  // The lParam test tells the typed key's own message apart from the posted ones, which carry 0.
  std::vector<std::pair<std::uintptr_t, bool>> chars; // wParam, lParam non-zero
  for (const HookMessage &m : target.desktop.Window(target.window).received) {
    if (m.message == kWmChar) chars.emplace_back(m.wParam, m.lParam != 0);
  }
  using P = std::pair<std::uintptr_t, bool>;
  // The typed key's message comes first because the bytes are posted behind it in the queue.
  EXPECT_THAT(chars, ElementsAreArray({P{0, true}, P{0xB8, false}, P{0xA4, false}}));
  EXPECT_EQ(target.Text(), u"ab\u00b8\u00a4");
}

// The erase count is exact. In Notepad, 3 removes "bcd" from "abcd". In Word, 0 still sends the
// one extra backspace, so "ab" loses 'b'. In Dreamweaver, 2 clears both letters.
TEST(Delivery, ErasesExactlyTheRequestedCount) {
  Target notepad("NOTEPAD.EXE");
  notepad.app.SetText(notepad.window, u"abcd");
  notepad.Type([](Delivery &d) { d.ByteOutput(kKaU, 3); });
  EXPECT_EQ(notepad.Text(), u"a\u00b8\u00a4");

  Target word("WINWORD.EXE");
  word.Type([](Delivery &d) { d.ByteOutput(kKaU, 0); }); // the extra backspace alone
  EXPECT_EQ(word.app.OutputLog().front(), "PostMessageA WM_CHAR 08 0");
  EXPECT_EQ(word.Text(), u"a\u00b8\u00a4");

  Target dreamweaver("DREAMWEAVER.EXE");
  dreamweaver.Type([](Delivery &d) { d.ByteOutput(kKaU, 2); });
  EXPECT_EQ(dreamweaver.Text(), u"\u00b8\u00a4");
}

// ---- Dtp: the last byte rides on the incoming message ------------------------------------------

TEST(Delivery, DtpLastByteRidesOnTheIncomingMessage) {
  // incoming is the wParam of the last WM_CHAR the window receives. For Dtp this is the typed
  // key's own message, rewritten to carry the final byte.
  struct Case {
    const char *name;
    int encoding;
    std::vector<std::uint8_t> bytes;
    int erase;
    Log calls;
    std::uintptr_t incoming; // the wParam the application finally receives
    const char16_t *text;
  };
  // Worked case for "LIPI after the EE sign": 0xF7 and 0x50 are both sent and 0x50 is sent again,
  // so the text becomes "ab" + F7 + 50 + 50. The incoming message then becomes a backspace (8),
  // which removes one 0x50. The same bytes under TSC take the plain path. With nothing to write,
  // the incoming wParam is 0, and only the erase shows.
  const Case cases[] = {
      {"two bytes",
       kEncodingTsc,
       {0xA6, 0xB8},
       0,
       {"SendMessageA WM_CHAR a6 0"},
       0xB8,
       u"ab\u00a6\u00b8"},
      {"one byte", kEncodingTsc, {0xEC}, 1, {"SendMessageA WM_CHAR 08 0"}, 0xEC, u"a\u00ec"},
      {"nothing to write", kEncodingTsc, {}, 1, {"SendMessageA WM_CHAR 08 0"}, 0, u"a"},
      {"LIPI after the EE sign",
       kEncodingLipi,
       {0xF7, 0x50},
       0,
       {"SendMessageA WM_CHAR f7 0", "SendMessageA WM_CHAR 50 0", "SendMessageA WM_CHAR 50 0"},
       8,
       u"ab\u00f7\u0050"},
      {"LIPI after another sign",
       kEncodingLipi,
       {0xF6, 0x50},
       0,
       {"SendMessageA WM_CHAR f6 0"},
       0x50,
       u"ab\u00f6\u0050"},
      {"TSC code equal to LIPI's EE sign",
       kEncodingTsc,
       {0xF7, 0x50},
       0,
       {"SendMessageA WM_CHAR f7 0"},
       0x50,
       u"ab\u00f7\u0050"},
      {"LIPI EE sign alone", kEncodingLipi, {0xF7}, 0, {}, 0xF7, u"ab\u00f7"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Target target("PM70.EXE", -1, kDoc, c.encoding);
    target.Type([&c](Delivery &d) { d.ByteOutput(c.bytes, c.erase); });
    EXPECT_THAT(target.app.OutputLog(), ElementsAreArray(c.calls));
    // Only the last WM_CHAR matters here, because that is the message whose wParam the engine
    // rewrote.
    HookMessage last;
    for (const HookMessage &m : target.desktop.Window(target.window).received) {
      if (m.message == kWmChar) last = m;
    }
    EXPECT_EQ(last.wParam, c.incoming);
    // A non-zero lParam shows that it is the typed key's own message and not one the engine sent,
    // since those carry 0.
    EXPECT_NE(last.lParam, 0); // it is the typed key's own message
    EXPECT_EQ(target.Text(), c.text);
  }
}

// ---- the clipboard path ----------------------------------------------------------------------

TEST(Delivery, ClipboardPathReplacesTheClipboardAndSizesTheBlockByTheText) {
  // The clipboard's earlier content is replaced wholesale. A nine-byte output leaves exactly those
  // nine bytes, in a block of ten.
  Target target("Eudora.exe");
  target.desktop.clipboardText = {'o', 'l', 'd'};
  const std::uint8_t longer[] = {0xA6, 0xB8, 0xA1, 0xA6, 0xB9, 0xA1, 0xA6, 0xBA, 0xA1};
  target.Type([&longer](Delivery &d) { d.ByteOutput(longer, 0); });
  EXPECT_EQ(target.desktop.clipboardText,
            std::vector<std::uint8_t>(std::begin(longer), std::end(longer)));
  // The block is sized from the text, one byte beyond its length, and not from what the clipboard
  // held before.
  EXPECT_EQ(target.desktop.clipboardBlockSize, sizeof longer + 1);
  EXPECT_EQ(target.Text(), u"ab\u00a6\u00b8\u00a1\u00a6\u00b9\u00a1\u00a6\u00ba\u00a1");
  // The clipboard must be closed again after delivery.
  EXPECT_FALSE(target.desktop.clipboardOpen);
}

// If the clipboard cannot be opened, nothing else is called. If the text cannot be set, the
// clipboard is still closed. In both cases nothing is erased and no paste is sent, so the document
// keeps "ab".
TEST(Delivery, ClipboardThatCannotTakeTheTextLeavesTheDocumentAlone) {
  struct Case {
    const char *name;
    bool failOpen;
    bool failSet;
    Log calls;
  };
  const Case cases[] = {
      {"cannot open", true, false, {"OpenClipboard failed"}},
      {"cannot set",
       false,
       true,
       {"OpenClipboard", "EmptyClipboard", "SetClipboardText b8 a4 failed", "CloseClipboard"}},
  };
  // Both clipboard classes must handle the two failures in the same way.
  for (const char *executable : {"Eudora.exe", "Dreamweaver.exe"}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(executable) + ": " + c.name);
      Target target(executable);
      target.desktop.clipboardText = {'u', 's', 'e', 'r'};
      target.desktop.failClipboardOpen = c.failOpen;
      target.desktop.failClipboardSet = c.failSet;
      target.Type([](Delivery &d) { d.ByteOutput(kKaU, 1); });
      EXPECT_THAT(target.app.OutputLog(), ElementsAreArray(c.calls));
      EXPECT_EQ(target.Text(), u"ab"); // nothing erased, the user's clipboard not pasted
      EXPECT_FALSE(target.desktop.clipboardOpen);
    }
  }
}

// ---- conventions every path keeps
// -----------------------------------------------------------------

TEST(Delivery, EverythingTheEngineEmitsCarriesLParamZeroOrOneForSoffice) {
  // Every application kind up to kSoffice is forced onto the process after activation, so one
  // executable exercises each class's delivery under two encodings.
  for (int k = 0; k <= static_cast<int>(AppKind::kSoffice); ++k) {
    const auto kind = static_cast<AppKind>(k);
    SCOPED_TRACE(AppKindName(kind));
    for (const int encoding : {kEncodingUnicode, kEncodingLipi}) {
      Target target("APP.EXE", -1, kDoc, encoding);
      target.app.state().appClass = AppClassOf(kind);
      // 0xF7 followed by 0x50 is the pair that takes the LIPI path in the Dtp test, so that path
      // is covered as well.
      const std::uint8_t bytes[] = {0xF7, 0x50, 0x41};
      target.Type([&bytes](Delivery &d) {
        d.SendWideCharacter(kZeroWidthJoiner);
        d.UnicodeOutput(bytes, true);
        d.ByteOutput(bytes, 2);
        d.EraseOne();
      });
      for (const sim::Call &call : target.app.calls()) {
        // Only message calls carry an lParam. Clipboard and keybd_event calls are skipped.
        if (call.function.find("Message") == std::string::npos) continue;
        // The only exception is isSoffice's posted narrow characters, which carry 1. Its
        // backspace, wParam 8, still carries 0.
        const bool sofficeBytes = kind == AppKind::kSoffice && call.message == kWmChar &&
                                  call.function == "PostMessageA" && call.wParam != 8;
        EXPECT_EQ(call.lParam, sofficeBytes ? 1 : 0) << call.text;
      }
    }
  }
}

} // namespace
} // namespace nalvi::engine
