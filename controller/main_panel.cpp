/*
 * Runs the controller's main window: it skins and captions the fourteen buttons, reads the stored
 * settings and passes them to the engine's entry points, keeps the notification-area icon, and
 * hides the window by re-parenting it to a hidden pop-up. It also hosts the configuration pages in
 * a page table, switching between them through two posted messages so that a page can refuse to be
 * left. OnInitDialog fixes the order of set-up, and WindowProc routes registered messages, tray
 * callbacks and page switches to the members. settings_, tamilOn_, currentPage_ and
 * selectedButton_ are shared by all of these paths.
 */
#include "controller/main_panel.h"

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "controller/clipboard_command.h"
#include "controller/clipboard_convert.h"
#include "controller/launcher.h"
#include "controller/pages/config_page.h"
#include "controller/resource.h"
#include "controller/skin.h"
#include "controller/texts.h"
#include "controller/tray_geometry.h"
#include "engine/nengine40.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace nalvi::controller {
namespace {

// The buttons of the main window in the order of their look table.
constexpr std::array<int, 14> kButtonIds = {
    IDC_LOGO,          IDC_TAMIL,      IDC_SORVANAM,   IDC_MEVRATA,       IDC_KEYBOARD,
    IDC_MANUAL,        IDC_ABOUT,      IDC_PAGE_NALVI, IDC_PAGE_SORVANAM, IDC_PAGE_MEVRATA,
    IDC_PAGE_MALLINOR, IDC_PAGE_SPELL, IDC_EXIT,       IDC_HIDE};

// A page's index is its position here, not in kButtonIds (note the spell page comes before the
// mallinor page). OnCommand and SetSelectedButton both convert between page index and button
// through this array.
constexpr std::array<int, 5> kPageButtons = {IDC_PAGE_NALVI, IDC_PAGE_SORVANAM, IDC_PAGE_MEVRATA,
                                             IDC_PAGE_SPELL, IDC_PAGE_MALLINOR};

Rect ToRect(const RECT &r) {
  return {r.left, r.top, r.right, r.bottom};
}
RECT ToRECT(const Rect &r) {
  return {r.left, r.top, r.right, r.bottom};
}

// Collects the class name and screen rectangle of every child window of the taskbar, for
// NotificationAreaRect to pick the notification area from.
struct TaskbarWalk {
  std::vector<TaskbarChild> children;
};

// EnumChildWindows callback; returning TRUE keeps the walk going over all children. The zeroed
// buffer gives an empty name if GetClassNameA fails, and names longer than 63 characters are cut.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM data) {
  auto *walk = reinterpret_cast<TaskbarWalk *>(data);
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  walk->children.push_back({name, ToRect(r)});
  return TRUE;
}

// False both when the system query fails and when the minimise animation is switched off; the tray
// hide and restore only animate when this is true.
bool MinimiseAnimationOn() {
  ANIMATIONINFO info{};
  info.cbSize = sizeof info;
  return ::SystemParametersInfoA(SPI_GETANIMATION, sizeof info, &info, 0) && info.iMinAnimate != 0;
}

// The hidden pop-up the main window is re-parented to while it sits in the notification area.
// A child window gets no broadcasts, so this top-level window passes the shell's
// "TaskbarCreated" on to the main window (named in its user data): the icon comes back after a
// shell restart in that state too.
LRESULT CALLBACK TrayParentProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Registered once on first call; a registration that failed gives 0, which the next line refuses
  // to match.
  static const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
  if (msg == taskbarCreated && taskbarCreated != 0) {
    if (auto panel = reinterpret_cast<HWND>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        panel != nullptr && ::IsWindow(panel))
      return ::SendMessageA(panel, msg, wparam, lparam);
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// The class is registered once per process; when that fails the pop-up is made from the default
// class instead and so gets no forwarding procedure.
const char *TrayParentClass() {
  static const char *const kName = "NalviTrayParent";
  static const bool registered = ui::RegisterWindowClass(kName, &TrayParentProc);
  return registered ? kName : ui::DefaultWindowClass();
}

// Loads the icon at 16 by 16 pixels from the program's own module; the result is null when the
// resource cannot be loaded.
HICON LoadTrayIcon(int id) {
  return static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                         IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
}

} // namespace

// When the settings key cannot be opened the defaults of ControllerSettings are returned;
// otherwise every integer setting is read from the key through the lambda.
ControllerSettings ReadStoredSettings() {
  settings::CSettingsKey<char> key;
  if (!key.OpenPath(settings::kNalviPath.Get<char>(), true)) return ControllerSettings{};
  return ReadControllerSettings(
      [&key](const settings::IntSetting &s) { return settings::ReadIntSetting(key, s); });
}

