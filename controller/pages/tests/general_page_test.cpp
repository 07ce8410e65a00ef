// The settings area of the main window in this process: the page table, the general page driven
// through its buttons and choice lists against the real registry, the colour popup, and the
// choice list's single and multiple choice with a recording page. The engine is a recording
// stand-in for its exports.
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/pages/choice_list_popup.h"
#include "controller/pages/config_page.h"
#include "controller/pages/general_page.h"
#include "controller/pages/general_page_model.h"
#include "controller/pages/page_resource.h"
#include "controller/resource.h"
#include "controller/tests/panel_driver.h"
#include "controller/texts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nalvi::controller {
namespace {

// --- Recording engine ---

struct HotKeyCall {
  // Each call to SetHot adds one entry, so tests can count hot-key registrations and read the last
  // one back.
  int withAlt, virtualKey;
};
// Filled by SetHot. CPanelRun::Run empties it, so index 0 is always the start-up registration of
// the current run.
std::vector<HotKeyCall> g_hotKeys;
// Encodings that the page hands to the engine, in order. A start-up value comes first, then one
// per encoding choice.
std::vector<int> g_encodings;
// Keyboard layouts that the engine receives, in the same order as g_encodings.
std::vector<unsigned> g_keyboards;

// Reports success without loading anything, so the panel starts as if the engine were present.
int LoadEngine(HWND) {
  return 1;
}
// Records the encoding and returns 1, so the panel goes on as though the engine took it.
int SetEncodings(int encoding) {
  g_encodings.push_back(encoding);
  return 1;
}
void SetKeyboard(unsigned layout) {
  g_keyboards.push_back(layout);
}
void SetHot(BYTE alt, BYTE vk) {
  g_hotKeys.push_back({alt, vk});
}
void Toggle() {}
// The five exports, in the order EngineBinding takes them. The panel calls these in place of the
// real engine for every test in this file.
const EngineBinding kEngine{&LoadEngine, &SetEncodings, &SetKeyboard, &SetHot, &Toggle};

// --- Registry ---

const std::string kNalviKey(settings::kNalviPath.Get<char>());
// Run-key path and value name under HKEY_LOCAL_MACHINE. The general page writes its auto-start
// command there.
const std::string kRunKey(settings::kRunPath.Get<char>());
const std::string kRunValue(settings::kRunValue.Get<char>());

// Removes the settings key before a test, so every test starts from a fresh store. The result is
// ignored, so a key that is already missing is not an error. RegDeleteKeyA only removes a key that
// has no subkeys.
void ClearNalviKey() {
  std::string path = kNalviKey;
  // The key is deleted under its path less the final character.
  path.pop_back();
  ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

// Creates the key if needed (second argument true). An open or write failure fails the test at
// once, through ASSERT_TRUE in a void function.
void Store(std::string_view name, int value) {
  settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kNalviKey, true));
  ASSERT_TRUE(key.PutInt(name, value));
}

// Returns nullopt when the key or value is absent. Tests use this to tell "nothing written" apart
// from a stored zero.
std::optional<int> Stored(std::string_view name) {
  settings::CSettingsKey<char> key;
  if (!key.OpenPath(kNalviKey, false) || !key.HasValue(name)) return std::nullopt;
  // HasValue was checked first, so the fallback only shows if the read itself fails.
  return key.GetInt(name, -12345);
}

// Reads the machine-wide auto-start command. nullopt means there is no entry, which the page shows
// as auto start off.
std::optional<std::string> RunEntry() {
  settings::CSettingsKey<char> key;
  // The root must be chosen before OpenPath, because the other helpers here use the default
  // (current-user) root.
  key.SelectRoot(HKEY_LOCAL_MACHINE);
  if (!key.OpenPath(kRunKey, false) || !key.HasValue(kRunValue)) return std::nullopt;
  return key.GetString(kRunValue, "");
}

// Opens without creating (false), so a machine without the Run key is left as it was.
void RemoveRunEntry() {
  settings::CSettingsKey<char> key;
  key.SelectRoot(HKEY_LOCAL_MACHINE);
  if (key.OpenPath(kRunKey, false)) key.RemoveValue(kRunValue);
}

// Keeps the machine's auto-start entry as it was before the test.
class CRunEntryGuard {
public:
  // The entry is read once, at construction. Tests can then add or remove it freely.
  CRunEntryGuard() : saved_(RunEntry()) {}
  // Opens with create true, so a saved entry can be written back even if the key has gone. If the
  // open fails, nothing is restored.
  ~CRunEntryGuard() {
    settings::CSettingsKey<char> key;
    key.SelectRoot(HKEY_LOCAL_MACHINE);
    if (!key.OpenPath(kRunKey, true)) return;
    if (saved_)
      key.PutString(kRunValue, *saved_);
    else
      key.RemoveValue(kRunValue);
  }

private:
  std::optional<std::string> saved_;
};

// --- Running the panel ---

// The application object: the main window registers itself there, and the buttons find the
// help line through it.
class CTestApp : public ui::CUiApp {
protected:
  // Returning false keeps the application object from starting its own main window; the panel
  // driver creates the main window instead.
  bool InitInstance() override { return false; }
};
// A single global instance, so the main window can register with it before any test runs.
CTestApp g_app;

// The main window with the engine that records hot keys; each run starts a new record.
class CPanelRun : public test::CPanelDriver {
public:
  // Defaults to the English UI and theme 2. The tests expect theme 2's caption, Marutham, on a
  // fresh store.
  explicit CPanelRun(int language = kLanguageEnglish, int theme = 2)
      : CPanelDriver(kEngine, test::NoSplash(), language, theme, 80) {}
  INT_PTR Run(std::vector<Step> steps, bool closes = true) {
    // Clearing before each run makes counts such as "start-up, then the choice" hold in every
    // test, whatever ran earlier.
    g_hotKeys.clear();
    g_encodings.clear();
    g_keyboards.clear();
    // Each step runs against the live main window. With closes false, the run ends only when a
    // step closes the window, for example through Commit.
    return CPanelDriver::Run(std::move(steps), closes);
  }
};

CGeneralPage &General(CMainPanel &p) {
  // Page 0 is the general page. The cast holds because the page table puts CGeneralPage first.
  return *static_cast<CGeneralPage *>(p.Page(0));
}

std::string Caption(CMainPanel &p, int id) {
  return ui::GetText(General(p).Item(id));
}

// BM_CLICK is sent, not posted, so the button's handler finishes before the next line. Modal
// popups must be posted instead.
void Click(HWND button) {
  ::SendMessageA(button, BM_CLICK, 0, 0);
}

