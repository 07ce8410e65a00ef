// The main window in this process, bound to a recording stand-in for the engine's exports whose
// ToggleTamil posts the on/off message back as the engine does. The program itself is tested
// with the real engine library in nalvi_program_test.
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "controller/main_panel.h"
#include "controller/resource.h"
#include "controller/tests/nalvi_program_support.h"
#include "controller/tests/panel_driver.h"
#include "controller/texts.h"
#include "engine/nengine40.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nalvi::controller {
namespace {

// --- Recording engine ---

struct EngineLog {
  // The names of the engine exports in the order the panel called them; the tests compare the
  // whole sequence, so an extra or reordered call fails them.
  std::vector<std::string> calls;
  // The window handed to LoadEngine; Toggle posts the on/off message there, as the engine does to
  // the window it was loaded with.
  HWND notify = nullptr;
  // Starts on, so the first Toggle turns it off and posts 0.
  bool on = true;
  // Together with keyboard, withAlt and virtualKey, starts at a value none of the tests expects,
  // so a matching value shows the setter was really called. For example, keyboard 99 must become
  // 0.
  int encoding = -1;
  unsigned keyboard = 99;
  int withAlt = -1, virtualKey = -1;
};
// Global because EngineBinding holds plain function pointers that carry no context; CPanelRun::Run
// replaces it with a fresh log before each run.
EngineLog g_engine;

// Records the window for later notifications and returns 1; the panel's handling of that result is
// not checked here.
int LoadEngine(HWND w) {
  g_engine.calls.push_back("LoadNalviEngine");
  g_engine.notify = w;
  return 1;
}
int SetEncodings(int e) {
  g_engine.calls.push_back("SetTamilEncodings");
  g_engine.encoding = e;
  return 0;
}
void SetKeyboard(unsigned k) {
  g_engine.calls.push_back("SetTamilKeyboard");
  g_engine.keyboard = k;
}
void SetHot(BYTE alt, BYTE vk) {
  g_engine.calls.push_back("SetHotKey");
  g_engine.withAlt = alt;
  g_engine.virtualKey = vk;
}
// Flips the state first, then posts 1 for on or 0 for off under the registered message name.
// Because the message is posted, the panel sees it only when messages are next dispatched.
void Toggle() {
  g_engine.calls.push_back("ToggleTamil");
  g_engine.on = !g_engine.on;
  ::PostMessageA(g_engine.notify, ::RegisterWindowMessageA(kTamilOnOffMessageName),
                 g_engine.on ? 1 : 0, 0);
}
// The five pointers in the field order of EngineBinding: load, encodings, keyboard, hot key,
// toggle.
const EngineBinding kRecordingEngine{&LoadEngine, &SetEncodings, &SetKeyboard, &SetHot, &Toggle};

// --- Registry ---

const std::string kNalviKey(settings::kNalviPath.Get<char>());

// Deletes the settings key so a test starts from a fresh profile. RegDeleteKeyA removes only a key
// with no subkeys, and its result is ignored, so a key that is already absent is not an error.
void ClearNalviKey() {
  std::string path = kNalviKey;
  // pop_back assumes kNalviKey ends in a backslash; without one, the last character of the name
  // would be cut.
  path.pop_back(); // no trailing backslash for deletion
  ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

// Reports whether the key can be opened and, when asked, how many values it holds. On false,
// *values is left untouched.
bool NalviKeyExists(DWORD *values = nullptr) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kNalviKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD count = 0;
  ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
  ::RegCloseKey(key);
  // The count comes from RegQueryInfoKeyA's value-count output; subkeys are not counted.
  if (values != nullptr) *values = count;
  return true;
}

// Writes one integer, creating the key if needed. ASSERT_TRUE in a void helper returns only from
// Store; the test goes on, but the failure is recorded.
void Store(std::string_view name, int value) {
  settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kNalviKey, true));
  ASSERT_TRUE(key.PutInt(name, value));
}

// --- Running the panel ---