// Registered message numbers are looked up once here, since they are not compile-time constants
// and WindowProc compares against them. The tray icon pair depends on the Windows version code
// reported by GetWinVer.
CMainPanel::CMainPanel(HWND owner, const UiState &ui, const StartupSwitches &switches,
                       const EngineBinding &engine)
    : CUiDialog(IDD_MAIN_PANEL, owner), ui_(ui), switches_(switches), engine_(engine),
      owner_(owner), pageSet_(MakePageSet()) {
  onOffMessage_ = ::RegisterWindowMessageA(kTamilOnOffMessageName);
  taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
  std::string winName;
  int winCode = 0;
  GetWinVer(winName, winCode);
  iconIds_ = TrayIconIdsFor(winCode);
  tamilIcon_.Reset(LoadTrayIcon(iconIds_.tamil));
  englishIcon_.Reset(LoadTrayIcon(iconIds_.english));
}

CMainPanel::~CMainPanel() = default;

// Linear search of kButtonIds; the matching button shares its index with the ID. Null for an ID
// the main window does not skin.
const CSkinButton *CMainPanel::Button(int id) const {
  for (std::size_t i = 0; i < kButtonIds.size(); ++i)
    if (kButtonIds[i] == id) return &buttons_[i];
  return nullptr;
}

// The order matters: buttons must be subclassed before ShowTamilState touches them, settings_ must
// be read before BindEngine and AddTrayIcon use them, and the page table needs the skinned page
// buttons for its selected look.
BOOL CMainPanel::OnInitDialog() {
  if (ui::CUiApp *app = ui::CUiApp::Current()) app->SetMainWindow(Hwnd());
  ::SetWindowTextA(Hwnd(), "Nalvi");
  SetWindowShape();
  programFolder_ = OwnProgramFolder();
  infoTip_.Create(Hwnd());
  PaintSkin();
  SetUpButtons();
  StyleLabels();
  BuildPageTable();
  // The splash: "nosp" turns it off for this start only; the about button shows it again.
  CSplashWnd::EnableSplashScreen(!switches_.noSplash);
  CSplashWnd::ShowSplashScreen(Hwnd(), IDB_SPLASH, TextsFor(ui_.language).version,
                               kSplashMilliseconds);
  settings_ = ReadStoredSettings();
  ::ShowWindow(Item(IDC_HELP_LINE), settings_.toolTips == 1 ? SW_SHOW : SW_HIDE);
  ui::SetText(Item(IDC_ENCODING_TEXT), EncodingCaption(settings_.encoding));
  ui::SetText(Item(IDC_TOGGLEKEY_TEXT), ToggleKeyCaption(settings_.toggleKey));
  BindEngine();
  AddTrayIcon();
  // The tray menu is only coloured and captioned when its resource loaded; ShowTrayMenu checks the
  // same condition and does nothing otherwise.
  if (menu_.LoadMenu(IDR_TRAY_MENU)) {
    BCMenu::SetColor(ToColorRef(ui_.Colours().Shade(1)), ToColorRef(ui_.Colours().Shade(6)));
    // The menu speaks the interface language; Tamil items are TSCII text in the UI face.
    for (const MenuText &item : TextsFor(ui_.language).trayMenu)
      menu_.SetItemText(static_cast<UINT>(item.id), item.text);
    menu_.SetItemText(ID_TRAY_CONVERT, ClipboardMenuCaption(ui_.language));
    if (ui_.language != kLanguageEnglish) menu_.UseFace(UiFaceName(ui_.language), 16);
  }
  CentreAndShow();
  return TRUE;
}

void CMainPanel::SetWindowShape() {
  ApplyControllerShape(Hwnd());
}

void CMainPanel::PaintSkin() {
  SkinLayout layout;
  const RECT band = ui::ChildRect(Item(IDC_TITLE_BAND));
  layout.bandLeft = band.left;
  layout.bandRight = band.right;
  layout.bandBottom = band.bottom;
  for (int id :
       {IDC_PAGE_TITLE_BOX, IDC_PAGE_FRAME, IDC_HELP_BOX, IDC_ENCODING_BOX, IDC_TOGGLEKEY_BOX})
    layout.boxes.push_back(ui::ChildRect(Item(id)));
  layout.boxFill = ToColorRef(ui_.Colours().Shade(4));
  const RECT area = ui::ChildRect(Item(IDC_TITLE_AREA));
  layout.titleAt = {area.left, area.top};
  skin_ = PaintControllerSkin(Hwnd(), ui_.theme, layout);
}