int Rows(HWND list) {
  return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// Reads only the first column. Text longer than 127 characters is cut to fit the buffer.
std::string RowText(HWND list, int row) {
  char text[128] = {};
  LVITEMA item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Selects `row` and clicks it as the list view reports a click to its popup.
void ChooseRow(CChoiceListPopup &popup, int row) {
  // Selecting the row first matters because the popup may read the selection instead of iItem.
  // This sets both, as the list view would on a real click.
  HWND list = popup.List();
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
  NMITEMACTIVATE click{};
  // The header names the list and its control id. The popup uses these to tell its own list's
  // notifications from others.
  click.hdr = {list, static_cast<UINT_PTR>(CChoiceListPopup::kListId), static_cast<UINT>(NM_CLICK)};
  click.iItem = row;
  ::SendMessageA(popup.Hwnd(), WM_NOTIFY, CChoiceListPopup::kListId,
                 reinterpret_cast<LPARAM>(&click));
}

// Sends the right click with no row (iItem -1). In checkbox mode the popup hands over the checked
// texts, whichever row is under the mouse.
void RightClick(CChoiceListPopup &popup) {
  NMITEMACTIVATE click{};
  click.hdr = {popup.List(), static_cast<UINT_PTR>(CChoiceListPopup::kListId),
               static_cast<UINT>(NM_RCLICK)};
  click.iItem = -1;
  ::SendMessageA(popup.Hwnd(), WM_NOTIFY, CChoiceListPopup::kListId,
                 reinterpret_cast<LPARAM>(&click));
}

void SetCheck(HWND list, int row, bool on) {
  ListView_SetCheckState(list, row, on ? TRUE : FALSE);
}

bool Checked(HWND list, int row) {
  return ListView_GetCheckState(list, row) != 0;
}

// Filled by FindThemePopup and stays null when no popup is open.
struct Find {
  HWND found = nullptr;
};

// The colour popup: a visible window of this thread with the five theme buttons.
BOOL CALLBACK FindThemePopup(HWND w, LPARAM data) {
  // Requiring IDC_TAMIL to be absent excludes the main window. Requiring the first and last theme
  // buttons excludes the general page, and the visibility check excludes a hidden, stale popup.
  if (::GetDlgItem(w, IDC_THEME_4) != nullptr && ::GetDlgItem(w, IDC_THEME_0) != nullptr &&
      ::IsWindowVisible(w) && ::GetDlgItem(w, IDC_TAMIL) == nullptr) {
    // Returning FALSE stops EnumThreadWindows at the first match.
    reinterpret_cast<Find *>(data)->found = w;
    return FALSE;
  }
  return TRUE;
}

// Screen coordinates, so rectangles of the popup and its button can be compared directly.
RECT ScreenRect(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r;
}

// --- Page table ---

// A page that records what its choice lists hand back (template of the spell-check page).
class CRecordingPage : public CConfigPage {
public:
  // Built on the spell-check page's template, so it has real controls to show when selected.
  CRecordingPage() : CConfigPage(144) {}
  // Each entry is "listId:index:text". For example, a choice of row 3 "Verdana" from list 2
  // records "2:3:Verdana".
  void OnChoice(int listId, int index, std::string_view text) override {
    choices.push_back(std::to_string(listId) + ":" + std::to_string(index) + ":" +
                      std::string(text));
  }
  // Each entry is "listId:joined", where joined holds the checked texts as the popup joins them.
  void OnFontPick(int listId, std::string_view joined) override {
    picks.push_back(std::to_string(listId) + ":" + std::string(joined));
  }
  // Counts every save attempt. Returning saveOk false is what keeps the page current when the
  // panel tries to switch or commit.
  bool SaveData() override {
    ++saves;
    return saveOk;
  }
  bool saveOk = true;
  int saves = 0;
  std::vector<std::string> choices;
  std::vector<std::string> picks;
};

// Closing keys and commands sent to a page must leave both the page and the main window alive.
TEST(SettingsPages, TableSwitchingAndKeysThatCloseNothing) {
  ClearNalviKey();
  CPanelRun run;
  HWND generalWindow = nullptr;
  run.Run({
      [&](CMainPanel &p) {
        // Five built-in pages; an added page therefore gets index 5 in later tests.
        ASSERT_EQ(p.PageCount(), 5);
        EXPECT_EQ(p.CurrentPage(), 0);
        // Dialog template ids per page, in table order.
        const UINT templates[] = {141, 142, 143, 144, 157};
        for (int i = 0; i < 5; ++i) {
          ASSERT_NE(p.Page(i), nullptr);
          EXPECT_EQ(p.Page(i)->TemplateId(), templates[i]);
          EXPECT_EQ(p.Page(i)->Owner(), &p);
        }
        // Page 0 fills the frame less 2 pixels on each side; its selector looks selected.
        generalWindow = p.Page(0)->Hwnd();
        ASSERT_NE(generalWindow, nullptr);
        EXPECT_TRUE(::IsWindowVisible(generalWindow));
        // The frame in client coordinates of the main window. ChildRect gives the page the same
        // frame of reference.
        RECT frame = ui::ChildRect(p.Item(IDC_PAGE_FRAME));
        const RECT got = ui::ChildRect(generalWindow);
        EXPECT_EQ(got.left, frame.left + 2);
        EXPECT_EQ(got.top, frame.top + 2);
        EXPECT_EQ(got.right, frame.right - 2);
        EXPECT_EQ(got.bottom, frame.bottom - 2);
        // The selected selector carries the same colouring value that the spell selector shows
        // after its click, below.
        EXPECT_EQ(p.Button(IDC_PAGE_NALVI)->Effect().colouring, 70);
        EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), "Nalvi Software");
        // Pages are created lazily, so only the page on show has a window yet.
        for (int i = 1; i < 5; ++i)
          EXPECT_EQ(p.Page(i)->Hwnd(), nullptr) << "page " << i << " is created when shown";
        // The title line uses the UI face at 18 pixels, bold in the English UI.
        LOGFONTA lf{};
        ::GetObjectA(
            reinterpret_cast<HFONT>(::SendMessageA(p.Item(IDC_PAGE_TITLE), WM_GETFONT, 0, 0)),
            sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, 18);
        EXPECT_EQ(lf.lfWeight, 800);
        EXPECT_STREQ(lf.lfFaceName, "Verdana");
        // The click switches pages; the next step sees the result.
        Click(p.Item(IDC_PAGE_SPELL));
        EXPECT_EQ(p.Button(IDC_PAGE_SPELL)->Effect().colouring, 70);
        // The effect kind the general selector falls back to once another page is current.
        EXPECT_EQ(p.Button(IDC_PAGE_NALVI)->Effect().kind, 2);
      },
      [&](CMainPanel &p) {
        EXPECT_EQ(p.CurrentPage(), 3);
        EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), "Spell Check");
        // The old page is hidden, not destroyed; its window comes back when it is selected again.
        EXPECT_FALSE(::IsWindowVisible(generalWindow));
        ASSERT_NE(p.Page(3)->Hwnd(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(p.Page(3)->Hwnd()));
        EXPECT_NE(p.Page(3)->Item(IDC_SPELL_FRAME), nullptr);
        // Selecting the current page again, or a page outside the table, switches nothing.
        p.SelectPage(3);
        // Index 9 lies past the five pages. Together with reselecting the current page, both calls
        // must leave page 3 current.
        p.SelectPage(9);
        // Switching back must reuse the window noted in the first step.
        Click(p.Item(IDC_PAGE_NALVI));
      },
      [&](CMainPanel &p) {
        EXPECT_EQ(p.CurrentPage(), 0);
        EXPECT_EQ(p.Page(0)->Hwnd(), generalWindow) << "shown again, the page keeps its window";
        EXPECT_TRUE(::IsWindowVisible(generalWindow));
        EXPECT_FALSE(::IsWindowVisible(p.Page(3)->Hwnd()));
        // Enter and Escape inside a page: through the message loop, and as the commands a
        // dialog turns them into.
        HWND button = p.Page(0)->Item(IDC_GEN_ENCODING);
        ::SetFocus(button);
        // The keys are posted both to a button and to the page itself, so they go through the
        // message loop in the order a user would make them.
        for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
          ::PostMessageA(button, WM_KEYDOWN, key, 0);
          ::PostMessageA(generalWindow, WM_KEYDOWN, key, 0);
        }
        ::SendMessageA(generalWindow, WM_COMMAND, IDOK, 0);
        ::SendMessageA(generalWindow, WM_COMMAND, IDCANCEL, 0);
        ::SendMessageA(generalWindow, WM_CLOSE, 0, 0);
      },
      [&](CMainPanel &p) {
        // Neither the keys, IDOK, IDCANCEL nor WM_CLOSE sent to the page may close the main window
        // or destroy the page.
        EXPECT_TRUE(::IsWindow(p.Hwnd()));
        EXPECT_TRUE(::IsWindow(generalWindow));
        EXPECT_EQ(p.Page(0)->Hwnd(), generalWindow);
        EXPECT_TRUE(::IsWindowVisible(generalWindow));
        // A mouse move over the page empties the help line.
        ui::SetText(p.Item(IDC_HELP_LINE), "something");
        ::SendMessageA(generalWindow, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        // The help line is emptied even though the mouse is over no button.
        EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), "");
      },
  });
}

