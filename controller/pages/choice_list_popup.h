// CChoiceListPopup: the drop-down list a settings page opens under one of its buttons (template
// 151, list view 1030). Single choice: a click hands the item to the page and hides the list.
// Checkbox mode: the user checks items; a right click hands the checked texts, joined with ";",
// to the page. Losing the focus hides the list without a choice. When the items do not fit the
// anchor the list gets 16-pixel scroll bars of its own drawing.
#pragma once

#include "common/ui/framework.h"
#include "controller/pages/choice_list_layout.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace nalvi::controller {

class CConfigPage;
class CChoiceScrollBar;

// Which page operation receives the choice.
enum ChoiceOwnerKind : int {
  kOwnerGeneralPage = 1,       // OnChoice(list id, index)
  kOwnerWordProcessorPage = 2, // OnChoice(list id, index, text) and OnFontPick(list id, joined)
  kOwnerMailPage = 3,          // OnChoice(list id, index)
};

class CChoiceListPopup : public ui::CUiDialog {
public:
  static constexpr UINT kTemplateId = 151;
  static constexpr int kListId = 1030;

  CChoiceListPopup(CConfigPage *owner, int ownerKind);
  ~CChoiceListPopup() override;

  // Creates the (hidden) popup from its template, owned by the owner page's window.
  bool CreatePopup();
  // Fills and places the list: `anchor` in screen coordinates.
  void Show(int listId, const RECT &anchor, const std::vector<std::string> &items,
            bool checkboxMode, const std::vector<std::string> &preChecked);
  // Makes the popup visible and gives the list the focus.
  void Present();
  // Hides the popup; in checkbox mode the checks go back to where they started.
  void HideWithoutChoice();

  HWND List() const { return Item(kListId); }
  int ListId() const { return listId_; }
  int OwnerKind() const { return ownerKind_; }
  bool CheckboxMode() const { return checkbox_; }
  const pages::ChoiceListLayout &Layout() const { return layout_; }
  HWND VerticalBar() const;
  HWND HorizontalBar() const;

protected:
  BOOL OnInitDialog() override;
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;
  void OnOK() override {}
  void OnCancel() override { HideWithoutChoice(); }

private:
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR data);
  LRESULT OnListMessage(HWND list, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW &draw);
  void Choose();
  void FinishMultipleChoice();
  std::vector<bool> Checks() const;
  void SyncScrollBars();
  bool IsOwnWindow(HWND hwnd) const;

  CConfigPage *owner_;
  int ownerKind_;
  int listId_ = 0;
  bool checkbox_ = false;
  bool finished_ = false;
  std::vector<std::string> items_;
  std::vector<bool> startChecks_;
  pages::ChoiceListLayout layout_;
  std::unique_ptr<CChoiceScrollBar> vertical_;
  std::unique_ptr<CChoiceScrollBar> horizontal_;
};

} // namespace nalvi::controller