// Button texts are taken by position, so texts.buttons must follow the order of kButtonIds; a
// button past the end of that list keeps its dialog caption and gets no tip or font. Page
// selectors get a semi-bold label, all others normal weight.
void CMainPanel::SetUpButtons() {
  const Theme &t = ui_.Colours();
  const COLORREF s1 = ToColorRef(t.Shade(1));
  const COLORREF s3 = ToColorRef(t.Shade(3));
  const COLORREF s4 = ToColorRef(t.Shade(4));
  const COLORREF s5 = ToColorRef(t.Shade(5));
  const ControllerTexts &texts = TextsFor(ui_.language);
  const std::string_view face = UiFaceName(ui_.language);
  for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
    CSkinButton &b = buttons_[i];
    const int id = kButtonIds[i];
    b.SubclassDlgItem(id, Hwnd());
    b.SetTextColour(RGB(0, 0, 0));
    if (i < texts.buttons.size()) {
      ui::SetText(b.Hwnd(), texts.buttons[i].caption);
      b.SetTip(texts.buttons[i].tip);
      const bool pageSelector =
          std::find(kPageButtons.begin(), kPageButtons.end(), id) != kPageButtons.end();
      b.SetLabelFont(face, 14, pageSelector ? FW_SEMIBOLD : FW_NORMAL, false, false);
    }
    switch (id) {
    case IDC_LOGO:
      b.ApplyShading(0, 0, 40, 50, s1);
      b.SetBorderColour(s4);
      b.SetBitmapImage(static_cast<UINT>(LogoBitmapId(ui_.theme)), kTransparent);
      break;
    case IDC_TAMIL:
    case IDC_SORVANAM:
    case IDC_MEVRATA:
    case IDC_KEYBOARD:
    case IDC_MANUAL:
    case IDC_ABOUT:
      b.ApplyShading(6, 0, 40, 40, s1);
      b.SetBorderColour(s4);
      break;
    case IDC_EXIT:
      b.ApplyShading(1, 0, 40, 40, RGB(255, 0, 0));
      b.SetBorderColour(s3);
      b.SetRoundedOverlay(false);
      b.SetIconImage(IDI_EXIT, CSkinButton::kAlignCentre);
      b.SetCaptionAlignment(CSkinButton::kAlignCentre);
      break;
    case IDC_HIDE:
      b.ApplyShading(1, 0, 40, 40, s1);
      b.SetBorderColour(s3);
      b.SetRoundedOverlay(false);
      b.SetIconImage(IDI_HIDE, CSkinButton::kAlignCentre);
      b.SetCaptionAlignment(CSkinButton::kAlignCentre);
      break;
    // Page 0 gets the same shading as SetSelectedButton gives a selected page, the others the same
    // as a deselected one.
    default: // page selectors; page 0 has the selected look
      if (id == IDC_PAGE_NALVI)
        b.ApplyShading(0, 0, 40, 70, s1);
      else
        b.ApplyShading(2, 0, 40, 40, s1);
      b.SetBorderColour(s5);
      b.SetCaptionAlignment(CSkinButton::kAlignCentre);
      break;
    }
  }
  ShowTamilState();
  // Page 0's title is a placeholder; BuildPageTable later shows the title of the first page
  // actually shown.
  ui::SetText(Item(IDC_PAGE_TITLE), texts.pageTitles[0]);
}

// The brush and fonts live in owning members because the labels keep using them after WM_SETFONT;
// the controls do not free them.
void CMainPanel::StyleLabels() {
  const Theme &t = ui_.Colours();
  labelBrush_.Reset(::CreateSolidBrush(ToColorRef(t.Shade(4))));
  captionFont_.Reset(ui::MakeFont("Verdana", 14, 600));
  helpFont_.Reset(ui::MakeFont(UiFaceName(ui_.language), 14, 600));
  ::SendMessageA(Item(IDC_ENCODING_TEXT), WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_.Get()),
                 FALSE);
  ::SendMessageA(Item(IDC_TOGGLEKEY_TEXT), WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_.Get()),
                 FALSE);
  ::SendMessageA(Item(IDC_HELP_LINE), WM_SETFONT, reinterpret_cast<WPARAM>(helpFont_.Get()), FALSE);
  ::SendMessageA(Item(IDC_PAGE_TITLE), WM_SETFONT, reinterpret_cast<WPARAM>(helpFont_.Get()),
                 FALSE);
}