// Saves happen before a switch and at commit. A page that cannot save keeps the selection, and a
// closed panel reports cancel.
TEST(SettingsPages, SavingBeforeSwitchCommitAndCancel) {
  ClearNalviKey();
  // A page whose data cannot be saved keeps the focus and stays current.
  CRecordingPage stubborn;
  // This run ends with the driver's close, which the test expects to give IDCANCEL.
  CPanelRun run;
  HWND focus = nullptr;
  const INT_PTR cancelled = run.Run({
      [&](CMainPanel &p) {
        // The owner is set before AddPage so the page can reach the panel's help line and
        // settings.
        stubborn.SetOwner(&p);
        EXPECT_TRUE(p.AddPage(&stubborn, "Stubborn"));
        // Selecting the new page makes the panel save page 0, which succeeds, and then show the
        // stubborn page.
        p.SelectPage(5);
      },
      [&](CMainPanel &p) {
        ASSERT_EQ(p.CurrentPage(), 5);
        EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), "Stubborn");
        // From here every SaveData call fails.
        stubborn.saveOk = false;
        // The focus that the switch found comes back (a click on a selector would give it to
        // the selector first).
        focus = p.Item(IDC_PAGE_MALLINOR);
        ::SetFocus(focus);
        // The switch calls SaveData once; the failure cancels it and leaves page 5 current. The
        // selectors are not clicked, so the focus stays where the test put it.
        p.SelectPage(3);
        EXPECT_EQ(stubborn.saves, 1);
        ::SetFocus(p.Item(IDC_PAGE_SPELL));
      },
      [&](CMainPanel &p) {
        // The focus was moved to the spell selector after the failed switch, yet the restore put
        // it back on the Mallinor selector.
        EXPECT_EQ(p.CurrentPage(), 5);
        EXPECT_TRUE(::IsWindowVisible(stubborn.Hwnd()));
        EXPECT_EQ(::GetFocus(), focus) << "the focus goes back where it was";
        // Commit stops at the page that cannot save, and shows it.
        stubborn.saveOk = true;
        // With saveOk true again, leaving the stubborn page succeeds.
        Click(p.Item(IDC_PAGE_NALVI));
      },
      [&](CMainPanel &p) {
        EXPECT_EQ(p.CurrentPage(), 0);
        stubborn.saveOk = false;
        // Commit walks the pages and stops at the first failed save. The panel reselects that page
        // and leaves the dialog open, with no result set on the page.
        p.Commit();
        EXPECT_EQ(p.CurrentPage(), 5);
        EXPECT_TRUE(::IsWindowVisible(stubborn.Hwnd()));
        EXPECT_EQ(stubborn.Result(), 0);
      },
  });
  // The driver's closing WM_CLOSE is what gives IDCANCEL.
  EXPECT_EQ(cancelled, IDCANCEL) << "WM_CLOSE cancels";
  // On close, every page gets the cancel result and loses its window.
  EXPECT_EQ(stubborn.Result(), CConfigPage::kResultCancel);
  EXPECT_EQ(stubborn.Hwnd(), nullptr);

  CRecordingPage willing;
  CPanelRun commit;
  // With closes false, only the Commit step ends this run.
  const INT_PTR committed = commit.Run({
                                           [&](CMainPanel &p) {
                                             willing.SetOwner(&p);
                                             p.AddPage(&willing, "Willing");
                                             p.SelectPage(5);
                                           },
                                           [&](CMainPanel &p) { p.Commit(); },
                                       },
                                       false);
  // Commit with all saves succeeding closes the panel with IDOK.
  EXPECT_EQ(committed, IDOK);
  EXPECT_EQ(willing.Result(), CConfigPage::kResultOk);
  // At least one save, from the commit; a save on switching may add more.
  EXPECT_GE(willing.saves, 1);
}

// --- General page ---