// The main window with the recording engine; each run starts a new engine log.
class CPanelRun : public test::CPanelDriver {
public:
  // English and theme 2 by default; the other tests pass these to get Tamil texts or theme 0.
  explicit CPanelRun(const StartupSwitches &switches, int language = kLanguageEnglish,
                     int theme = 2)
      : CPanelDriver(kRecordingEngine, switches, language, theme, 60) {}
  // Resets the engine log, so calls holds only this run's calls even when one CPanelRun runs
  // twice.
  INT_PTR Run(std::vector<Step> steps) {
    g_engine = EngineLog{};
    return CPanelDriver::Run(std::move(steps));
  }
};

using test::NoSplash;

TEST(MainPanel, FreshProfileControlsEngineOrderAndIcon) {
  // No stored values, so every setting below is the default.
  ClearNalviKey();
  CPanelRun run(NoSplash());
  const INT_PTR result = run.Run({[](CMainPanel &p) {
    HWND w = p.Hwnd();
    EXPECT_TRUE(::IsWindowVisible(w));
    const auto style = static_cast<DWORD>(::GetWindowLongA(w, GWL_STYLE));
    // The window has no caption and is a pop-up.
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_NE(style & WS_POPUP, 0u);
    // Every control with its rectangle in dialog units.
    struct Control {
      int id;
      // Origin in left/top, but width and height in right/bottom, not corners.
      RECT du;
    } controls[] = {
        {1016, {0, 0, 408, 16}},    {1021, {3, 2, 112, 13}},    {1017, {260, 2, 50, 13}},
        {1100, {262, 3, 46, 10}},   {1018, {313, 2, 55, 13}},   {1101, {315, 3, 51, 10}},
        {1020, {372, 2, 14, 12}},   {1019, {388, 2, 14, 12}},   {1049, {6, 21, 83, 40}},
        {1007, {92, 21, 50, 40}},   {1006, {144, 21, 50, 40}},  {1002, {196, 21, 50, 40}},
        {1001, {248, 21, 50, 40}},  {1015, {300, 21, 50, 40}},  {1000, {352, 21, 50, 40}},
        {1004, {6, 90, 80, 20}},    {1005, {6, 112, 80, 20}},   {1008, {6, 134, 80, 20}},
        {1009, {6, 156, 80, 20}},   {1010, {6, 178, 80, 20}},   {1012, {92, 65, 310, 20}},
        {1025, {95, 69, 301, 14}},  {1013, {92, 88, 310, 129}}, {1014, {92, 220, 310, 20}},
        {1099, {95, 222, 301, 18}},
    };
    for (const Control &c : controls) {
      HWND item = ::GetDlgItem(w, c.id);
      ASSERT_NE(item, nullptr) << c.id;
      // The dialog manager maps the origin and the size each on its own.
      RECT mapped = c.du;
      ::MapDialogRect(w, &mapped);
      // Turns width and height into corners. For example, {3, 2, 112, 13} maps to left+mapped
      // width and top+mapped height, after MapDialogRect scales each field.
      const RECT expected{mapped.left, mapped.top, mapped.left + mapped.right,
                          mapped.top + mapped.bottom};
      const RECT got = ui::ChildRect(item);
      EXPECT_EQ(got.left, expected.left) << c.id;
      EXPECT_EQ(got.top, expected.top) << c.id;
      EXPECT_EQ(got.right, expected.right) << c.id;
      EXPECT_EQ(got.bottom, expected.bottom) << c.id;
    }
    // The whole client area is 408 by 245 dialog units.
    RECT size{0, 0, 408, 245};
    ::MapDialogRect(w, &size);
    RECT client;
    ::GetClientRect(w, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // Only the top corners are cut off.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR when the window has no region, so a shaped window is required.
    ASSERT_NE(::GetWindowRgn(w, region), ERROR);
    // The corner pixel is outside, while the middle of the top edge and the bottom-left corner are
    // inside: only the top corners are cut.
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, client.right / 2, 0));
    EXPECT_TRUE(::PtInRegion(region, 0, client.bottom - 1));
    ::DeleteObject(region);

    // 99 as a sentinel, so 0 proves the count was really written.
    DWORD values = 99;
    EXPECT_TRUE(NalviKeyExists(&values));
    // The panel opened or created the key but stored no values.
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(ui::GetText(::GetDlgItem(w, IDC_ENCODING_TEXT)), "TSC");
    EXPECT_EQ(ui::GetText(::GetDlgItem(w, IDC_TOGGLEKEY_TEXT)), "ALT+K");
    // Load comes first with the window, then encodings, keyboard and hot key, in exactly this
    // order.
    EXPECT_EQ(g_engine.calls, (std::vector<std::string>{"LoadNalviEngine", "SetTamilEncodings",
                                                        "SetTamilKeyboard", "SetHotKey"}));
    EXPECT_EQ(g_engine.notify, w);
    // The defaults: encoding 1 is shown as TSC, keyboard 0, and hot key Alt with 'K', shown as
    // ALT+K.
    EXPECT_EQ(g_engine.encoding, 1);
    EXPECT_EQ(g_engine.keyboard, 0u);
    EXPECT_EQ(g_engine.withAlt, 1);
    EXPECT_EQ(g_engine.virtualKey, 'K');
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, IDC_HELP_LINE)));

    const NOTIFYICONDATAA &icon = p.IconRecord();
    // Version-2 notify-icon size; on a 32-bit build this is 488 bytes.
    EXPECT_EQ(icon.cbSize, NOTIFYICONDATAA_V2_SIZE);
    if (sizeof(void *) == 4) {
      EXPECT_EQ(icon.cbSize, 488u);
    }
    EXPECT_EQ(icon.hWnd, w);
    EXPECT_EQ(icon.uID, 0x801Bu);
    EXPECT_EQ(icon.uCallbackMessage, static_cast<UINT>(WM_APP + 27));
    EXPECT_EQ(icon.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_NE(icon.hIcon, nullptr);
    EXPECT_TRUE(p.TamilOn());
    EXPECT_EQ(p.Button(IDC_TAMIL)->BitmapId(), static_cast<UINT>(IDB_TAMIL_ON));
    EXPECT_TRUE(p.TrayMenu().IsLoaded());
    EXPECT_NE(p.InfoTip().Hwnd(), nullptr);
    // A hidden pop-up is the owner, or the parent, depending on how the window is attached; either
    // way it is the window titled NalviTamilSoftware.
    EXPECT_EQ(::GetParent(w) == nullptr ? ::GetWindow(w, GW_OWNER) : ::GetParent(w),
              ::FindWindowA(nullptr, "NalviTamilSoftware"));

    // Centred in the work area.
    RECT work, window;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    ::GetWindowRect(w, &window);
    // Centring with integer halving: left equals work.left plus half of the work width minus the
    // window width, rounded down.
    EXPECT_EQ(window.left, work.left + (work.right - work.left - (window.right - window.left)) / 2);
    EXPECT_EQ(window.top, work.top + (work.bottom - work.top - (window.bottom - window.top)) / 2);
  }});
  // Closing through the driver yields IDCANCEL.
  EXPECT_EQ(result, IDCANCEL);
  DWORD values = 99;
  EXPECT_TRUE(NalviKeyExists(&values));
  EXPECT_EQ(values, 0u) << "nothing is written on the way out";
}