// Answers WM_CTLCOLORSTATIC: the three text labels get an opaque background of shade 4, matching
// the boxes painted into the skin, while every other static is drawn transparently with a null
// brush.
HBRUSH CMainPanel::LabelBrush(HWND label, HDC dc) {
  const int id = ::GetDlgCtrlID(label);
  ::SetTextColor(dc, ToColorRef(ui_.Colours().text));
  if (id == IDC_ENCODING_TEXT || id == IDC_TOGGLEKEY_TEXT || id == IDC_HELP_LINE) {
    ::SetBkColor(dc, ToColorRef(ui_.Colours().Shade(4)));
    return labelBrush_.Get();
  }
  // The boxes and the page title let the skin show through.
  ::SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// Each engine entry point may be missing and is then skipped, so the window works without an
// engine. The toggle key is bound as hot key 1.
void CMainPanel::BindEngine() {
  if (engine_.loadEngine != nullptr) engine_.loadEngine(Hwnd());
  if (engine_.setEncodings != nullptr) engine_.setEncodings(settings_.encoding);
  if (engine_.setKeyboard != nullptr)
    engine_.setKeyboard(static_cast<unsigned int>(settings_.keyboard));
  if (engine_.setHotKey != nullptr) engine_.setHotKey(1, HotKeyCode(settings_.toggleKey));
}

// An encoding outside the schema's range falls back to the schema default before reaching the
// engine and the caption.
void CMainPanel::ApplyEncoding(int encoding) {
  settings_.encoding = settings::InRangeOrDefault(settings::kEncoding, encoding);
  if (engine_.setEncodings != nullptr) engine_.setEncodings(settings_.encoding);
  ui::SetText(Item(IDC_ENCODING_TEXT), EncodingCaption(settings_.encoding));
}

// The on-screen keyboard only hears of the change once its window exists; ShowOrHide passes the
// current layout when it is first shown.
void CMainPanel::ApplyKeyboard(int keyboard) {
  settings_.keyboard = settings::InRangeOrDefault(settings::kKeyboard, keyboard);
  if (engine_.setKeyboard != nullptr)
    engine_.setKeyboard(static_cast<unsigned int>(settings_.keyboard));
  if (keyboard_ != nullptr && keyboard_->IsCreated())
    keyboard_->StateChanged(tamilOn_, settings_.keyboard);
}

void CMainPanel::ApplyToggleKey(int toggleKey) {
  settings_.toggleKey = settings::InRangeOrDefault(settings::kToggleKey, toggleKey);
  ui::SetText(Item(IDC_TOGGLEKEY_TEXT), ToggleKeyCaption(settings_.toggleKey));
  if (engine_.setHotKey != nullptr) engine_.setHotKey(1, HotKeyCode(settings_.toggleKey));
}

// Index 1 is IDC_TAMIL in kButtonIds; reordering that table would move this image onto another
// button.
void CMainPanel::ShowTamilState() {
  CSkinButton &tamil = buttons_[1];
  tamil.SetBitmapImage(tamilOn_ ? IDB_TAMIL_ON : IDB_TAMIL_OFF, kTransparent);
  tamil.RedrawNow();
}

// Rebuilds the whole icon record, so it also serves to re-add the icon after the shell restarts.
// No tip flag is set, so the icon has no hover text.
void CMainPanel::AddTrayIcon() {
  icon_ = NOTIFYICONDATAA{};
  icon_.cbSize = NOTIFYICONDATAA_V2_SIZE;
  icon_.hWnd = Hwnd();
  icon_.uID = kTrayIconId;
  icon_.uCallbackMessage = kTrayCallback;
  icon_.uFlags = NIF_MESSAGE | NIF_ICON;
  icon_.hIcon = tamilOn_ ? tamilIcon_.Get() : englishIcon_.Get();
  ShowTamilState();
  ::Shell_NotifyIconA(NIM_ADD, &icon_);
}

// Only the icon field is marked as changed; hWnd and uID stay as AddTrayIcon set them. When the
// modify fails, for example because the shell lost the icon, the icon is added afresh.
void CMainPanel::OnOnOff(bool on) {
  tamilOn_ = on;
  icon_.uFlags = NIF_ICON;
  icon_.hIcon = on ? tamilIcon_.Get() : englishIcon_.Get();
  ShowTamilState();
  if (!::Shell_NotifyIconA(NIM_MODIFY, &icon_)) AddTrayIcon();
  if (keyboard_ != nullptr && keyboard_->IsCreated())
    keyboard_->StateChanged(tamilOn_, settings_.keyboard);
}

// Keeps the window's size and moves it to the centre of the work area, asking for it to be shown
// in the same call.
void CMainPanel::CentreAndShow() {
  RECT window;
  ::GetWindowRect(Hwnd(), &window);
  const Point p =
      CentredOrigin(ToRect(ui::WorkArea()), window.right - window.left, window.bottom - window.top);
  ::SetWindowPos(Hwnd(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Prefers the taskbar window and its children; the app-bar query is only made when no taskbar
// window exists. Any edge other than left, right or top counts as bottom.
RECT CMainPanel::TrayRect() const {
  std::optional<Rect> taskbarWindow;
  TaskbarWalk walk;
  if (HWND tray = ::FindWindowA("Shell_TrayWnd", nullptr)) {
    RECT r{};
    ::GetWindowRect(tray, &r);
    taskbarWindow = ToRect(r);
    ::EnumChildWindows(tray, &CollectChild, reinterpret_cast<LPARAM>(&walk));
  }
  std::optional<TaskbarInfo> taskbar;
  if (!taskbarWindow) {
    APPBARDATA data{};
    data.cbSize = sizeof data;
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &data)) {
      TaskbarInfo info;
      info.rect = ToRect(data.rc);
      switch (data.uEdge) {
      case ABE_LEFT: info.edge = TaskbarEdge::kLeft; break;
      case ABE_RIGHT: info.edge = TaskbarEdge::kRight; break;
      case ABE_TOP: info.edge = TaskbarEdge::kTop; break;
      default: info.edge = TaskbarEdge::kBottom; break;
      }
      taskbar = info;
    }
  }
  return ToRECT(
      NotificationAreaRect(taskbarWindow, walk.children, taskbar, ToRect(ui::WorkArea())));
}

// The hidden pop-up is made once and reused; its user data names this window so TrayParentProc can
// forward "TaskbarCreated". If the pop-up cannot be made, the window is only hidden, not
// re-parented. WS_VISIBLE is cleared in the style as well as by ShowWindow.
void CMainPanel::HideToTray() {
  if (MinimiseAnimationOn()) {
    RECT from;
    ::GetWindowRect(Hwnd(), &from);
    const RECT to = TrayRect();
    ::DrawAnimatedRects(Hwnd(), IDANI_CAPTION, &from, &to);
  }
  if (hiddenParent_.Get() == nullptr) {
    hiddenParent_.Reset(::CreateWindowExA(0, TrayParentClass(), "", WS_POPUP, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                          nullptr, ::GetModuleHandleA(nullptr), nullptr));
    if (hiddenParent_.Get() != nullptr)
      ::SetWindowLongPtrA(hiddenParent_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Hwnd()));
  }
  if (hiddenParent_.Get() != nullptr) ::SetParent(Hwnd(), hiddenParent_.Get());
  ::SetWindowLongA(Hwnd(), GWL_STYLE, ::GetWindowLongA(Hwnd(), GWL_STYLE) & ~WS_VISIBLE);
  ::ShowWindow(Hwnd(), SW_HIDE);
}

// Reverses HideToTray: animates out of the notification area, makes the window top-level again,
// sets the style visible, repaints everything including children, activates it and re-centres it,
// so a restore always comes back centred.
void CMainPanel::RestoreFromTray() {
  if (MinimiseAnimationOn()) {
    RECT to;
    ::GetWindowRect(Hwnd(), &to);
    const RECT from = TrayRect();
    ::DrawAnimatedRects(Hwnd(), IDANI_CAPTION, &from, &to);
  }
  ::SetParent(Hwnd(), nullptr);
  // Owned again by the invisible owner window, so the window keeps out of the taskbar.
  if (owner_ != nullptr)
    ::SetWindowLongPtrA(Hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  ::SetWindowLongA(Hwnd(), GWL_STYLE, ::GetWindowLongA(Hwnd(), GWL_STYLE) | WS_VISIBLE);
  ::RedrawWindow(Hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (hiddenParent_.Get() != nullptr) ::SetActiveWindow(hiddenParent_.Get());
  ::SetActiveWindow(Hwnd());
  ::SetForegroundWindow(Hwnd());
  CentreAndShow();
}

// Visibility decides the direction, so the hide button, the tray item and a double-click on the
// icon all share this one toggle.
void CMainPanel::ToggleToTray() {
  if (::IsWindowVisible(Hwnd()))
    HideToTray();
  else
    RestoreFromTray();
}

// A single click on the icon shows the current encoding and toggle key in the balloon.
void CMainPanel::ShowStatusBalloon() {
  const ControllerTexts &texts = TextsFor(ui_.language);
  ShowBalloon(BalloonText(texts, EncodingCaption(settings_.encoding),
                          ToggleKeyCaption(settings_.toggleKey)));
}

// Colours and font are set again before every showing so they follow the current theme.
void CMainPanel::ShowBalloon(const std::string &text) {
  infoTip_.SetColor(ToColorRef(ui_.Colours().Shade(1)), ToColorRef(ui_.Colours().Shade(6)));
  infoTip_.SetFont(ui_.font.Get());
  if (infoTip_.Hwnd() != nullptr) ::RedrawWindow(infoTip_.Hwnd(), nullptr, nullptr, RDW_UPDATENOW);
  infoTip_.Show(text);
}

// Bringing the window to the foreground before tracking and posting WM_NULL after it is the
// documented way to make a notification-area menu close when the user clicks elsewhere. The menu
// opens centred 10 pixels below the cursor.
void CMainPanel::ShowTrayMenu() {
  if (!menu_.IsLoaded()) return;
  POINT p{};
  ::GetCursorPos(&p);
  ::SetForegroundWindow(Hwnd());
  ::TrackPopupMenu(menu_.GetSubMenu(0), TPM_CENTERALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, p.x,
                   p.y + 10, 0, Hwnd(), nullptr);
  ::PostMessageA(Hwnd(), WM_NULL, 0, 0);
}

// The icon's callback carries the mouse message in lparam. A double-click toggles the window and
// also undoes a minimised state, which ShowWindow alone in the toggle would leave.
LRESULT CMainPanel::OnTrayEvent(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
  case WM_LBUTTONDBLCLK:
    ToggleToTray();
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    break;
  case WM_RBUTTONUP: ShowTrayMenu(); break;
  case WM_LBUTTONUP: ShowStatusBalloon(); break;
  default: break;
  }
  return 0;
}

// Returns false for IDs it does not handle. The logo re-enters this method with IDC_ABOUT when no
// manual lies in the program folder. Page buttons are matched last, after the fixed commands.
bool CMainPanel::OnCommand(int id, int, HWND) {
  switch (id) {
  case IDC_EXIT:
  case ID_TRAY_EXIT: ::PostMessageA(Hwnd(), WM_CLOSE, 0, 0); return true;
  case IDC_HIDE: ToggleToTray(); return true;
  case ID_TRAY_SHOWHIDE:
    ToggleToTray();
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    return true;
  case IDC_TAMIL:
    if (engine_.toggleTamil != nullptr) engine_.toggleTamil();
    return true;
  case IDC_KEYBOARD:
  case ID_TRAY_KEYBOARD:
    if (keyboard_ != nullptr) keyboard_->ShowOrHide(tamilOn_, settings_.keyboard);
    return true;
  case IDC_ABOUT:
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(Hwnd(), IDB_SPLASH, TextsFor(ui_.language).version,
                                 kSplashMilliseconds);
    return true;
  case IDC_LOGO:
    // The logo opens the user manual, or the about box where the manual is not installed.
    if (UserManualExists(programFolder_, ui_.language))
      OpenUserManual(Hwnd(), programFolder_, ui_.language);
    else
      OnCommand(IDC_ABOUT, BN_CLICKED, nullptr);
    return true;
  case IDC_SORVANAM:
  case ID_TRAY_SORVANAM:
    StartCompanion(Hwnd(), programFolder_, Companion::kWordProcessor);
    return true;
  case IDC_MEVRATA:
  case ID_TRAY_MEVRATA:
    StartCompanion(Hwnd(), programFolder_, Companion::kMailComposer);
    return true;
  case IDC_MANUAL:
  case ID_TRAY_HELP: OpenUserManual(Hwnd(), programFolder_, ui_.language); return true;
  case ID_TRAY_CONVERT:
    ShowBalloon(ConvertClipboard(Hwnd(), settings_.encoding, ui_.language));
    return true;
  default: break;
  }
  for (std::size_t page = 0; page < kPageButtons.size(); ++page) {
    if (id != kPageButtons[page]) continue;
    SelectPage(static_cast<int>(page));
    return true;
  }
  return false;
}

// Returning true swallows the key, so the dialog's default Enter and Escape handling never closes
// the window.
bool CMainPanel::PreTranslateMessage(MSG &msg) {
  // Neither Enter nor Escape may close the window.
  return msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE);
}

// handled starts true and every path that wants default processing resets it. The two registered
// messages are checked before the switch because their numbers are only known at run time.
INT_PTR CMainPanel::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  handled = true;
  if (onOffMessage_ != 0 && msg == onOffMessage_) {
    OnOnOff(wparam != 0);
    return 0;
  }
  if (taskbarCreated_ != 0 && msg == taskbarCreated_) {
    AddTrayIcon();
    return 0;
  }
  switch (msg) {
  case kTrayCallback: return OnTrayEvent(lparam);
  // Second half of a page switch posted by SelectPage; currentPage_ only moves when the page was
  // actually shown.
  case kPageSwitchFirst: {
    const int index = static_cast<int>(wparam);
    if (ShowPage(index)) currentPage_ = index;
    return 0;
  }
  // Posted by SelectPage when the current page refused to save: focus goes back to the control
  // that had it, if that window still exists.
  case kPageSwitchSecond: {
    HWND target = reinterpret_cast<HWND>(wparam);
    if (target != nullptr && ::IsWindow(target)) ::SetFocus(target);
    return 0;
  }
  case WM_DESTROY:
    // The pages' windows go first, while their objects still know them.
    for (const PageEntry &entry : pageTable_)
      if (entry.page != nullptr && entry.page->Hwnd() != nullptr)
        entry.page->EndDialog(CConfigPage::kResultCancel);
    handled = false;
    return 0;
  case WM_CLOSE:
    ::Shell_NotifyIconA(NIM_DELETE, &icon_);
    OnCancel();
    return 0;
  // While the start-hidden switch is set, every request to show the window through a position
  // change is stripped, including the one from CentreAndShow.
  case WM_WINDOWPOSCHANGING:
    if (switches_.startHidden)
      reinterpret_cast<WINDOWPOS *>(lparam)->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    handled = false;
    return 0;
  // A click on the client area is turned into a caption drag, so the window can be moved by any
  // bare spot.
  case WM_LBUTTONDOWN: ::PostMessageA(Hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lparam); return 0;
  case WM_MOUSEMOVE:
    if (!ui::GetText(Item(IDC_HELP_LINE)).empty()) ui::SetText(Item(IDC_HELP_LINE), "");
    return 0;
  case WM_ERASEBKGND: {
    // Without a skin bitmap the message goes on to default processing, which erases normally.
    if (!skin_) break;
    HDC dc = reinterpret_cast<HDC>(wparam);
    RECT client;
    ::GetClientRect(Hwnd(), &client);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, skin_.Get());
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return TRUE;
  }
  case WM_CTLCOLORSTATIC:
    return reinterpret_cast<INT_PTR>(
        LabelBrush(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam)));
  case WM_MEASUREITEM:
    if (menu_.MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT *>(lparam))) return TRUE;
    break;
  case WM_DRAWITEM:
    if (menu_.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lparam))) return TRUE;
    break;
  default: break;
  }
  handled = false;
  return 0;
}