TEST(GeneralPage, FreshStoreCaptionsLabelsAndTips) {
  // Checks the general page's defaults, icons, tips and label layout, and that the page writes
  // nothing just by opening.
  ClearNalviKey();
  CRunEntryGuard guard;
  // Removing the entry makes the auto-start switch read as off, as on a fresh profile.
  RemoveRunEntry(); // a fresh profile has no auto-start entry
  CPanelRun run;
  run.Run({[](CMainPanel &p) {
    CGeneralPage &g = General(p);
    // Captions come from the defaults, since the store is empty: encoding TSC, keyboard Phonetic,
    // theme Marutham, toggle key K.
    EXPECT_EQ(Caption(p, IDC_GEN_ENCODING), "TSC");
    EXPECT_EQ(Caption(p, IDC_GEN_KEYBOARD), "Phonetic");
    EXPECT_EQ(Caption(p, IDC_GEN_COLOUR), "Marutham");
    EXPECT_EQ(Caption(p, IDC_GEN_TOGGLE_KEY), "K");
    EXPECT_EQ(Caption(p, IDC_GEN_ALT), " ALT  + ");
    EXPECT_EQ(Caption(p, IDC_GEN_LANGUAGE), "Tamil");
    EXPECT_EQ(Caption(p, IDC_GEN_AUTO_START), "Auto Start");
    EXPECT_EQ(Caption(p, IDC_GEN_TOOL_TIPS), "Tool Tips");
    EXPECT_EQ(Caption(p, IDC_GEN_RESTART), "Restart Nalvi");
    // Restart starts disabled and is only enabled by the choices that need a restart.
    EXPECT_FALSE(::IsWindowEnabled(g.Item(IDC_GEN_RESTART)));
    EXPECT_EQ(g.Button(IDC_GEN_ENCODING)->IconId(), static_cast<UINT>(IDI_DROP_ARROW));
    EXPECT_EQ(g.Button(IDC_GEN_TOGGLE_KEY)->IconId(), static_cast<UINT>(IDI_DROP_ARROW));
    // The language button shows the flag of the language a click would switch to; here Tamil, in
    // the English UI.
    EXPECT_EQ(g.Button(IDC_GEN_LANGUAGE)->IconId(), static_cast<UINT>(IDI_FLAG_TAMIL));
    EXPECT_EQ(g.Button(IDC_GEN_AUTO_START)->IconId(), static_cast<UINT>(IDI_CHECK_OFF));
    EXPECT_EQ(g.Button(IDC_GEN_TOOL_TIPS)->IconId(), static_cast<UINT>(IDI_CHECK_ON));
    EXPECT_EQ(g.Button(IDC_GEN_ENCODING)->CurrentTip(), "Select Tamil encoding \nmethod.");
    EXPECT_EQ(g.Button(IDC_GEN_RESTART)->CurrentTip(),
              "Restart Nalvi to apply \nconfiguration changes.");
    EXPECT_EQ(ui::GetText(g.Item(IDC_GEN_TOGGLE_LABEL)), "Toggle Key:");
    EXPECT_EQ(ui::GetText(g.Item(IDC_GEN_COLOUR_LABEL)), "Colors:");
    // The second label lines are only used in the Tamil UI, where the labels take two lines.
    EXPECT_FALSE(::IsWindowVisible(g.Item(IDC_GEN_KEYBOARD_LABEL2)));
    EXPECT_FALSE(::IsWindowVisible(g.Item(IDC_GEN_TOGGLE_LABEL2)));
    // The one-line labels sit 6 pixels lower than the first of two lines would.
    for (int id : {IDC_GEN_KEYBOARD_LABEL, IDC_GEN_TOGGLE_LABEL}) {
      // The labels' tops in dialog units, mapped to pixels through the page's own font before
      // comparing.
      RECT placed{0, id == IDC_GEN_KEYBOARD_LABEL ? 51 : 73, 1, 1};
      ::MapDialogRect(g.Hwnd(), &placed);
      EXPECT_EQ(ui::ChildRect(g.Item(id)).top, placed.top + 6) << id;
    }
    // Hovering a button copies its tip to the help line.
    ::SendMessageA(g.Item(IDC_GEN_KEYBOARD), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // The tip keeps its embedded newline in the help line.
    EXPECT_EQ(ui::GetText(p.Item(IDC_HELP_LINE)), "Select keyboard \nlayout.");
    // Nothing is written by opening the page.
    EXPECT_FALSE(Stored("Encoding").has_value());
    // The " ALT + " caption does nothing when clicked.
    Click(g.Item(IDC_GEN_ALT));
    // The ALT caption opens no choice list, so ChoiceList stays null.
    EXPECT_EQ(g.ChoiceList(), nullptr);
  }});
}

// A stored theme outside the five is shown as the default, but stays stored until the user chooses
// a theme.
TEST(GeneralPage, OutOfRangeColourShowsTheDefaultAndStaysStoredUntilChosen) {
  ClearNalviKey();
  // Index 7 is past the last theme (4).
  Store("Color", 7);
  CPanelRun run;
  HWND popupWindow = nullptr;
  run.Run({
      [&](CMainPanel &p) {
        EXPECT_EQ(Caption(p, IDC_GEN_COLOUR), "Marutham");
        // Showing the page did not rewrite the bad value.
        EXPECT_EQ(Stored("Color"), 7);
        // The colour popup runs modally: posted, the click returns at once.
        ::PostMessageA(General(p).Item(IDC_GEN_COLOUR), BM_CLICK, 0, 0);
      },
      [&](CMainPanel &p) {
        // The popup is a window of this thread with the five theme buttons.
        Find find;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindThemePopup,
                            reinterpret_cast<LPARAM>(&find));
        popupWindow = find.found;
        // The enumeration runs on this thread because the popup's modal loop runs here too; the
        // step itself runs inside that loop.
        ASSERT_NE(popupWindow, nullptr);
        // The modal popup disables the main window while it is up.
        EXPECT_FALSE(::IsWindowEnabled(p.Hwnd())) << "the main window waits for the popup";
        const RECT button = ScreenRect(General(p).Item(IDC_GEN_COLOUR));
        const RECT popup = ScreenRect(popupWindow);
        // The popup opens left-aligned with the button, one pixel below its bottom edge.
        EXPECT_EQ(popup.left, button.left);
        EXPECT_EQ(popup.top, button.bottom + 1);
        const char *names[] = {"Kurinji", "Mullai", "Marutham", "Neythal", "Paalai"};
        const int ids[] = {IDC_THEME_0, IDC_THEME_1, IDC_THEME_2, IDC_THEME_3, IDC_THEME_4};
        // Each button's top must exceed the one before, so the five are in theme order from the
        // top.
        int lastTop = -1;
        for (int i = 0; i < 5; ++i) {
          HWND b = ::GetDlgItem(popupWindow, ids[i]);
          EXPECT_EQ(ui::GetText(b), names[i]);
          const RECT r = ScreenRect(b);
          EXPECT_GT(r.top, lastTop) << "stacked top to bottom";
          lastTop = r.top;
        }
        // Still 7: opening the popup writes nothing.
        EXPECT_EQ(Stored("Color"), 7);
        ::PostMessageA(::GetDlgItem(popupWindow, IDC_THEME_3), BM_CLICK, 0, 0);
      },
      [&](CMainPanel &p) {
        // Choosing a theme closes the popup, re-enables the main window, stores the index (3 for
        // Neythal) and enables Restart.
        EXPECT_FALSE(::IsWindow(popupWindow));
        EXPECT_TRUE(::IsWindowEnabled(p.Hwnd()));
        EXPECT_EQ(Caption(p, IDC_GEN_COLOUR), "Neythal");
        EXPECT_EQ(Stored("Color"), 3);
        EXPECT_TRUE(::IsWindowEnabled(General(p).Item(IDC_GEN_RESTART)));
      },
  });
}