TEST(MainPanel, StoredValuesOutsideTheirRangesGiveDefaults) {
  ClearNalviKey();
  // ToggleKey 26, Encoding 7, Keyboard 9 and Color 9 are all rejected here; ToolTips 0 is taken
  // and hides the help line.
  Store("ToggleKey", 26);
  Store("Encoding", 7);
  Store("Keyboard", 9);
  Store("ToolTips", 0);
  Store("Color", 9);
  // The clamp to colour 2 already happens when the settings are read, without any window.
  EXPECT_EQ(ReadStoredSettings().color, 2);
  CPanelRun run(NoSplash());
  run.Run({[](CMainPanel &p) {
    // A toggle key of 26 is shown as ALT+F1, and the engine gets VK_F1.
    EXPECT_EQ(ui::GetText(p.Item(IDC_TOGGLEKEY_TEXT)), "ALT+F1");
    EXPECT_EQ(ui::GetText(p.Item(IDC_ENCODING_TEXT)), "TSC");
    EXPECT_EQ(g_engine.virtualKey, VK_F1);
    EXPECT_EQ(g_engine.encoding, 1);
    EXPECT_EQ(g_engine.keyboard, 0u);
    EXPECT_FALSE(::IsWindowVisible(p.Item(IDC_HELP_LINE)));
  }});
  // Values that are taken: Encoding 5 shows T_OLD and Keyboard 3 reaches the engine, while
  // ToggleKey 40 gives ALT+K.
  Store("Encoding", 5);
  Store("ToggleKey", 40);
  Store("Keyboard", 3);
  run.Run({[](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(p.Item(IDC_ENCODING_TEXT)), "T_OLD");
    EXPECT_EQ(ui::GetText(p.Item(IDC_TOGGLEKEY_TEXT)), "ALT+K");
    EXPECT_EQ(g_engine.encoding, 5);
    EXPECT_EQ(g_engine.keyboard, 3u);
    EXPECT_EQ(g_engine.virtualKey, 'K');
  }});
  // The stored values stay as they were.
  settings::CSettingsKey<char> key;
  // Opens without creating, so a deleted key would fail here instead of reading defaults.
  ASSERT_TRUE(key.OpenPath(kNalviKey, false));
  // Still 9: the defaults used for out-of-range values are not written back.
  EXPECT_EQ(key.GetInt("Color", -1), 9);
  ClearNalviKey();
}

