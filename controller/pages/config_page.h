// CConfigPage: the base of the settings pages shown in the main window's page area. A page is a
// modeless child dialog of the main window, created the first time it is shown and only hidden
// afterwards. It never erases its background (it paints the main window's skin under itself),
// swallows Enter and Escape, and clears the main window's help line when the mouse moves over
// it. Choice lists opened by the page report back through OnChoice / OnFontPick.
#pragma once

#include "common/ui/framework.h"
#include "controller/skin_button.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::controller {

class CMainPanel;
struct UiState;
struct EngineBinding;
class CChoiceListPopup;

class CConfigPage : public ui::CUiDialog {
public:
  // Results of the page's OK and Cancel operations.
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  explicit CConfigPage(UINT templateId);
  ~CConfigPage() override;

  // The main window: null until the main window builds its page table.
  CMainPanel *Owner() const { return owner_; }
  void SetOwner(CMainPanel *owner) { owner_ = owner; }

  // The owner's user-interface state and engine exports (the owner must be set).
  const UiState &Ui() const;
  const EngineBinding &Engine() const;

  // Data exchange in the saving direction, run before a page switch and on commit; false keeps
  // the page current. The pages bind controls only, so the base always succeeds.
  virtual bool SaveData() { return true; }

  // The page's OK and Cancel operations (the main window calls them on commit and cancel):
  // they end the page with result 1 or 2 (its window is destroyed; it is created again when
  // shown).
  void OnOK() override;
  void OnCancel() override;
  int Result() const { return result_; }

  // Called by a choice list this page opened. Single choice: the list id, the chosen index and,
  // for owner kind 2, the chosen text (empty otherwise).
  virtual void OnChoice(int /*listId*/, int /*index*/, std::string_view /*text*/) {}
  // Multiple choice (owner kind 2): the checked texts in list order joined with ";".
  virtual void OnFontPick(int /*listId*/, std::string_view /*joined*/) {}

  // Opens a choice list under `button` (a control of this page): owner kind 1, 2 or 3, list id,
  // the anchor reaching `depth` pixels below the button (100, or 110 for the toggle-key list),
  // the items, and in checkbox mode the texts to pre-check. The popup replaces the one the page
  // opened before. Returns the popup (owned by the page), or null when it cannot be created.
  CChoiceListPopup *OpenChoiceList(int ownerKind, int listId, HWND button, int depth,
                                   const std::vector<std::string> &items, bool checkboxMode = false,
                                   const std::vector<std::string> &preChecked = {});
  // The choice list opened last, or null.
  CChoiceListPopup *ChoiceList() const { return popup_.get(); }

  // The look every button of a page shares: shaded face in the theme, black text, label font
  // of the UI face at height 14, the caption and tool tip (also relayed to the help line).
  // With an icon (0 for none) at the right (drop-down arrow: caption on the left) or at the
  // left (check and flag icons: caption centred). Subclasses control `id` of the page first.
  enum class IconSide { kRight, kLeft };
  void StyleButton(CSkinButton &button, int id, std::string_view caption, std::string_view tip,
                   UINT iconId = 0, IconSide side = IconSide::kRight);
  // A label in the page's label font (UI face, height 14, weight 200) and theme colours.
  void StyleLabel(int id);

  // Sets the main window's help line (control 1099) to `text`.
  void SetHelpLine(std::string_view text) const;

protected:
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

private:
  CMainPanel *owner_ = nullptr;
  int result_ = 0;
  std::unique_ptr<CChoiceListPopup> popup_;
  ui::CFont labelFont_;
};

// A page that is not built yet: an empty panel from its template (when the resources hold one).
class CPlaceholderPage : public CConfigPage {
public:
  explicit CPlaceholderPage(UINT templateId) : CConfigPage(templateId) {}
};

} // namespace nalvi::controller