// Each list opens under its button at the button's width, and sizes itself by row count.
TEST(GeneralPage, ChoiceListsOpenUnderTheirButtonsWithTheirRows) {
  ClearNalviKey();
  CPanelRun run;
  run.Run({
      [](CMainPanel &p) {
        CGeneralPage &g = General(p);
        // depth is how far below the button the popup may reach. rows is the expected row count,
        // and first is the text of row 0.
        struct Case {
          int button;
          int rows;
          int depth;
          bool scrollBars;
          const char *first;
        } cases[] = {
            {IDC_GEN_ENCODING, 6, 100, false, "UNICODE"},
            {IDC_GEN_KEYBOARD, 4, 100, false, "Phonetic"},
            {IDC_GEN_TOGGLE_KEY, 38, 110, true, "A"},
        };
        // The popups are opened one after another from the same page; each is hidden before the
        // next button is clicked.
        for (const Case &c : cases) {
          SCOPED_TRACE(c.button);
          Click(g.Item(c.button));
          CChoiceListPopup *popup = g.ChoiceList();
          ASSERT_NE(popup, nullptr);
          EXPECT_TRUE(::IsWindowVisible(popup->Hwnd()));
          EXPECT_EQ(::GetFocus(), popup->List());
          HWND list = popup->List();
          EXPECT_EQ(Rows(list), c.rows);
          EXPECT_EQ(RowText(list, 0), c.first);
          const RECT button = ScreenRect(g.Item(c.button));
          const RECT r = ScreenRect(popup->Hwnd());
          EXPECT_EQ(r.left, button.left);
          EXPECT_EQ(r.right, button.right);
          // Open lists sit one pixel below the button, as the colour popup does.
          EXPECT_EQ(r.top, button.bottom + 1);
          // Only the toggle-key list, with 38 rows, overflows its 110-pixel depth.
          EXPECT_EQ(popup->Layout().overflowsVertically, c.scrollBars);
          if (c.scrollBars) {
            // An overflowing list is cut off at exactly depth pixels below the button and gets the
            // popup's own scroll bars, each 16 pixels thick.
            EXPECT_EQ(r.bottom, button.bottom + c.depth);
            ASSERT_NE(popup->VerticalBar(), nullptr);
            ASSERT_NE(popup->HorizontalBar(), nullptr);
            EXPECT_TRUE(::IsWindowVisible(popup->VerticalBar()));
            EXPECT_TRUE(::IsWindowVisible(popup->HorizontalBar()));
            RECT bar{};
            ::GetClientRect(popup->VerticalBar(), &bar);
            EXPECT_EQ(bar.right, 16);
            ::GetClientRect(popup->HorizontalBar(), &bar);
            EXPECT_EQ(bar.bottom, 16);
            // Our bar scrolls the list: a click low on the track pages down.
            const int top = static_cast<int>(::SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
            ::GetClientRect(popup->VerticalBar(), &bar);
            ::SendMessageA(popup->VerticalBar(), WM_LBUTTONDOWN, MK_LBUTTON,
                           MAKELPARAM(5, bar.bottom - 2));
            ::SendMessageA(popup->VerticalBar(), WM_LBUTTONUP, 0, MAKELPARAM(5, bar.bottom - 2));
            // A click near the bottom of the track must move the list's top row down. Without
            // this, the popup's bars would only be painted.
            EXPECT_GT(::SendMessageA(list, LVM_GETTOPINDEX, 0, 0), top);
          } else {
            // Every row shows without scrolling.
            EXPECT_LT(r.bottom, button.bottom + c.depth);
            // A list that fits gets no bars; its visible rows cover all of them.
            EXPECT_EQ(popup->VerticalBar(), nullptr);
            EXPECT_GE(::SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), c.rows);
          }
          // The highlight follows the mouse.
          const auto second = ::SendMessageA(list, LVM_GETTOPINDEX, 0, 0) + 1;
          RECT row{};
          // LVM_GETITEMRECT reads the kind of rectangle from the left member, so LVIR_BOUNDS must
          // be placed there before the call.
          row.left = LVIR_BOUNDS;
          ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(second),
                         reinterpret_cast<LPARAM>(&row));
          ::SendMessageA(list, WM_MOUSEMOVE, 0,
                         MAKELPARAM(row.left + 3, (row.top + row.bottom) / 2));
          // Moving the mouse over a row selects it, so the highlight follows the pointer.
          EXPECT_EQ(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                    second);
          // The list's own scroll bars are cut off: its visible part is the computed box.
          RECT client{};
          ::GetClientRect(list, &client);
          // The list window is at least as big as the computed box. The popup crops it, hiding the
          // list's own scroll bars.
          EXPECT_GE(client.right, popup->Layout().list.Width());
          EXPECT_GE(client.bottom, popup->Layout().list.Height());
          // Hides without calling the page back, so nothing is stored between cases.
          popup->HideWithoutChoice();
        }
        // Opening and hiding each list wrote nothing and enabled nothing.
        EXPECT_FALSE(Stored("Encoding").has_value()) << "opening a list stores nothing";
        EXPECT_FALSE(::IsWindowEnabled(g.Item(IDC_GEN_RESTART)))
            << "encoding and keyboard need no restart";
      },
  });
}

