// CSkinButton: the shaded owner-drawn push button of the controller's windows and the composer's
// dialogs. Its face comes from a face effect (normal, hover and pressed images, computed for the
// button's size), with a border, an optional rounded overlay, a caption, an optional bitmap or
// icon, its own tool tip, and a relay of its tool-tip text to the main window's help line.
#pragma once

#include "common/ui/face_effects.h"
#include "common/ui/framework.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace nalvi::ui {

inline constexpr int kHelpLineId = 1099;

// A theme colour as Windows takes it.
inline COLORREF ToColorRef(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

class CSkinButton : public ui::CUiControl {
public:
  enum class CheckMode { kPush, kCheckBox, kRadio };
  // Caption alignments: single line and vertically centred; anything else is centred with word
  // wrap.
  static constexpr int kAlignLeft = 0x100;
  static constexpr int kAlignRight = 0x200;
  static constexpr int kAlignCentre = 0x300;

  CSkinButton() = default;
  ~CSkinButton() override;

  void ApplyShading(int kind, int granularity, int highlight, int colouring, COLORREF base);
  void SetBorderColour(COLORREF colour);
  void SetTextColour(COLORREF colour);
  void SetRoundedOverlay(bool on);
  void SetCaptionAlignment(int mode);
  // Draws bitmap resource `id` with `transparent` left out; 0 removes it.
  void SetBitmapImage(UINT id, COLORREF transparent);
  // Draws icon resource `id`: alignment as for captions (centred when unknown).
  void SetIconImage(UINT id, int alignment);
  // The tool tip shows `tip`; a checked check-box button shows `alternative` instead when it is
  // not empty.
  void SetTip(std::string_view tip, std::string_view alternative = {});
  void SetLabelFont(std::string_view face, int height, int weight, bool italic, bool underline);
  void SetCheckMode(CheckMode mode) { checkMode_ = mode; }
  void SetChecked(bool checked);
  // Invalidates, erases and repaints the button at once.
  void RedrawNow();

  const FaceEffect &Effect() const { return effect_; }
  COLORREF BorderColour() const { return border_; }
  COLORREF TextColour() const { return text_; }
  bool RoundedOverlay() const { return overlay_; }
  int CaptionAlignment() const { return alignment_; }
  UINT BitmapId() const { return bitmapId_; }
  UINT IconId() const { return iconId_; }
  bool IsHovering() const { return hover_; }
  bool IsChecked() const { return checked_; }
  // The tip in force (the alternative for a checked toggle).
  std::string CurrentTip() const;
  HWND ToolTipWindow() const { return toolTip_.Get(); }

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
  void Draw(const DRAWITEMSTRUCT &item);
  void RelayToHelpLine();
  void UpdateToolTipText();
  HBITMAP FaceBitmap(FaceVariant variant, int width, int height);

  FaceEffect effect_;
  COLORREF border_ = RGB(0, 0, 0);
  COLORREF text_ = RGB(0, 0, 0);
  bool overlay_ = true;
  int alignment_ = 0;
  UINT bitmapId_ = 0;
  COLORREF transparent_ = RGB(198, 198, 198);
  ui::CBitmap bitmap_;
  UINT iconId_ = 0;
  int iconAlignment_ = 0;
  ui::CIcon icon_;
  std::string tip_;
  std::string alternativeTip_;
  // The tool tip is shown in the label's face (the Tamil UI's tips are TSCII text); the font
  // outlives the tool tip window.
  ui::CFont tipFont_;
  ui::CWindowHandle toolTip_;
  ui::CFont labelFont_;
  CheckMode checkMode_ = CheckMode::kPush;
  bool checked_ = false;
  bool hover_ = false;
  // Face images for the current size: normal, hover, pressed.
  ui::CBitmap faces_[3];
  SIZE faceSize_{0, 0};
};

} // namespace nalvi::ui