// --- Page table ---

void CMainPanel::BuildPageTable() {
  // Page windows are not made here; ShowPage creates each one when it is first shown. A requested
  // first page outside the table falls back to page 0.
  const ControllerTexts &texts = TextsFor(ui_.language);
  titleFont_.Reset(
      ui::MakeFont(UiFaceName(ui_.language), 18, ui_.language == kLanguageEnglish ? 800 : 500));
  for (int i = 0; i < CPageSet::kCount; ++i) {
    CConfigPage *page = pageSet_.pages[static_cast<std::size_t>(i)].get();
    if (page == nullptr) continue;
    page->SetOwner(this);
    AddPage(page, texts.pageTitles[static_cast<std::size_t>(i)]);
  }
  checkBeforeSwitch_ = true;
  // The page frame's rectangle shrunk by 2 pixels on each side is where every page window is
  // placed, keeping the frame's border visible.
  pageRect_ = ui::ChildRect(Item(IDC_PAGE_FRAME));
  ::InflateRect(&pageRect_, -2, -2);
  const int first = firstPage_ >= 0 && firstPage_ < PageCount() ? firstPage_ : 0;
  SetSelectedButton(first);
  if (ShowPage(first)) currentPage_ = first;
}

// Always succeeds; a null page gets template 0 so the table stays aligned with the titles.
bool CMainPanel::AddPage(CConfigPage *page, const std::string &title, int parameter) {
  PageEntry entry;
  entry.page = page;
  entry.templateId = page != nullptr ? page->TemplateId() : 0;
  entry.title = title;
  entry.parameter = parameter;
  pageTable_.push_back(std::move(entry));
  return true;
}