TEST(MainPanel, TamilButtonTogglesThroughTheEngineNotification) {
  ClearNalviKey();
  CPanelRun run(NoSplash());
  run.Run({
      [](CMainPanel &p) { ::SendMessageA(p.Item(IDC_TAMIL), BM_CLICK, 0, 0); },
      [](CMainPanel &p) {
        // The click ran in the previous step, so the message Toggle posted has been handled by
        // now.
        EXPECT_EQ(g_engine.calls.back(), "ToggleTamil");
        EXPECT_FALSE(p.TamilOn());
        EXPECT_EQ(p.Button(IDC_TAMIL)->BitmapId(), static_cast<UINT>(IDB_TAMIL_OFF));
        // An update carries only NIF_ICON, while the first add also had NIF_MESSAGE.
        EXPECT_EQ(p.IconRecord().uFlags, static_cast<UINT>(NIF_ICON));
        // A rebuilt taskbar gets the icon again, with the image of the current state.
        const HICON english = p.IconRecord().hIcon;
        ::SendMessageA(p.Hwnd(), p.TaskbarCreatedMessage(), 0, 0);
        // TaskbarCreated makes the panel add the icon again, with the callback message included.
        EXPECT_EQ(p.IconRecord().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
        // The same icon handle as before the rebuild, so the image still shows the off state.
        EXPECT_EQ(p.IconRecord().hIcon, english);
        EXPECT_EQ(p.Button(IDC_TAMIL)->BitmapId(), static_cast<UINT>(IDB_TAMIL_OFF));
        // A notification that comes from elsewhere (the hot key) is followed the same way.
        ::PostMessageA(p.Hwnd(), p.OnOffMessage(), 1, 0);
      },
      [](CMainPanel &p) {
        // The posted 1 from outside the engine turned the panel on without any Toggle call.
        EXPECT_TRUE(p.TamilOn());
        EXPECT_EQ(p.Button(IDC_TAMIL)->BitmapId(), static_cast<UINT>(IDB_TAMIL_ON));
        EXPECT_NE(p.IconRecord().hIcon, nullptr);
      },
  });
}

TEST(MainPanel, EnterAndEscapeDoNotCloseTheWindow) {
  CPanelRun run(NoSplash());
  run.Run({
      [](CMainPanel &p) {
        // Both the window and the Tamil button get Enter and Escape; they are posted, so they are
        // handled before the next step.
        for (HWND target : {p.Hwnd(), p.Item(IDC_TAMIL)}) {
          ::PostMessageA(target, WM_KEYDOWN, VK_RETURN, 0);
          ::PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
        }
      },
      [](CMainPanel &p) {
        EXPECT_TRUE(::IsWindow(p.Hwnd()));
        EXPECT_TRUE(::IsWindowVisible(p.Hwnd()));
        // A press would have called Toggle and turned the state off.
        EXPECT_TRUE(p.TamilOn()) << "Enter on the Tamil button did not press it";
      },
  });
}

TEST(MainPanel, StartHiddenUntilRestoredFromTheNotificationArea) {
  StartupSwitches hidden = NoSplash();
  // Starts hidden, with the icon in the notification area.
  hidden.startHidden = true;
  CPanelRun run(hidden);
  run.Run({
      [](CMainPanel &p) {
        EXPECT_FALSE(::IsWindowVisible(p.Hwnd()));
        ::ShowWindow(p.Hwnd(), SW_SHOW); // position changes cannot show it
        EXPECT_FALSE(::IsWindowVisible(p.Hwnd()));
        ::SendMessageA(p.Hwnd(), CMainPanel::kTrayCallback, CMainPanel::kTrayIconId,
                       WM_LBUTTONDBLCLK);
        // A double click on the icon, given as the tray callback with the icon id, shows the
        // window.
        EXPECT_TRUE(::IsWindowVisible(p.Hwnd()));
        RECT work, window;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        ::GetWindowRect(p.Hwnd(), &window);
        EXPECT_EQ(window.left,
                  work.left + (work.right - work.left - (window.right - window.left)) / 2);
        // After restoring, the window is owned by the hidden pop-up again.
        EXPECT_EQ(::GetWindow(p.Hwnd(), GW_OWNER), ::FindWindowA(nullptr, "NalviTamilSoftware"));
        // Hide again with the hide button, then the tray menu's Show/Hide brings it back.
        ::SendMessageA(p.Item(IDC_HIDE), BM_CLICK, 0, 0);
        EXPECT_FALSE(::IsWindowVisible(p.Hwnd()));
        // While hidden, the window is a child of the pop-up, not top-level.
        EXPECT_NE(::GetParent(p.Hwnd()), nullptr);
        ::SendMessageA(p.Hwnd(), WM_COMMAND, ID_TRAY_SHOWHIDE, 0);
        EXPECT_TRUE(::IsWindowVisible(p.Hwnd()));
        // Other mouse messages of the icon do nothing.
        ::SendMessageA(p.Hwnd(), CMainPanel::kTrayCallback, 0, WM_MOUSEMOVE);
        EXPECT_TRUE(::IsWindowVisible(p.Hwnd()));
      },
  });
}

// Hidden to the notification area, the main window is a child of a hidden pop-up and gets no
// broadcasts: the shell's "TaskbarCreated" reaches only its top-level window, which must bring the
// icon back all the same.
TEST(MainPanel, TheIconComesBackWhenTheShellRestartsWhileHidden) {
  // Counts the icon calls by kind, so a re-add can be seen.
  program_test::CFakeTray tray;
  CPanelRun run(NoSplash());
  run.Run({
      [&tray](CMainPanel &p) {
        ::SendMessageA(p.Item(IDC_HIDE), BM_CLICK, 0, 0);
        ASSERT_FALSE(::IsWindowVisible(p.Hwnd()));
        HWND topLevel = ::GetAncestor(p.Hwnd(), GA_ROOT);
        // The hidden window's root is the pop-up, which proves it has been reparented.
        ASSERT_NE(topLevel, p.Hwnd());
        const int added = tray.Count(NIM_ADD);
        ::SendMessageA(topLevel, p.TaskbarCreatedMessage(), 0, 0);
        // Exactly one add follows the broadcast to the top-level window.
        EXPECT_EQ(tray.Count(NIM_ADD), added + 1);
        EXPECT_FALSE(::IsWindowVisible(p.Hwnd())) << "the window stays hidden";
        ::SendMessageA(p.Hwnd(), WM_COMMAND, ID_TRAY_SHOWHIDE, 0);
        EXPECT_TRUE(::IsWindowVisible(p.Hwnd()));
      },
  });
}

TEST(MainPanel, HelpLineBalloonAndButtonLooks) {
  ClearNalviKey();
  CPanelRun run(NoSplash());
  run.Run({[](CMainPanel &p) {
    const ControllerTexts &en = TextsFor(kLanguageEnglish);
    // A button relays its tip to the help line; the window's own surface empties it.
    ::SendMessageA(p.Item(IDC_KEYBOARD), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // Hovering a button copies its tip into the help line.
    EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), "Show or hide onscreen \nkeyboard.");
    EXPECT_TRUE(p.Button(IDC_KEYBOARD)->IsHovering());
    ::SendMessageA(p.Item(IDC_EXIT), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // The exit button has no tip, so hovering it empties the line.
    EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), "") << "the exit button has no tip";
    ::SendMessageA(p.Item(IDC_TAMIL), WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
    ::SendMessageA(p.Item(IDC_TAMIL), WM_LBUTTONUP, 0, MAKELPARAM(-50, -50)); // released outside
    // Pressing and releasing outside leaves the Tamil button's tip; buttons[1] is the Tamil
    // button's entry.
    EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), en.buttons[1].tip);
    ::SendMessageA(p.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 300));
    // A move over the window's own surface clears the line.
    EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), "");

    ::SendMessageA(p.Hwnd(), CMainPanel::kTrayCallback, 0, WM_LBUTTONUP);
    // A left button up on the icon shows the balloon, built from the current encoding and toggle
    // key.
    EXPECT_EQ(p.InfoTip().Text(), "Nalvi Tamil Software\n------------------------------------\n"
                                  "Encoding :  TSC\nToggle Key :  ALT+K");
    EXPECT_TRUE(::IsWindowVisible(p.InfoTip().Hwnd()));

    // Theme 2, the CPanelRun default, gives the border shades compared below.
    const Theme &t = ThemeFor(2);
    const CSkinButton *logo = p.Button(IDC_LOGO);
    // Effect kinds and colourings are compared as plain numbers; the page selector shown first
    // gets colouring 70, the others kind 2.
    EXPECT_EQ(logo->Effect().kind, 0);
    EXPECT_EQ(logo->Effect().colouring, 50);
    EXPECT_EQ(logo->BitmapId(), static_cast<UINT>(IDB_LOGO_LIGHT));
    EXPECT_EQ(logo->BorderColour(), ToColorRef(t.Shade(4)));
    const CSkinButton *exit = p.Button(IDC_EXIT);
    EXPECT_EQ(exit->Effect().kind, 1);
    EXPECT_EQ(exit->Effect().base, (Rgb{255, 0, 0}));
    EXPECT_FALSE(exit->RoundedOverlay());
    EXPECT_EQ(exit->IconId(), static_cast<UINT>(IDI_EXIT));
    EXPECT_EQ(exit->BorderColour(), ToColorRef(t.Shade(3)));
    EXPECT_EQ(p.Button(IDC_HIDE)->IconId(), static_cast<UINT>(IDI_HIDE));
    EXPECT_EQ(p.Button(IDC_PAGE_NALVI)->Effect().colouring, 70);
    EXPECT_EQ(p.Button(IDC_PAGE_SORVANAM)->Effect().kind, 2);
    EXPECT_EQ(p.Button(IDC_PAGE_SORVANAM)->BorderColour(), ToColorRef(t.Shade(5)));
    EXPECT_EQ(p.Button(IDC_PAGE_SPELL)->CaptionAlignment(), CSkinButton::kAlignCentre);
    EXPECT_EQ(p.Button(IDC_ABOUT)->CaptionAlignment(), 0);
    EXPECT_EQ(p.Button(IDC_ABOUT)->Effect().kind, 6);
    EXPECT_EQ(ui::GetText(p.Item(IDC_SORVANAM)), "\nSorvanam Word Processor");
    EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), "Nalvi Software");
    EXPECT_NE(p.Button(IDC_TAMIL)->ToolTipWindow(), nullptr);
    EXPECT_EQ(p.Button(IDC_EXIT)->ToolTipWindow(), nullptr);
    // A page selector takes the selected look.
    ::SendMessageA(p.Item(IDC_PAGE_MEVRATA), BM_CLICK, 0, 0);
    // Selecting Mevrata moves colouring 70 to it and gives Nalvi kind 2.
    EXPECT_EQ(p.Button(IDC_PAGE_MEVRATA)->Effect().colouring, 70);
    EXPECT_EQ(p.Button(IDC_PAGE_NALVI)->Effect().kind, 2);
    // The page itself is shown by a posted message.
    MSG posted;
    // Drains only the panel window's queue, so the page title changes within this step.
    while (::PeekMessageA(&posted, p.Hwnd(), 0, 0, PM_REMOVE))
      ::DispatchMessageA(&posted);
    EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), "Mevrata Email");
  }});
}