// Every choice is written to the store. Encoding, keyboard and toggle key also reach the engine at
// once, and indexes out of range fall back to each list's default.
TEST(GeneralPage, ChoicesAreStoredAndEncodingKeyboardAndToggleKeyGoToTheEngine) {
  ClearNalviKey();
  CPanelRun run;
  run.Run({
      [](CMainPanel &p) {
        CGeneralPage &g = General(p);
        // Only the colour popup and the language enable Restart.
        Click(g.Item(IDC_GEN_TOGGLE_KEY));
        // Opening the toggle-key list does not enable Restart; choosing from it does not either.
        EXPECT_FALSE(::IsWindowEnabled(g.Item(IDC_GEN_RESTART)));
        // Row 26 of the toggle-key list is F1, as the caption below shows.
        ChooseRow(*g.ChoiceList(), 26);
        EXPECT_FALSE(::IsWindowVisible(g.ChoiceList()->Hwnd())) << "hidden after the choice";
        // The row index is what gets stored, not the key code.
        EXPECT_EQ(Stored("ToggleKey"), 26);
        EXPECT_EQ(Caption(p, IDC_GEN_TOGGLE_KEY), "F1");
        EXPECT_EQ(ui::GetText(p.Item(IDC_TOGGLEKEY_TEXT)), "ALT+F1");
        // The first hot key comes from start-up, the second from this choice. Both carry the Alt
        // flag.
        ASSERT_EQ(g_hotKeys.size(), 2u) << "start-up, then the choice";
        EXPECT_EQ(g_hotKeys[1].withAlt, 1);
        EXPECT_EQ(g_hotKeys[1].virtualKey, VK_F1);

        // Row 25 is Z. The engine gets the letter's own code, and the status text reads ALT+Z.
        Click(g.Item(IDC_GEN_TOGGLE_KEY));
        ChooseRow(*g.ChoiceList(), 25);
        EXPECT_EQ(Stored("ToggleKey"), 25);
        EXPECT_EQ(ui::GetText(p.Item(IDC_TOGGLEKEY_TEXT)), "ALT+Z");
        EXPECT_EQ(g_hotKeys.back().virtualKey, 'Z');

        // Encoding and keyboard reach the engine at once; the title box follows the encoding.
        ASSERT_EQ(g_encodings, std::vector<int>{1}) << "start-up";
        Click(g.Item(IDC_GEN_ENCODING));
        ChooseRow(*g.ChoiceList(), 4);
        EXPECT_EQ(Stored("Encoding"), 4);
        EXPECT_EQ(Caption(p, IDC_GEN_ENCODING), "LIPI");
        // The chosen row index (4, LIPI) goes to the engine unchanged.
        EXPECT_EQ(g_encodings, (std::vector<int>{1, 4}));
        EXPECT_EQ(ui::GetText(p.Item(IDC_ENCODING_TEXT)), "LIPI");
        EXPECT_EQ(p.Settings().encoding, 4) << "the status balloon shows the new encoding";
        Click(g.Item(IDC_GEN_KEYBOARD));
        ChooseRow(*g.ChoiceList(), 3);
        EXPECT_EQ(Stored("Keyboard"), 3);
        EXPECT_EQ(Caption(p, IDC_GEN_KEYBOARD), "Old Typewriter");
        // Start-up sent layout 0, then the choice sent 3.
        EXPECT_EQ(g_keyboards, (std::vector<unsigned>{0, 3}));
        EXPECT_EQ(p.Settings().keyboard, 3);
        // Still three: encoding and keyboard choices register no new hot key.
        EXPECT_EQ(g_hotKeys.size(), 3u);
        // Restart stays disabled, because these choices take effect in the engine at once.
        EXPECT_FALSE(::IsWindowEnabled(g.Item(IDC_GEN_RESTART)));

        // Indices from outside a list's range become its default.
        g.OnChoice(0, 9, {});
        EXPECT_EQ(Stored("Encoding"), 1);
        EXPECT_EQ(g_encodings.back(), 1);
        EXPECT_EQ(ui::GetText(p.Item(IDC_ENCODING_TEXT)), "TSC");
        // List 2 is the toggle-key list. Index 38 equals its row count and is therefore out of
        // range, so the default row 10 (K) is stored and registered.
        g.OnChoice(2, 38, {});
        EXPECT_EQ(Stored("ToggleKey"), 10);
        EXPECT_EQ(g_hotKeys.back().virtualKey, 'K');
        // List 3 is the colour. A negative index falls back to theme 2 as well.
        g.OnChoice(3, -1, {});
        EXPECT_EQ(Stored("Color"), 2);
      },
  });
}

// The switch shows what the Run key holds, whatever "AutoStart" says: a stored 0 without an entry
// shows off, a stored 1 beside an entry shows on.
TEST(GeneralPage, AutoStartShowsWhatTheRunKeyHolds) {
  // The guard puts back the machine's entry after both cases have changed it.
  CRunEntryGuard guard;
  struct Case {
    int stored;
    bool entry;
    UINT icon;
  };
  // Each case pairs a stored flag with the opposite Run-key state, so only a switch that reads the
  // key can pass.
  for (const Case &c : {Case{0, false, IDI_CHECK_OFF}, Case{1, true, IDI_CHECK_ON}}) {
    ClearNalviKey();
    Store("AutoStart", c.stored);
    RemoveRunEntry();
    if (c.entry) {
      settings::CSettingsKey<char> key;
      key.SelectRoot(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(key.OpenPath(kRunKey, true));
      // Any command will do; what matters is that the entry exists.
      ASSERT_TRUE(key.PutString(kRunValue, "\"C:\\Nalvi\\Nalvi.exe\" -min"));
    }
    CPanelRun run;
    run.Run({[&c](CMainPanel &p) {
      CGeneralPage &g = General(p);
      // In the page's values, 0 means on and 1 means off, which is the reverse of a checkbox.
      EXPECT_EQ(g.Values().autoStart, c.entry ? 0 : 1) << c.stored;
      EXPECT_EQ(g.Button(IDC_GEN_AUTO_START)->IconId(), c.icon) << c.stored;
    }});
  }
}

// Language and tool tips toggle on each click and are stored at once. Auto start writes or removes
// the Run entry.
TEST(GeneralPage, LanguageToolTipsAndAutoStart) {
  ClearNalviKey();
  CRunEntryGuard guard;
  RemoveRunEntry();
  CPanelRun run;
  run.Run({
      [](CMainPanel &p) {
        CGeneralPage &g = General(p);
        // Each click flips between the two languages: 1 stores English, 0 stores Tamil.
        Click(g.Item(IDC_GEN_LANGUAGE));
        EXPECT_EQ(Stored("Language"), 1);
        EXPECT_EQ(Caption(p, IDC_GEN_LANGUAGE), "English");
        EXPECT_EQ(g.Button(IDC_GEN_LANGUAGE)->IconId(), static_cast<UINT>(IDI_FLAG_ENGLISH));
        // A language change needs a restart, so Restart is enabled.
        EXPECT_TRUE(::IsWindowEnabled(g.Item(IDC_GEN_RESTART)));
        Click(g.Item(IDC_GEN_LANGUAGE));
        EXPECT_EQ(Stored("Language"), 0);
        EXPECT_EQ(Caption(p, IDC_GEN_LANGUAGE), "Tamil");

        // Tool tips: the help line goes and comes back at once.
        EXPECT_TRUE(::IsWindowVisible(p.Item(IDC_HELP_LINE)));
        Click(g.Item(IDC_GEN_TOOL_TIPS));
        EXPECT_EQ(Stored("ToolTips"), 0);
        // Turning tool tips off hides the help line at once, not after a restart.
        EXPECT_FALSE(::IsWindowVisible(p.Item(IDC_HELP_LINE)));
        EXPECT_EQ(g.Button(IDC_GEN_TOOL_TIPS)->IconId(), static_cast<UINT>(IDI_CHECK_OFF));
        Click(g.Item(IDC_GEN_TOOL_TIPS));
        EXPECT_EQ(Stored("ToolTips"), 1);
        EXPECT_TRUE(::IsWindowVisible(p.Item(IDC_HELP_LINE)));

        // Auto start: off on a fresh profile (no Run entry); on writes the entry with " -min",
        // off removes it.
        EXPECT_EQ(g.Values().autoStart, 1);
        // Off on a fresh profile, in line with the stored-value convention where 1 means off.
        EXPECT_EQ(g.Button(IDC_GEN_AUTO_START)->IconId(), static_cast<UINT>(IDI_CHECK_OFF));
        Click(g.Item(IDC_GEN_AUTO_START));
        // Turning it on stores 0, again reversed, and writes the Run entry.
        EXPECT_EQ(Stored("AutoStart"), 0);
        // OwnProgramCommand is the running test program's own command, and the page appends "
        // -min" to it.
        EXPECT_EQ(RunEntry(), OwnProgramCommand() + " -min") << "the program's own path, quoted";
        EXPECT_EQ(g.Button(IDC_GEN_AUTO_START)->IconId(), static_cast<UINT>(IDI_CHECK_ON));
        Click(g.Item(IDC_GEN_AUTO_START));
        EXPECT_EQ(Stored("AutoStart"), 1);
        EXPECT_FALSE(RunEntry().has_value());
        EXPECT_EQ(g.Button(IDC_GEN_AUTO_START)->IconId(), static_cast<UINT>(IDI_CHECK_OFF));
      },
  });
}

// In the Tamil UI, captions come from the Tamil text table, and the title font and second label
// lines change.
TEST(GeneralPage, TamilInterface) {
  ClearNalviKey();
  // Stored row 30 shows as F5. Key names stay the same in both languages.
  Store("ToggleKey", 30);
  // Theme 0 here, unlike the English runs.
  CPanelRun run(kLanguageTamil, 0);
  run.Run({[](CMainPanel &p) {
    CGeneralPage &g = General(p);
    // The expected texts are taken from the same table the page uses, so they need not be spelt
    // out here.
    const pages::GeneralPageTexts &ta = pages::GeneralTextsFor(kLanguageTamil);
    EXPECT_EQ(Caption(p, IDC_GEN_ENCODING), ta.encodings[1]);
    EXPECT_EQ(Caption(p, IDC_GEN_COLOUR), ta.themes[2]);
    EXPECT_EQ(Caption(p, IDC_GEN_TOGGLE_KEY), "F5");
    EXPECT_EQ(Caption(p, IDC_GEN_LANGUAGE), ta.tamil);
    EXPECT_EQ(ui::GetText(p.Item(IDC_PAGE_TITLE)), TextsFor(kLanguageTamil).pageTitles[0]);
    // The two-line labels appear only in this UI.
    EXPECT_TRUE(::IsWindowVisible(g.Item(IDC_GEN_KEYBOARD_LABEL2)));
    EXPECT_TRUE(::IsWindowVisible(g.Item(IDC_GEN_TOGGLE_LABEL2)));
    EXPECT_EQ(ui::GetText(g.Item(IDC_GEN_TOGGLE_LABEL2)), ta.toggleLabel2);
    LOGFONTA lf{};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(p.Item(IDC_PAGE_TITLE), WM_GETFONT, 0, 0)),
                 sizeof lf, &lf);
    // Tamil titles use the TSCNalvi face at a lighter weight than the English Verdana title.
    EXPECT_EQ(lf.lfWeight, 500);
    EXPECT_STREQ(lf.lfFaceName, "TSCNalvi");
    // The list rows are in Tamil too.
    Click(g.Item(IDC_GEN_ENCODING));
    ASSERT_NE(g.ChoiceList(), nullptr);
    EXPECT_EQ(RowText(g.ChoiceList()->List(), 0), ta.encodings[0]);
    Click(g.Item(IDC_GEN_LANGUAGE));
    EXPECT_EQ(Caption(p, IDC_GEN_LANGUAGE), ta.english);
  }});
}