// Null for an index outside the table, which lets callers pass currentPage_ before any page has
// been shown.
CConfigPage *CMainPanel::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pageTable_[static_cast<std::size_t>(index)].page;
}

// The previous button gets the plain look and the new one the selected look; an index with no page
// button is still stored, so the next call has nothing to restore.
void CMainPanel::SetSelectedButton(int index) {
  const COLORREF s1 = ToColorRef(ui_.Colours().Shade(1));
  auto button = [this](int page) -> CSkinButton * {
    if (page < 0 || page >= static_cast<int>(kPageButtons.size())) return nullptr;
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
      if (kButtonIds[i] == kPageButtons[static_cast<std::size_t>(page)]) return &buttons_[i];
    return nullptr;
  };
  if (CSkinButton *previous = button(selectedButton_); previous != nullptr) {
    previous->ApplyShading(2, 0, 40, 40, s1);
    previous->RedrawNow();
  }
  selectedButton_ = index;
  if (CSkinButton *selected = button(index); selected != nullptr) {
    selected->ApplyShading(0, 0, 40, 70, s1);
    selected->RedrawNow();
  }
}

// The button highlights at once, even when the switch is then refused. When the current page's
// SaveData fails the page stays and only focus is restored; otherwise the switch is posted, so it
// runs after the click's own processing. Choosing the page already shown does nothing more.
void CMainPanel::SelectPage(int index) {
  SetSelectedButton(index);
  if (checkBeforeSwitch_) {
    CConfigPage *current = Page(currentPage_);
    if (current != nullptr && current->Hwnd() != nullptr && !current->SaveData()) {
      ::PostMessageA(Hwnd(), kPageSwitchSecond, reinterpret_cast<WPARAM>(::GetFocus()), 0);
      return;
    }
  }
  if (index >= 0 && index < PageCount() && index != currentPage_)
    ::PostMessageA(Hwnd(), kPageSwitchFirst, static_cast<WPARAM>(index), 0);
}