TEST(MainPanel, TamilInterfaceAndOtherTheme) {
  ClearNalviKey();
  CPanelRun run(NoSplash(), kLanguageTamil, 0);
  run.Run({[](CMainPanel &p) {
    const ControllerTexts &ta = TextsFor(kLanguageTamil);
    EXPECT_EQ(ui::GetText(p.Item(IDC_TAMIL)), ta.buttons[1].caption);
    EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), ta.pageTitles[0]);
    // Theme 0 uses IDB_LOGO, where theme 2 used IDB_LOGO_LIGHT.
    EXPECT_EQ(p.Button(IDC_LOGO)->BitmapId(), static_cast<UINT>(IDB_LOGO));
    EXPECT_EQ(p.Button(IDC_TAMIL)->BorderColour(), ToColorRef(ThemeFor(0).Shade(4)));
    // The captions of encoding and toggle key stay Latin.
    EXPECT_EQ(ui::GetText(p.Item(IDC_ENCODING_TEXT)), "TSC");
    ::SendMessageA(p.Hwnd(), CMainPanel::kTrayCallback, 0, WM_LBUTTONUP);
    // The balloon is built from the Tamil texts, while the encoding and key stay Latin.
    EXPECT_EQ(p.InfoTip().Text(), BalloonText(ta, "TSC", "ALT+K"));
    // The tray menu speaks Tamil too.
    EXPECT_EQ(p.TrayMenu().ItemText(ID_TRAY_EXIT), Tscii(u"வெளியேறு"));
    // Menu items are stored as TSCII bytes, so the expected text is converted the same way.
    EXPECT_EQ(p.TrayMenu().ItemText(ID_TRAY_HELP), Tscii(u"உதவி"));
    EXPECT_EQ(p.TrayMenu().ItemText(ID_TRAY_SHOWHIDE), Tscii(u"காட்டு/மறை"));
    EXPECT_EQ(p.TrayMenu().ItemText(ID_TRAY_CONVERT), Tscii(u"கிளிப்போர்டு உரையை மாற்றுக"));
  }});
}

