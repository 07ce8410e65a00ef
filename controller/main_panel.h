// CMainPanel: the controller's main window (dialog 102). It binds the engine, owns the
// notification icon and the tray menu, paints its skin, and follows the engine's on/off
// notifications.
#pragma once

#include "common/ui/framework.h"
#include "controller/nalviex.h"
#include "controller/pages/page_set.h"
#include "controller/skin_button.h"
#include "controller/startup.h"
#include "controller/theme.h"

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <string>
#include <vector>

namespace nalvi::controller {

// The engine's exports the main window calls, in the order it binds them.
struct EngineBinding {
  int (*loadEngine)(HWND notifyWindow) = nullptr;
  int (*setEncodings)(int encoding) = nullptr;
  void (*setKeyboard)(unsigned int layout) = nullptr;
  void (*setHotKey)(BYTE withAlt, BYTE virtualKey) = nullptr;
  void (*toggleTamil)() = nullptr;
};

// The user-interface language, theme and font every window of the controller uses; set once at
// start-up.
struct UiState {
  int language = kLanguageTamil;
  int theme = kDefaultTheme;
  ui::CFont font; // the UI face at height 14, antialiased
  const Theme &Colours() const { return ThemeFor(theme); }
};

// The on-screen keyboard as the main window drives it; the keyboard window plugs in here.
class COnScreenKeyboardLink {
public:
  virtual ~COnScreenKeyboardLink() = default;
  virtual bool IsCreated() const = 0;
  // Shows the window (creating it on first use) or hides it.
  virtual void ShowOrHide(bool tamilOn, int layout) = 0;
  // The new state; then the keyboard redraws its key tops.
  virtual void StateChanged(bool tamilOn, int layout) = 0;
};

// Reads the controller's settings from "Nalvi\" (created when missing); the defaults when the key
// can neither be opened nor created.
ControllerSettings ReadStoredSettings();

class CMainPanel : public ui::CUiDialog {
public:
  static constexpr UINT kTrayIconId = 0x801B;
  static constexpr UINT kTrayCallback = WM_APP + 27;
  static constexpr UINT kPageSwitchFirst = WM_APP + 100;
  static constexpr UINT kPageSwitchSecond = WM_APP + 101;
  static constexpr UINT kSplashMilliseconds = 2000;
  static constexpr COLORREF kTransparent = RGB(198, 198, 198);

  CMainPanel(HWND owner, const UiState &ui, const StartupSwitches &switches,
             const EngineBinding &engine);
  ~CMainPanel() override;

  // Plugs in the on-screen keyboard (it is not owned).
  void SetKeyboardLink(COnScreenKeyboardLink *link) { keyboard_ = link; }

  bool TamilOn() const { return tamilOn_; }
  const ControllerSettings &Settings() const { return settings_; }
  const std::string &ProgramFolderPath() const { return programFolder_; }
  const NOTIFYICONDATAA &IconRecord() const { return icon_; }
  const BCMenu &TrayMenu() const { return menu_; }
  const CXInfoTip &InfoTip() const { return infoTip_; }
  const CSkinButton *Button(int id) const;
  UINT OnOffMessage() const { return onOffMessage_; }
  const UiState &Ui() const { return ui_; }
  const EngineBinding &Engine() const { return engine_; }

  // --- Page table ---
  struct PageEntry {
    CConfigPage *page = nullptr; // a member of the main window, not owned by the entry
    UINT templateId = 0;
    std::string title;
    int parameter = 0;
  };
  // Appends an entry for `page` (its template id is taken from the page).
  bool AddPage(CConfigPage *page, const std::string &title, int parameter = 0);
  // The request of a page selector button: moves the selected look, saves the current page's
  // data, and posts the switch.
  void SelectPage(int index);
  // Hides the current page and shows page `index`, creating its window on first use.
  bool ShowPage(int index);
  // The page shown first when the table is built (index 0 unless set before initialisation).
  void SetFirstPage(int index) { firstPage_ = index; }
  int CurrentPage() const { return currentPage_; }
  int PageCount() const { return static_cast<int>(pageTable_.size()); }
  CConfigPage *Page(int index) const;
  const RECT &PageRect() const { return pageRect_; }
  // The dialog's OK: saves every created page (switching to the first that fails), calls each
  // page's OK and ends the window with OK.
  void Commit();
  // Copies the part of the background skin that lies under `child` (a page) into `dc`.
  void PaintSkinUnder(HWND child, HDC dc, const RECT &area) const;
  UINT TaskbarCreatedMessage() const { return taskbarCreated_; }

  // A new encoding or keyboard layout from the general page: handed to the engine at once (it
  // rebuilds the code table of every process it translates on the next key), shown in the
  // title box, the status balloon and the on-screen keyboard.
  void ApplyEncoding(int encoding);
  void ApplyKeyboard(int keyboard);
  // A new toggle key: to the engine (SetHotKey with Alt) and into the title box at once.
  void ApplyToggleKey(int toggleKey);

  // Hides the window to the notification area, or brings it back when it is hidden.
  void ToggleToTray();
  void HideToTray();
  void RestoreFromTray();

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG &msg) override;
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;
  void OnOK() override { Commit(); }
  void OnCancel() override;

private:
  void SetWindowShape();
  void PaintSkin();
  void SetUpButtons();
  void StyleLabels();
  void BindEngine();
  void AddTrayIcon();
  void ShowTamilState();
  void CentreAndShow();
  void OnOnOff(bool on);
  LRESULT OnTrayEvent(LPARAM mouseMessage);
  void ShowStatusBalloon();
  void ShowBalloon(const std::string &text);
  void ShowTrayMenu();
  RECT TrayRect() const;
  HBRUSH LabelBrush(HWND label, HDC dc);
  void BuildPageTable();
  void SetSelectedButton(int index);

  const UiState &ui_;
  StartupSwitches switches_;
  EngineBinding engine_;
  ControllerSettings settings_;
  bool tamilOn_ = true;
  std::string programFolder_;
  UINT onOffMessage_ = 0;
  UINT taskbarCreated_ = 0;
  TrayIconIds iconIds_{};
  ui::CIcon tamilIcon_;
  ui::CIcon englishIcon_;
  NOTIFYICONDATAA icon_{};
  BCMenu menu_;
  CXInfoTip infoTip_;
  ui::CBitmap skin_;
  ui::CFont captionFont_;
  ui::CFont helpFont_;
  ui::CBrush labelBrush_;
  ui::CWindowHandle hiddenParent_;
  HWND owner_ = nullptr;
  std::array<CSkinButton, 14> buttons_;
  COnScreenKeyboardLink *keyboard_ = nullptr;
  // Settings pages.
  CPageSet pageSet_;
  std::vector<PageEntry> pageTable_;
  int currentPage_ = -1;
  int selectedButton_ = 0;
  int firstPage_ = 0;
  bool checkBeforeSwitch_ = false;
  RECT pageRect_{};
  ui::CFont titleFont_;
};

} // namespace nalvi::controller