// The current page is hidden before the new index is checked, so an invalid index leaves no page
// visible and returns false. The title is set with the larger title font on every switch.
bool CMainPanel::ShowPage(int index) {
  if (CConfigPage *current = Page(currentPage_); current != nullptr && current->Hwnd() != nullptr)
    ::ShowWindow(current->Hwnd(), SW_HIDE);
  CConfigPage *page = Page(index);
  if (page == nullptr) return false;
  HWND title = Item(IDC_PAGE_TITLE);
  ::SendMessageA(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.Get()), FALSE);
  ui::SetText(title, pageTable_[static_cast<std::size_t>(index)].title);
  // The title lets the skin show through: repaint the box under it too.
  RECT box = ui::ChildRect(Item(IDC_PAGE_TITLE_BOX));
  ::RedrawWindow(Hwnd(), &box, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  if (page->Hwnd() == nullptr) page->Create(Hwnd());
  HWND window = page->Hwnd();
  if (window == nullptr) return false;
  ::SetWindowPos(window, HWND_TOP, pageRect_.left, pageRect_.top, pageRect_.right - pageRect_.left,
                 pageRect_.bottom - pageRect_.top, SWP_SHOWWINDOW);
  ::SetFocus(window);
  return true;
}

// Two passes: every created page must save first, and the first one that refuses is shown and the
// commit stops with nothing confirmed. Only then does each created page get OnOK, and the dialog
// ends with IDOK.
void CMainPanel::Commit() {
  for (int i = 0; i < PageCount(); ++i) {
    CConfigPage *page = Page(i);
    if (page == nullptr || page->Hwnd() == nullptr) continue;
    if (!page->SaveData()) {
      if (ShowPage(i)) currentPage_ = i;
      return;
    }
  }
  for (int i = 0; i < PageCount(); ++i)
    if (CConfigPage *page = Page(i); page != nullptr && page->Hwnd() != nullptr) page->OnOK();
  EndDialog(IDOK);
}

// Only pages whose windows were created get OnCancel; pages never shown have nothing to discard.
void CMainPanel::OnCancel() {
  for (int i = 0; i < PageCount(); ++i)
    if (CConfigPage *page = Page(i); page != nullptr && page->Hwnd() != nullptr) page->OnCancel();
  EndDialog(IDCANCEL);
}

// Maps the child's origin into this window so the child's area picks the matching part of the
// skin: for a child at (20, 30) in the panel, an area of (0, 0, 10, 10) copies the skin from (20,
// 30) to (30, 40). Does nothing before a skin exists.
void CMainPanel::PaintSkinUnder(HWND child, HDC dc, const RECT &area) const {
  if (!skin_) return;
  POINT origin{0, 0};
  ::MapWindowPoints(child, Hwnd(), &origin, 1);
  HDC mem = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(mem, skin_.Get());
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, mem,
           area.left + origin.x, area.top + origin.y, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

} // namespace nalvi::controller