// --- The choice list for the other pages ---

TEST(ChoiceListPopup, OwnerKindsCheckboxModeAndFocusLoss) {
  // Checks how the choice list reports choices for different owners and kinds, and how checkbox
  // mode and a loss of focus behave, through a recording page.
  ClearNalviKey();
  CPanelRun run;
  CRecordingPage page;
  // The popup keeps this order for its rows. In checkbox mode, the joined result also follows it.
  const std::vector<std::string> fonts{"Arial", "TSCNalvi", "Tahoma", "Verdana", "Courier"};
  run.Run({
      [&](CMainPanel &p) {
        page.SetOwner(&p);
        p.AddPage(&page, "Recording");
        p.SelectPage(5);
      },
      [&](CMainPanel &p) {
        ASSERT_EQ(p.CurrentPage(), 5);
        // The anchor only places the popup, so a control from another page works.
        HWND anchor = p.Page(0)->Item(IDC_GEN_ENCODING); // any window serves as the anchor
        // Kind 2 hands the text along; kinds 1 and 3 only the index.
        page.OpenChoiceList(kOwnerWordProcessorPage, 2, anchor, 100, fonts);
        // Kind 2 passes the row text, giving "2:3:Verdana".
        ChooseRow(*page.ChoiceList(), 3);
        // Kind 1 passes an empty text, so the entry ends with its colon.
        page.OpenChoiceList(kOwnerMailPage, 1, anchor, 100, fonts);
        ChooseRow(*page.ChoiceList(), 0);
        EXPECT_EQ(page.choices, (std::vector<std::string>{"2:3:Verdana", "1:0:"}));

        // Checkbox mode: pre-checked ignoring case; a plain click chooses nothing; the right
        // click hands over the checked texts in list order.
        CChoiceListPopup *popup = page.OpenChoiceList(kOwnerWordProcessorPage, 11, anchor, 100,
                                                      fonts, true, {"verdana", "ARIAL", "Missing"});
        // "Missing" matches no row and is ignored; "verdana" and "ARIAL" match regardless of case.
        ASSERT_NE(popup, nullptr);
        HWND list = popup->List();
        EXPECT_TRUE(Checked(list, 0));
        EXPECT_FALSE(Checked(list, 1));
        EXPECT_TRUE(Checked(list, 3));
        // After these checks, Tahoma (row 2) and Verdana (row 3) are the only rows checked.
        SetCheck(list, 2, true);
        SetCheck(list, 0, false);
        // In checkbox mode a row click leaves the popup open and reports nothing.
        ChooseRow(*popup, 1);
        EXPECT_TRUE(::IsWindowVisible(popup->Hwnd()));
        EXPECT_EQ(page.choices.size(), 2u);
        // The right click hides the popup and joins the checked texts with ';' in row order,
        // giving "Tahoma;Verdana".
        RightClick(*popup);
        EXPECT_FALSE(::IsWindowVisible(popup->Hwnd()));
        // Checkbox results go to OnFontPick, under the list id the page passed (11).
        EXPECT_EQ(page.picks, (std::vector<std::string>{"11:Tahoma;Verdana"}));

        // Nothing checked: an empty text.
        popup = page.OpenChoiceList(kOwnerWordProcessorPage, 11, anchor, 100, fonts, true, {});
        // With nothing checked, the joined text is empty, so the entry ends in a colon.
        RightClick(*popup);
        EXPECT_EQ(page.picks.back(), "11:");

        // Focus elsewhere: hidden without a result, and the checks made are dropped.
        popup =
            page.OpenChoiceList(kOwnerWordProcessorPage, 11, anchor, 100, fonts, true, {"Courier"});
        // The popup takes the focus on its list as it opens.
        list = popup->List();
        EXPECT_EQ(::GetFocus(), list);
        // Row 1 was not pre-checked, so this check must not survive the loss of focus.
        SetCheck(list, 1, true);
        ::SetFocus(p.Item(IDC_PAGE_NALVI));
        // Focus moving outside the popup hides it and reports nothing. The checks go back to the
        // pre-checked set, which here is only Courier (row 4).
        EXPECT_FALSE(::IsWindowVisible(popup->Hwnd()));
        EXPECT_FALSE(Checked(list, 1));
        EXPECT_TRUE(Checked(list, 4));
        // Still two picks: the hidden popup handed nothing over.
        EXPECT_EQ(page.picks.size(), 2u);
        // Focus moving to the popup's own scroll bar or the popup keeps it open.
        popup = page.OpenChoiceList(kOwnerMailPage, 1, anchor, 100, fonts);
        ::SetFocus(popup->Hwnd());
        // Focus on the popup itself does not count as focus lost.
        EXPECT_TRUE(::IsWindowVisible(popup->Hwnd()));
        EXPECT_EQ(page.choices.size(), 2u);
      },
  });
}

