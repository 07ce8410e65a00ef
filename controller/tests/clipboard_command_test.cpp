// "Convert Clipboard" against the system's real clipboard under Wine: both directions, the
// system's own conversion between its Unicode and ANSI text in between, text that cannot be
// converted, an empty clipboard, and the tray-menu item of the main window.
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/ui/framework.h"
#include "controller/clipboard_command.h"
#include "controller/clipboard_convert.h"
#include "controller/resource.h"
#include "controller/tests/panel_driver.h"
#include "controller/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace nalvi::controller {
namespace {

const std::u16string kTamil = u"தமிழ் கொண்டு 2024\r\nஸ்ரீ";
const std::string kTsc = "\xBE\xC1\xA2\xFA \xA6\xB8\xA1\xF1\xCE 2024\r\n\x82";

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_.Reset(::CreateWindowExA(0, ui::DefaultWindowClass(), "", WS_POPUP, 0, 0, 10, 10,
                                    nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(window_.Get(), nullptr);
  }
  HWND Window() const { return window_.Get(); }

  // Replaces the clipboard's content (nothing when `format` is 0).
  void Put(UINT format, const void *data, std::size_t bytes) {
    ASSERT_TRUE(::OpenClipboard(Window()));
    ::EmptyClipboard();
    if (format != 0) {
      HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
      std::memcpy(::GlobalLock(memory), data, bytes);
      ::GlobalUnlock(memory);
      EXPECT_NE(::SetClipboardData(format, memory), nullptr);
    }
    ::CloseClipboard();
  }
  void PutUnicode(const std::u16string &text) {
    Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  template <typename Char> std::basic_string<Char> Get(UINT format) {
    EXPECT_TRUE(::OpenClipboard(Window()));
    std::basic_string<Char> out;
    if (HANDLE data = ::GetClipboardData(format)) {
      out = static_cast<const Char *>(::GlobalLock(data));
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return out;
  }

private:
  ui::CWindowHandle window_;
};

TEST_F(ClipboardTest, UnicodeToTscAndBackThroughTheSystemsCodePage) {
  PutUnicode(kTamil);
  EXPECT_EQ(ConvertClipboard(Window(), 1, kLanguageEnglish),
            "Clipboard text converted\nfrom Unicode to TSC.");
  EXPECT_EQ(Get<char>(CF_TEXT), kTsc);
  // A program reading Unicode now sees the glyph bytes through the code page; converting again
  // reads them back as Tamil.
  EXPECT_FALSE(Get<char16_t>(CF_UNICODETEXT).empty());
  EXPECT_EQ(ConvertClipboard(Window(), 1, kLanguageTamil),
            Tscii(u"கிளிப்போர்டு உரை TSC-இலிருந்து\nUNICODE-க்கு மாற்றப்பட்டது."));
  EXPECT_EQ(Get<char16_t>(CF_UNICODETEXT), kTamil);
}

TEST_F(ClipboardTest, TextThatCannotBeConvertedStaysAsItWas) {
  const std::u16string text = u"தமிழ் ௧௨";
  PutUnicode(text);
  EXPECT_EQ(ConvertClipboard(Window(), 2, kLanguageEnglish),
            "Nothing was changed: 2 character(s)\ncannot be written in TAB (the first at "
            "position 7).");
  EXPECT_EQ(Get<char16_t>(CF_UNICODETEXT), text);
}

TEST_F(ClipboardTest, EmptyOrEnglishClipboard) {
  Put(0, nullptr, 0);
  EXPECT_EQ(ConvertClipboard(Window(), 1, kLanguageEnglish), "The clipboard holds no text.");
  PutUnicode(u"Hello");
  EXPECT_EQ(ConvertClipboard(Window(), 1, kLanguageEnglish),
            "The clipboard holds no Tamil text\nto convert.");
  EXPECT_EQ(Get<char16_t>(CF_UNICODETEXT), u"Hello");
}

TEST_F(ClipboardTest, TrayMenuItemConvertsWithTheStoredEncoding) {
  settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(settings::kNalviPath.Get<char>(), true));
  ASSERT_TRUE(key.PutInt(settings::names::kEncoding.Get<char>(), 3));
  test::CPanelDriver run(EngineBinding{}, test::NoSplash(), kLanguageEnglish, 2, 60);
  run.Run({[this](CMainPanel &p) {
    EXPECT_EQ(p.TrayMenu().ItemText(ID_TRAY_CONVERT), "Convert Clipboard");
    // Put and read within one step: Wine mirrors the clipboard to the X display and may take
    // it back from there while the window starts.
    PutUnicode(u"கி");
    ::SendMessageA(p.Hwnd(), WM_COMMAND, ID_TRAY_CONVERT, 0);
    EXPECT_EQ(p.InfoTip().Text(), "Clipboard text converted\nfrom Unicode to TAM.");
    EXPECT_TRUE(::IsWindowVisible(p.InfoTip().Hwnd()));
    // TAM writes KA with I as its one glyph.
    EXPECT_EQ(Get<char>(CF_TEXT), "\x41");
  }});
  EXPECT_TRUE(key.RemoveValue(settings::names::kEncoding.Get<char>()));
}

} // namespace
} // namespace nalvi::controller
