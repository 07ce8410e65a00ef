// Mallinor: the portable controller. One dialog that loads the engine with the four settings of
// "mallinor.ini" in the current folder, registers the fonts of the "fonts" folder, and saves new
// choices for the next start when the user presses Stop.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/hot_key.h"
#include "host/host_link.h"
#include "portable/framework.h"
#include "portable/resource.h"
#include "portable/settings_file.h"
#include "portable/texts.h"

namespace nalvi::portable {
namespace {

PortableSettings ReadSettingsFile() {
  std::ifstream in(kSettingsFileName, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseSettings(text);
}

// Replaces the file's contents; a file that cannot be opened is simply not written.
void WriteSettingsFile(const PortableSettings &settings) {
  std::ofstream out(kSettingsFileName, std::ios::binary | std::ios::trunc);
  if (out) out << FormatSettings(settings);
}

// The font files each encoding needs besides the TSCII font the dialog itself uses.
void RegisterFonts(int encoding) {
  ::AddFontResourceA("fonts\\TSCNalvi.ttf");
  if (encoding == 0) ::AddFontResourceA("fonts\\UNINalvi.ttf");
  if (encoding == 2) ::AddFontResourceA("fonts\\TABNLVV2.ttf");
  if (encoding == 3) ::AddFontResourceA("fonts\\TAMNLVV2.ttf");
  // Every top-level window hears of the new fonts; a hung window does not stop the start.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
}

// A GDI font owned by the dialog.
class FontHandle {
public:
  FontHandle() = default;
  FontHandle(const FontHandle &) = delete;
  FontHandle &operator=(const FontHandle &) = delete;
  ~FontHandle() { Reset(nullptr); }
  void Reset(HFONT font) {
    if (font_ != nullptr) ::DeleteObject(font_);
    font_ = font;
  }
  HFONT Get() const { return font_; }

private:
  HFONT font_ = nullptr;
};

class MallinorDialog : public CDialog {
public:
  MallinorDialog() : CDialog(static_cast<UINT>(IDD_MALLINOR)) {}

protected:
  BOOL OnInitDialog() override {
    const PortableSettings s = ReadSettingsFile();
    // The engine's answer is not checked: the dialog is shown whether or not it loaded.
    // On 64-bit Windows the calls reach the 64-bit host's engine too.
    host::LoadEngines(GetHwnd());
    host::SetEnginesEncoding(s.encoding);
    host::SetEnginesKeyboard(static_cast<unsigned int>(s.keyboard));
    host::SetEnginesHotKey(1, engine::ToggleKeyVirtualKey(s.toggleKey));
    host::TellOnceIfHostMissing(s.language == 1 ? 1 : 0, "Mallinor");
    RegisterFonts(s.encoding);

    const TextSet texts = TextsFor(s.language);
    font_.Reset(::CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, 4, DEFAULT_PITCH,
                              texts.fontFace));
    SetText(IDC_ENCODING_GROUP, texts.encodingTitle);
    SetText(IDC_KEYBOARD_GROUP, texts.keyboardTitle);
    SetText(IDC_LANGUAGE_GROUP, texts.languageTitle);
    SetText(IDC_TOGGLEKEY_GROUP, texts.toggleKeyTitle);
    SetText(IDOK, texts.stopButton);

    Fill(IDC_ENCODING, texts.encodings, s.encoding, true);
    Fill(IDC_KEYBOARD, texts.keyboards, s.keyboard, true);
    Fill(IDC_LANGUAGE, texts.languages, s.language, true);
    Fill(IDC_TOGGLEKEY, ToggleKeyNames(), s.toggleKey, false);
    return TRUE;
  }

  void OnOK() override {
    PortableSettings s;
    s.encoding = Selection(IDC_ENCODING);
    s.keyboard = Selection(IDC_KEYBOARD);
    s.language = Selection(IDC_LANGUAGE);
    s.toggleKey = Selection(IDC_TOGGLEKEY);
    WriteSettingsFile(s);
    CDialog::OnOK();
  }

private:
  void SetText(int id, const std::string &text) {
    const HWND control = ::GetDlgItem(GetHwnd(), id);
    ::SetWindowTextA(control, text.c_str());
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
  }

  template <class Strings> void Fill(int id, const Strings &items, int selected, bool ownFont) {
    const HWND list = ::GetDlgItem(GetHwnd(), id);
    if (ownFont) ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    for (const std::string &item : items) {
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // An index outside the list leaves it without a selection.
    ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }

  int Selection(int id) {
    return static_cast<int>(::SendDlgItemMessageA(GetHwnd(), id, CB_GETCURSEL, 0, 0));
  }

  FontHandle font_;
};

} // namespace
} // namespace nalvi::portable

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ::InitCommonControls();
  nalvi::portable::CApp app;
  {
    nalvi::portable::MallinorDialog dialog;
    dialog.DoModal(nullptr);
  }
  nalvi::host::EndHost();
  ::PostQuitMessage(0);
  return app.MessageLoop();
}
