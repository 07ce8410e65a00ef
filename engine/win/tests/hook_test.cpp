// The engine library for real under Wine: this test loads it as a controller does, starts a
// target application in another process and drives it with posted keyboard messages, which
// reach the engine's hook exactly as typed keys do.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nengine40.h"
#include "engine/win/tests/hook_test_support.h"

namespace nalvi::engine::test {
namespace {

TEST_F(HookTest, FirstHotKeyActivatesAndLaterOnesToggle) {
  TargetProcess target = TargetProcess::Start(TargetExe());
  ASSERT_TRUE(target.Ready());
  ::SetTamilEncodings(kEncodingTsc);
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(Notifications().back(), 1u) << "the first press switches Tamil on";
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(2));
  EXPECT_EQ(Notifications().back(), 0u);
  ::ToggleTamil();
  ASSERT_TRUE(WaitForNotifications(3));
  EXPECT_EQ(Notifications().back(), 1u);
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(4));
  EXPECT_EQ(Notifications().back(), 0u);
}

TEST_F(HookTest, ComboBoxEditFieldIsLeftAlone) {
  TargetProcess target = TargetProcess::Start(TargetExe());
  ASSERT_TRUE(target.Ready());
  ASSERT_NE(target.comboEdit(), nullptr);
  PressHotKey(target.comboEdit());
  EXPECT_FALSE(WaitForNotifications(1, 1000)) << "not even the hot key counts in a combo box";
  PressHotKey(target.edit());
  EXPECT_TRUE(WaitForNotifications(1));
}

TEST_F(HookTest, SecondControllerIsRefused) {
  EXPECT_EQ(RunToExit(TargetExe(), "--load"), 0) << "LoadNalviEngine from another process";
}

// ---- typing through the layouts ---------------------------------------------------------------

// A copy of the target under an application's executable name, so that the engine classifies
// it as that application. It lives in a folder of its own: a NOTEPAD.EXE beside the test
// programs would be found in place of the system's notepad by other tests that start it.
// (The Notepad copy is also what the layout cases type into: an Edit window erases on the
// character 8, which Notepad's class posts, not on a Backspace key-down sent to it.)
class NamedCopy {
public:
  explicit NamedCopy(const std::string &name)
      : folder_(ExeFolder() + "\\copy-" + name), exe_(folder_ + "\\" + name) {
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    ::CopyFileA(TargetExe().c_str(), exe_.c_str(), FALSE);
  }
  ~NamedCopy() {
    ::DeleteFileA(exe_.c_str());
    ::RemoveDirectoryA(folder_.c_str());
  }
  NamedCopy(const NamedCopy &) = delete;
  NamedCopy &operator=(const NamedCopy &) = delete;
  const std::string &exe() const { return exe_; }

private:
  std::string folder_;
  std::string exe_;
};

// Waits (bounded) for the window's text: UTF-16 for UNICODE, ANSI bytes for the 8-bit encodings.
void ExpectText(HWND edit, int encoding, const std::wstring &unicode, const std::string &bytes) {
  if (encoding == kEncodingUnicodeId) {
    EXPECT_TRUE(PumpUntil([&] { return TextW(edit) == unicode; }, 5000))
        << "text has " << TextW(edit).size() << " code units";
  } else {
    EXPECT_TRUE(PumpUntil([&] { return TextA(edit) == bytes; }, 5000))
        << "text has " << TextA(edit).size() << " bytes";
  }
}

struct TypingCase {
  const char *name;
  unsigned layout;
  int encoding;
  const char *keys;
  std::wstring unicode; // expected text for UNICODE
  std::string bytes;    // expected ANSI text for the 8-bit encodings
};

