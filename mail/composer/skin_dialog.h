// The composer's dialogs: created from resource templates through the wide calls (the composer
// is a Unicode program, so its edit controls keep any text), run with a modal loop of their own,
// and skinned: theme background, a title strip in the title colour on shade 4, a small close
// button, owner-drawn rules, top corners rounded, and dragging by any point of the surface.
#pragma once

#include "common/ui/framework.h"
#include "common/ui/skin_button.h"
#include "common/ui/theme.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::composer {

// What every composer window shares, set once at start-up.
struct ComposerUi {
  int language = 0;
  int theme = ui::kDefaultTheme;
  std::string faceName = "TSCNalvi";
  ui::CFont font; // height 14, antialiased, faceName
  const ui::Theme &Colours() const { return ui::ThemeFor(theme); }
};

// Wide text of a window, and setting it.
std::wstring GetWideText(HWND hwnd);
void SetWideText(HWND hwnd, std::wstring_view text);

class CSkinDialog {
public:
  CSkinDialog(UINT templateId, HWND owner, const ComposerUi &ui)
      : templateId_(templateId), owner_(owner), ui_(ui) {}
  virtual ~CSkinDialog();
  CSkinDialog(const CSkinDialog &) = delete;
  CSkinDialog &operator=(const CSkinDialog &) = delete;

  // Creates the dialog and runs it modally with the owner disabled; the result of EndDialog,
  // or -1 when the template cannot be created.
  INT_PTR DoModal();
  void EndDialog(INT_PTR result);
  HWND Hwnd() const { return hwnd_; }
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  const ComposerUi &Ui() const { return ui_; }

protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // The close box and WM_CLOSE.
  virtual void OnClose() { OnCancel(); }
  virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
  // Messages the dialog handles itself before the skin does; true when handled (result in
  // `result`).
  virtual bool OnMessage(UINT /*msg*/, WPARAM /*wparam*/, LPARAM /*lparam*/, LRESULT & /*result*/) {
    return false;
  }

  // Skin set-up for OnInitDialog: region, close button, title strip `titleId` showing `title`.
  void ApplySkin(int titleId, std::string_view title);
  // A skinned push button with `caption` (narrow: ASCII or TSCII for the UI font).
  void SkinButton(int id, std::string_view caption);
  void SetLabel(int id, std::string_view caption);
  void SetTitle(std::string_view title);
  // Pumps pending messages (for repainting during long operations).
  void CentreOnScreen();

private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void DrawOwnerStatic(const DRAWITEMSTRUCT &item);

  UINT templateId_;
  HWND owner_;
  const ComposerUi &ui_;
  HWND hwnd_ = nullptr;
  bool ended_ = false;
  INT_PTR result_ = -1;
  int titleId_ = 0;
  std::string title_;
  ui::CBrush background_;
  ui::CFont titleFont_;
  std::vector<std::unique_ptr<ui::CSkinButton>> buttons_;
};

} // namespace nalvi::composer
