// CRulerRichEditCtrl: the body editor of the compose dialog. A host window with the formatting
// toolbar strip (FormattingToolbar: font name, font size, colour picker, bold, italic,
// underline, alignment and bullets) at its top and a Rich Edit 2.0 control below it. The
// toolbar mirrors the selection's format after every notification of the editor, and its
// choices reach the host as three registered messages. The host also saves and opens the
// saved-message file.
#pragma once

#include "mail/composer/colour_picker.h"
#include "mail/composer/text_file.h"

#include <windows.h>

#include <string>

namespace nalvi::composer {

inline constexpr int kToolbarHeight = 28;
inline constexpr int kEditorId = 12;
inline constexpr int kToolbarId = 10;
inline constexpr int kFontNameBoxId = 31;
inline constexpr int kFontSizeBoxId = 32;
inline constexpr int kColourButtonId = 21;
inline constexpr int kBoldId = 22;
inline constexpr int kItalicId = 23;
inline constexpr int kUnderlineId = 24;
inline constexpr int kAlignLeftId = 25;
inline constexpr int kAlignCentreId = 26;
inline constexpr int kAlignRightId = 27;
inline constexpr int kBulletsId = 30;

// The three registered messages from the toolbar to the host.
struct RulerMessages {
  UINT fontName;   // wParam: pointer to the face name (wide text)
  UINT fontSize;   // lParam: size in points
  UINT fontColour; // lParam: colour value
};
const RulerMessages &RegisteredRulerMessages();

// The sizes the size box offers, in points.
inline constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

class CRulerRichEditCtrl;

class FormattingToolbar {
public:
  FormattingToolbar() = default;
  ~FormattingToolbar();
  FormattingToolbar(const FormattingToolbar &) = delete;
  FormattingToolbar &operator=(const FormattingToolbar &) = delete;

  bool Create(CRulerRichEditCtrl &host, HWND parent, HFONT font, int width);
  HWND Hwnd() const { return hwnd_; }
  void SetButton(int id, bool pressed);
  bool IsPressed(int id) const;
  // Selects `face` when the box has it; otherwise leaves the box as it is.
  void ShowFontName(const std::wstring &face);
  void ShowFontSize(int points);
  void ShowColour(COLORREF colour) { picker_.SetColour(colour); }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void FillFontNames();

  HWND hwnd_ = nullptr;
  CRulerRichEditCtrl *host_ = nullptr;
  CColourPicker picker_;
};

class CRulerRichEditCtrl {
public:
  CRulerRichEditCtrl();
  ~CRulerRichEditCtrl();
  CRulerRichEditCtrl(const CRulerRichEditCtrl &) = delete;
  CRulerRichEditCtrl &operator=(const CRulerRichEditCtrl &) = delete;

  bool Create(DWORD style, const RECT &rect, HWND parent, int id, bool autoScroll, HFONT uiFont);
  HWND Hwnd() const { return hwnd_; }
  HWND Editor() const { return editor_; }
  FormattingToolbar &Toolbar() { return toolbar_; }

  std::wstring GetText() const;
  void SetText(std::wstring_view text);
  int GetTextLength() const;
  void SetReadOnly(bool readOnly);
  void ShowToolbar(bool show);

  // Streams the content out as RTF and writes headerString followed by it.
  bool Save(const std::wstring &path, const std::wstring &headerString);
  // Reads a saved message: the header string before the marker comes back, the RTF after it
  // replaces the content. False, with nothing changed, when the file cannot be read or has no
  // marker (`rejected` tells the latter).
  bool Open(const std::wstring &path, std::wstring &headerString, bool *rejected = nullptr);

  // Toolbar commands on the selection.
  void OnButton(int id);
  void RefreshToolbar();
  void SetSelectionFace(const wchar_t *face);
  void SetSelectionSize(int points);
  void SetSelectionColour(COLORREF colour);

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void SetUpEditor();
  void Layout();

  HMODULE richEditLibrary_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND editor_ = nullptr;
  FormattingToolbar toolbar_;
  bool toolbarVisible_ = true;
  bool readOnly_ = false;
  int leftMargin_ = 0;
  TextFileHelper file_;
};

} // namespace nalvi::composer
