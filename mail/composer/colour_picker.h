// CColourPicker: a push button that shows a colour and drops down ColourPopup, a window of 40
// named swatches with an "Automatic" box above and a "More Colours..." box below (the latter
// opens the system colour dialog). Notifications 2025 to 2029 go to the picker's parent with the
// colour as first parameter and the picker's control id as second.
#pragma once

#include "common/ui/framework.h"
#include "mail/composer/colour_model.h"

#include <windows.h>

#include <string>

namespace nalvi::composer {

class CColourPicker : public ui::CUiControl {
public:
  CColourPicker();
  ~CColourPicker() override;

  // Makes the button as a child of `parent` and binds to it.
  bool Create(HWND parent, int id, const RECT &rect);

  COLORREF GetColour() const { return colour_; }
  void SetColour(COLORREF colour);
  void SetTrackSelection(bool on) { trackSelection_ = on; }
  bool GetTrackSelection() const { return trackSelection_; }
  void SetDefaultText(std::wstring text) { defaultText_ = std::move(text); }
  void SetCustomText(std::wstring text) { customText_ = std::move(text); }
  bool IsActive() const { return active_; }

  // Opens the drop-down under the button and runs it until a choice or a cancel.
  void DropDown();

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
  void Notify(unsigned code, COLORREF colour);
  void Draw(const DRAWITEMSTRUCT &item);

  COLORREF colour_;
  COLORREF textColour_;
  std::wstring defaultText_ = L"Automatic";
  std::wstring customText_ = L"More Colours...";
  bool trackSelection_ = false;
  bool active_ = false;
  COLORREF colourAtOpen_ = 0;
};

// The window class name of the drop-down (tests look for it).
inline constexpr wchar_t kColourPopupClass[] = L"NalviColourPopup";

} // namespace nalvi::composer