TEST_F(HookTest, LayoutsTypeIntoAnotherProcess) {
  const TypingCase cases[] = {
      {"Tamil99 h h", 1, kEncodingUnicodeId, "hh", L"\u0B95\u0BCD\u0B95", ""},
      {"Tamil99 h h in TSC", 1, kEncodingTsc, "hh", L"", "\xEC\xB8"},
      {"Phonetic word", 0, kEncodingUnicodeId, "vaNakkam",
       L"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD", ""},
      {"Phonetic word in TSC", 0, kEncodingTsc, "vaNakkam", L"", "\xC5\xBD\xEC\xB8\xF5"},
      {"New Typewriter prefix sign", 2, kEncodingUnicodeId, "bf", L"\u0B95\u0BC6", ""},
      {"Old Typewriter sign key", 3, kEncodingTsc, ";f", L"", "\xEC"},
  };
  const NamedCopy notepad("NOTEPAD.EXE");
  for (const TypingCase &c : cases) {
    SCOPED_TRACE(c.name);
    ::SetTamilKeyboard(c.layout);
    ::SetTamilEncodings(c.encoding);
    // A fresh process: its code table is built for the encoding at its activation.
    TargetProcess target = TargetProcess::Start(notepad.exe());
    ASSERT_TRUE(target.Ready());
    const std::size_t seen = Notifications().size();
    PressHotKey(target.edit());
    ASSERT_TRUE(WaitForNotifications(seen + 1));
    TypeKeys(target.edit(), c.keys);
    ExpectText(target.edit(), c.encoding, c.unicode, c.bytes);
  }
}

// The executable's name decides how output is delivered.
TEST_F(HookTest, ApplicationsAreClassifiedByTheirExecutableNames) {
  struct Case {
    const char *exe;
    unsigned layout;
    int encoding;
    const char *keys;
    std::wstring unicode;
    std::string bytes;
  };
  const Case cases[] = {
      // Word: every output is preceded by one more posted backspace, which takes the 2.
      {"WINWORD.EXE", 1, kEncodingUnicodeId, "12h", L"1\u0B95", ""},
      {"NOTEPAD.EXE", 1, kEncodingUnicodeId, "12h", L"12\u0B95", ""},
      // WordPad with TAM shows consonants with the I sign as single glyphs (and, the flag being
      // shared, so does every TAM program activated after it: Notepad comes first).
      {"NOTEPAD.EXE", 0, kEncodingTam, "ki", L"", "\xE8\xA4"},
      {"WORDPAD.EXE", 0, kEncodingTam, "ki", L"", "\x41"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " " + c.keys);
    ::SetTamilKeyboard(c.layout);
    ::SetTamilEncodings(c.encoding);
    const NamedCopy copy(c.exe);
    TargetProcess target = TargetProcess::Start(copy.exe());
    ASSERT_TRUE(target.Ready());
    const std::size_t seen = Notifications().size();
    PressHotKey(target.edit());
    ASSERT_TRUE(WaitForNotifications(seen + 1));
    TypeKeys(target.edit(), c.keys);
    ExpectText(target.edit(), c.encoding, c.unicode, c.bytes);
  }
}

// Eudora takes each output through the clipboard: the engine erases with a synthetic Backspace
// and pastes with a synthetic Ctrl+V, which the target's own loop turns into WM_CHAR 8 and 0x16.
// The engine recognises them as its own, so the letter before still combines: k a i is KA with
// the AI sign.
TEST_F(HookTest, EudorasOwnBackspaceAndPasteLeaveTheLetterToCombineWith) {
  ::SetTamilKeyboard(0);
  ::SetTamilEncodings(kEncodingTsc);
  const NamedCopy copy("Eudora.exe");
  TargetProcess target = TargetProcess::Start(copy.exe());
  ASSERT_TRUE(target.Ready());
  const std::size_t seen = Notifications().size();
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(seen + 1));
  // One key at a time: each output is pasted before the next key replaces the clipboard.
  const struct {
    const char *key;
    std::string text;
  } steps[] = {{"k", "\xEC"}, {"a", "\xB8"}, {"i", "\xA8\xB8"}};
  for (const auto &step : steps) {
    SCOPED_TRACE(step.key);
    TypeKeys(target.edit(), step.key);
    ExpectText(target.edit(), kEncodingTsc, L"", step.text);
  }
}

TEST_F(HookTest, TypingInAComboBoxEditFieldStaysLatin) {
  ::SetTamilKeyboard(0);
  ::SetTamilEncodings(kEncodingUnicodeId);
  TargetProcess target = TargetProcess::Start(TargetExe());
  ASSERT_TRUE(target.Ready());
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(1));
  ASSERT_EQ(Notifications().back(), 1u);
  TypeKeys(target.comboEdit(), "ka");
  TypeKeys(target.edit(), "k");
  // The main field's letter proves the keys were handled; the combo box kept its Latin text.
  EXPECT_TRUE(PumpUntil([&] { return TextW(target.edit()) == L"\u0B95\u0BCD"; }, 5000));
  EXPECT_EQ(TextW(target.comboEdit()), L"ka");
}

} // namespace
} // namespace nalvi::engine::test
