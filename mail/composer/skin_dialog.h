// The composer's dialogs: the framework's dialogs created and run through the wide calls (the
// composer is a Unicode program, so its edit controls keep any text), and skinned: theme
// background, a title strip in the title colour on shade 4, a small close button, owner-drawn
// rules, top corners rounded, and dragging by any point of the surface.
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

// The composer's dialogs are Unicode windows of the framework's dialog class with the skin on top.
class CSkinDialog : public ui::CUiDialog {
public:
  CSkinDialog(UINT templateId, HWND owner, const ComposerUi &ui)
      : CUiDialog(templateId, owner, ui::CharSet::kWide), ui_(ui) {}

  const ComposerUi &Ui() const { return ui_; }

protected:
  // The skin: dragging by the surface, the theme background, the title strip and rules, the
  // close box. A dialog that handles messages itself passes the others on to this.
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

  // Skin set-up for OnInitDialog: region, close button, title strip `titleId` showing `title`.
  void ApplySkin(int titleId, std::string_view title);
  // A skinned push button with `caption` (narrow: ASCII or TSCII for the UI font).
  void SkinButton(int id, std::string_view caption);
  void SetLabel(int id, std::string_view caption);
  void SetTitle(std::string_view title);

private:
  void DrawOwnerStatic(const DRAWITEMSTRUCT &item);

  const ComposerUi &ui_;
  int titleId_ = 0;
  std::string title_;
  ui::CBrush background_;
  ui::CFont titleFont_;
  std::vector<std::unique_ptr<ui::CSkinButton>> buttons_;
};

} // namespace nalvi::composer