// --- Screenshots (only when NALVI_SCREENSHOT_DIR names a folder) ---

// Saves the screen inside `r` as "<name>.bmp" in that folder.
void SaveScreen(const RECT &r, const std::string &name) {
  // Captures only when the variable names a folder; an empty value counts as unset.
  const char *folder = std::getenv("NALVI_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A negative height asks for rows from the top down, which matches how BitBlt fills the section
  // and how the file is read.
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  void *bits = nullptr;
  // A 32-bit section needs no colour table, so the header alone serves as the BITMAPINFO.
  HBITMAP bitmap = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  // If the section could not be created, bits stays null and no file is written. The handles are
  // still released.
  if (bits != nullptr) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::string pixels(static_cast<const char *>(bits), size);
    // The screen leaves the fourth byte of each pixel undefined. Setting it to 0xFF keeps viewers
    // from reading it as transparent.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
      pixels[i] = static_cast<char>(0xFF);
    BITMAPFILEHEADER file{};
    // The standard bitmap file signature. The pixels start straight after the two headers.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + size);
    std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char *>(&file), sizeof file);
    out.write(reinterpret_cast<const char *>(&header), sizeof header);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  }
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}

// The popups open below the main window, so the capture covers the box spanning both windows.
RECT Union(HWND a, HWND b) {
  RECT ra = ScreenRect(a), rb = ScreenRect(b), u{};
  ::UnionRect(&u, &ra, &rb);
  return u;
}

// RDW_UPDATENOW paints before returning, so a capture made in the next step sees finished pixels.
void Repaint(HWND w) {
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Saves images of the general page, two choice lists, the colour popup and the spell-check page,
// in both languages. It asserts nothing.
TEST(SettingsPagesScreens, GeneralAndSpellCheckPagesListsAndColourPopup) {
  // Without the variable, SaveScreen would write nothing, so the whole test is skipped.
  if (std::getenv("NALVI_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "no NALVI_SCREENSHOT_DIR";
  // The suite's TSCII face from the program folder, for the Tamil captions.
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Cuts at the last backslash, leaving the program's folder.
  folder.resize(folder.rfind('\\'));
  ::AddFontResourceExA((folder + "\\TSCNalvi.TTF").c_str(), FR_PRIVATE, nullptr);
  // Each language gets a fresh store and its own run, so the captions start from their defaults.
  for (int language : {kLanguageEnglish, kLanguageTamil}) {
    ClearNalviKey();
    const std::string suffix = language == kLanguageEnglish ? "english" : "tamil";
    CPanelRun run(language, language == kLanguageEnglish ? 2 : 0);
    HWND colourPopup = nullptr;
    run.Run({
        [&](CMainPanel &p) {
          ::SetForegroundWindow(p.Hwnd());
          // The window is brought to the front first, because BitBlt copies whatever is on the
          // screen at that spot.
          Repaint(p.Hwnd());
        },
        [&](CMainPanel &p) {
          // Each capture is made in the step after its repaint; the click that opens the next
          // popup comes after the capture.
          SaveScreen(ScreenRect(p.Hwnd()), "general-page-" + suffix);
          Click(General(p).Item(IDC_GEN_TOGGLE_KEY));
        },
        [&](CMainPanel &p) {
          // Scrolls row 12 into view and moves the mouse over the list, so the image shows a
          // highlighted row from past the first screen.
          CChoiceListPopup *popup = General(p).ChoiceList();
          ::SendMessageA(popup->List(), LVM_ENSUREVISIBLE, 12, FALSE);
          ::SendMessageA(popup->List(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 40));
          Repaint(popup->Hwnd());
        },
        [&](CMainPanel &p) {
          SaveScreen(Union(p.Hwnd(), General(p).ChoiceList()->Hwnd()),
                     "choice-list-toggle-key-" + suffix);
          // Hidden without a choice, so the screenshots leave nothing in the store.
          General(p).ChoiceList()->HideWithoutChoice();
          Click(General(p).Item(IDC_GEN_ENCODING));
        },
        [&](CMainPanel &p) {
          SaveScreen(Union(p.Hwnd(), General(p).ChoiceList()->Hwnd()),
                     "choice-list-encoding-" + suffix);
          General(p).ChoiceList()->HideWithoutChoice();
          ::PostMessageA(General(p).Item(IDC_GEN_COLOUR), BM_CLICK, 0, 0);
        },
        [&](CMainPanel &) {
          Find find;
          ::EnumThreadWindows(::GetCurrentThreadId(), &FindThemePopup,
                              reinterpret_cast<LPARAM>(&find));
          // The colour popup is modal and posted, so it is looked up here rather than returned by
          // the click.
          colourPopup = find.found;
          // If no popup is found, the next step skips its image rather than failing.
          if (colourPopup != nullptr) Repaint(colourPopup);
        },
        [&](CMainPanel &p) {
          // IDCANCEL is posted so the modal loop can close the popup without a theme being chosen.
          if (colourPopup != nullptr) {
            SaveScreen(Union(p.Hwnd(), colourPopup), "colour-popup-" + suffix);
            ::PostMessageA(colourPopup, WM_COMMAND, IDCANCEL, 0);
          }
        },
        [&](CMainPanel &p) { Click(p.Item(IDC_PAGE_SPELL)); },
        [&](CMainPanel &p) { Repaint(p.Hwnd()); },
        [&](CMainPanel &p) { SaveScreen(ScreenRect(p.Hwnd()), "spell-check-page-" + suffix); },
    });
  }
  // Leaves no settings behind after the last language's run.
  ClearNalviKey();
}

} // namespace
} // namespace nalvi::controller