TEST(MainPanel, SkinButtonCheckModesAndAlternativeTip) {
  CPanelRun run(NoSplash());
  run.Run({[](CMainPanel &p) {
    // A check-box button of our own over one of the page's controls.
    CSkinButton toggle;
    // Takes over the page's spell-checker selector to drive a button with no panel handlers.
    ASSERT_TRUE(toggle.SubclassDlgItem(IDC_PAGE_SPELL, p.Hwnd()));
    toggle.SetCheckMode(CSkinButton::CheckMode::kCheckBox);
    toggle.SetTip("Switch on", "Switch off");
    // Unchecked, the button shows the first of its two tips.
    EXPECT_EQ(toggle.CurrentTip(), "Switch on");
    ::SetCapture(toggle.Hwnd());
    ::SendMessageA(toggle.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // In check-box mode each release flips the check and switches to the second tip.
    EXPECT_TRUE(toggle.IsChecked());
    EXPECT_EQ(toggle.CurrentTip(), "Switch off");
    ::SetCapture(toggle.Hwnd());
    ::SendMessageA(toggle.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(toggle.IsChecked());
    toggle.SetCheckMode(CSkinButton::CheckMode::kRadio);
    // In radio mode, clicking a button that is already checked keeps it checked.
    for (int i = 0; i < 2; ++i) {
      ::SetCapture(toggle.Hwnd());
      ::SendMessageA(toggle.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
      EXPECT_TRUE(toggle.IsChecked());
    }
    ::ReleaseCapture();
    ::SendMessageA(toggle.Hwnd(), WM_MOUSELEAVE, 0, 0);
    // WM_MOUSELEAVE clears the hover state.
    EXPECT_FALSE(toggle.IsHovering());
  }});
}

} // namespace
} // namespace nalvi::controller
