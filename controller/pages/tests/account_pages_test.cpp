// The word-processor page, the e-mail account page and the portable installer inside the main
// window of this process, driven through their buttons, choice lists, edits and dialogs, with
// the real registry and file system of the Wine prefix. The engine's exports are stand-ins that
// do nothing: these pages never call them.
#include <windows.h>
#include <commctrl.h>

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/stored_password.h"
#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/pages/account_resource.h"
#include "controller/pages/account_texts.h"
#include "controller/pages/choice_list_popup.h"
#include "controller/pages/mail_account_page.h"
#include "controller/pages/path_dialog.h"
#include "controller/pages/portable_install_page.h"
#include "controller/pages/tests/account_test_support.h"
#include "controller/pages/word_processor_page.h"
#include "controller/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace nalvi::controller {
namespace {

using namespace account_test;

// --- Engine stand-ins ---

int LoadEngine(HWND) {
  return 1;
}
int SetEncodings(int) {
  return 0;
}
void SetKeyboard(unsigned) {}
void SetHot(BYTE, BYTE) {}
void Toggle() {}
// Handed to every CMainPanel these tests create; each of its functions only returns a fixed value
// or does nothing.
const EngineBinding kQuietEngine{&LoadEngine, &SetEncodings, &SetKeyboard, &SetHot, &Toggle};

// --- Registry ---

std::string KeyPath(settings::SettingName path) {
  // Setting paths end with a backslash, which RegDeleteKeyA is given without.
  std::string p(path.Get<char>());
  p.pop_back(); // no trailing backslash for deletion
  return p;
}

// Deletes both settings keys, so each test starts from a fresh store and leaves none behind.
void ClearAccountKeys() {
  ::RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath(settings::kSorvanamPath).c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath(settings::kMevrataPath).c_str());
}

std::string StoredString(settings::SettingName path, settings::SettingName name,
                         const std::string &missing = "<missing>") {
  settings::CSettingsKey<char> key;
  // Opened without creating (false), so a missing key reads as the marker instead of being made.
  if (!key.OpenPath(path.Get<char>(), false)) return missing;
  // A value of another type, such as an integer, also reads as the marker, so a stored text can be
  // told from anything else.
  if (key.ValueTypeOf(name.Get<char>()) != REG_SZ) return missing;
  return key.GetString(name.Get<char>(), missing);
}

int StoredInt(settings::SettingName path, settings::SettingName name) {
  settings::CSettingsKey<char> key;
  // -999 marks a missing key or value; the SSL checks rely on it to show that the switch stored
  // nothing.
  if (!key.OpenPath(path.Get<char>(), false)) return -999;
  return key.GetInt(name.Get<char>(), -999);
}

// --- Running the main window with one page shown ---

// Runs the main window modally with page `firstPage` shown first and calls the steps from its
// message loop, one after the other. A step returns false when what it waits for is not there
// yet and is then called again at the next tick, at most for kStepMilliseconds. Clicks that open
// a modal dialog are posted, so that the dialog's own loop runs the next steps.
class CPageRun {
public:
  static constexpr int kTickMilliseconds = 50;
  static constexpr int kStepMilliseconds = 10000;
  using Step = std::function<bool(CMainPanel &)>;

  // The panel's interface state for the run: the given language, a fixed theme and a font in that
  // language's face name.
  explicit CPageRun(int firstPage, int language = kLanguageEnglish) : firstPage_(firstPage) {
    ui_.language = language;
    ui_.theme = 2;
    ui_.font.Reset(ui::MakeFont(UiFaceName(language), 14));
  }

  void Run(std::vector<Step> steps) {
    // An unshown popup window that owns the main panel for the run.
    owner_.Reset(::CreateWindowExA(0, ui::DefaultWindowClass(), "NalviTamilSoftware", WS_POPUP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   nullptr, nullptr, nullptr, nullptr));
    StartupSwitches switches;
    switches.noSplash = true;
    CMainPanel panel(owner_.Get(), ui_, switches, kQuietEngine);
    panel.SetFirstPage(firstPage_);
    panel_ = &panel;
    steps_ = std::move(steps);
    next_ = 0;
    tries_ = 0;
    // current_ is how the static timer callback finds this run, since a thread timer carries no
    // object.
    current_ = this;
    // A thread timer with no window: its callback runs from whatever message loop is pumping on
    // this thread, including those of nested modal dialogs.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kTickMilliseconds, &CPageRun::OnTimer);
    // Blocks until the panel closes; every step runs from inside this call.
    panel.DoModal();
    ::KillTimer(nullptr, timer);
    current_ = nullptr;
    panel_ = nullptr;
    // next_ reaches the step count plus one only on the tick that posts WM_CLOSE after the steps
    // (or a timed-out one); a window closed any other way leaves it lower.
    EXPECT_EQ(next_, steps_.size() + 1) << "every step ran, then the window closed";
  }

private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    CPageRun *self = current_;
    // Ticks are skipped until the panel has a window, and while a step is running: a step that
    // opens a modal dialog pumps messages, and busy_ stops a nested tick from running the same
    // step again.
    if (self == nullptr || self->busy_ || self->panel_ == nullptr ||
        self->panel_->Hwnd() == nullptr)
      return;
    self->busy_ = true;
    if (self->next_ < self->steps_.size()) {
      // A step that returns true is done, and the next one starts with a fresh try count.
      if (self->steps_[self->next_](*self->panel_)) {
        ++self->next_;
        self->tries_ = 0;
      } else if (++self->tries_ * kTickMilliseconds > kStepMilliseconds) {
        ADD_FAILURE() << "step " << self->next_ << " did not come true";
        self->next_ = self->steps_.size();
      }
    } else if (self->next_ == self->steps_.size()) {
      ++self->next_;
      ::PostMessageA(self->panel_->Hwnd(), WM_CLOSE, 0, 0);
    }
    self->busy_ = false;
  }

  int firstPage_;
  UiState ui_;
  ui::CWindowHandle owner_;
  CMainPanel *panel_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int tries_ = 0;
  bool busy_ = false;
  // One run at a time: the timer callback reads only this pointer.
  static inline CPageRun *current_ = nullptr;
};

// A step that always completes.
CPageRun::Step Do(std::function<void(CMainPanel &)> action) {
  // Wraps an action as a step that finishes on its first tick.
  return [action = std::move(action)](CMainPanel &p) {
    action(p);
    return true;
  };
}

// A failure is recorded when the page at `index` is not a Page.
template <typename Page> Page &PageOf(CMainPanel &p, int index) {
  auto *page = dynamic_cast<Page *>(p.Page(index));
  EXPECT_NE(page, nullptr);
  return *page;
}

// A control of page `index`, looked up by id in that page's own dialog window.
HWND PageItem(CMainPanel &p, int index, int id) {
  return ::GetDlgItem(p.Page(index)->Hwnd(), id);
}

// BM_CLICK is sent, so the button's command, and any list it opens, is handled before Click
// returns; a click that opens a modal dialog is posted instead.
void Click(HWND button) {
  ::SendMessageA(button, BM_CLICK, 0, 0);
}

// The choice list the page opened last, when it is on the screen.
CChoiceListPopup *VisibleList(CConfigPage &page) {
  // ChoiceList is the last popup the page made, which stays after it is hidden; only a visible one
  // counts.
  CChoiceListPopup *popup = page.ChoiceList();
  return popup != nullptr && ::IsWindowVisible(popup->Hwnd()) ? popup : nullptr;
}

std::vector<std::string> ListTexts(CChoiceListPopup &popup) {
  std::vector<std::string> texts;
  // Reads column 0 of every list-view item through a 256-byte buffer.
  const int count = ListView_GetItemCount(popup.List());
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ListView_GetItemText(popup.List(), i, 0, text, sizeof text);
    texts.emplace_back(text);
  }
  return texts;
}

// The list's own notifications, as a click on item `index` (single choice) and as the right
// click that ends a multiple choice.
void ClickItem(CChoiceListPopup &popup, int index) {
  // The item is selected and focused first, then an NM_CLICK carrying its index is sent to the
  // popup as the list control itself would send it.
  ListView_SetItemState(popup.List(), index, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  NMITEMACTIVATE click{};
  // idFrom is the list's control id, matching the WPARAM that goes with WM_NOTIFY.
  click.hdr = {popup.List(), static_cast<UINT_PTR>(::GetDlgCtrlID(popup.List())), NM_CLICK};
  click.iItem = index;
  ::SendMessageA(popup.Hwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void RightClick(CChoiceListPopup &popup) {
  NMITEMACTIVATE click{};
  click.hdr = {popup.List(), static_cast<UINT_PTR>(::GetDlgCtrlID(popup.List())), NM_RCLICK};
  // No item (iItem -1): the right click itself ends a multiple choice.
  click.iItem = -1;
  ::SendMessageA(popup.Hwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

// Index of the first item whose text equals `text` exactly, or -1 when none does.
int IndexOf(CChoiceListPopup &popup, const std::string &text) {
  const std::vector<std::string> texts = ListTexts(popup);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

// A dialog of this thread with control `id`, shown on the screen.
struct FindDialog {
  int id;
  HWND found;
};

// Stops the enumeration (FALSE) at the first visible window of the thread that has a child with
// the given id.
BOOL CALLBACK FindDialogProc(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindDialog *>(data);
  if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, find->id) != nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Null when no such dialog is shown.
HWND FindDialogWith(int id) {
  FindDialog find{id, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialogProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

class AccountPages : public ::testing::Test {
protected:
  // The suite's fonts beside the test, for this process only (the Tamil captions need TSCNalvi),
  // then the installed families as the controller collects them at start.
  static void SetUpTestSuite() {
    for (const char *font :
         {"\\TSCNalvi.TTF", "\\TABNLVV2.TTF", "\\TAMNLVV2.TTF", "\\UNINalvi.TTF"})
      ::AddFontResourceExA((TestFolder() + font).c_str(), FR_PRIVATE, nullptr);
    CollectFontFamilies();
  }
  // Both keys are cleared before and after each test, so a failed test leaves no values for the
  // next.
  void SetUp() override { ClearAccountKeys(); }
  void TearDown() override { ClearAccountKeys(); }
};

// --- Word-processor page ---

TEST_F(AccountPages, WordProcessorEncodingsDefaultFontsAndRulerOnAFreshStore) {
  // Page 1 is the word-processor page.
  CPageRun run(1);
  run.Run({
      Do([](CMainPanel &p) {
        EXPECT_EQ(p.CurrentPage(), 1);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ENCODING)), "UNICODE");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_DEFAULT_FONT)), "UNINalvi");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_RULER)), "Centimeter");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ADD)), "Add");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_FONT_TYPE_LABEL)), "Font Type");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_RULER_LABEL)), "Ruler Units:");
        SaveScreenshot(p.Hwnd(), "word-processor-english");
        Click(PageItem(p, 1, IDC_WP_ENCODING));
      }),
      [](CMainPanel &p) {
        // Returns false until the popup is visible, so the step is tried again on the next tick.
        CChoiceListPopup *list = VisibleList(*p.Page(1));
        if (list == nullptr) return false;
        EXPECT_EQ(ListTexts(*list),
                  (std::vector<std::string>{"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"}));
        // Index 2 is the third encoding; a single choice hides the popup at once.
        ClickItem(*list, 2);
        EXPECT_FALSE(::IsWindowVisible(list->Hwnd()));
        return true;
      },
      Do([](CMainPanel &p) {
        // TAB: its suite font is the default, and the only font its list offers.
        EXPECT_EQ(PageOf<CWordProcessorPage>(p, 1).CurrentEncoding(), 2);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ENCODING)), "TAB");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_DEFAULT_FONT)), "TABNalvi2");
        Click(PageItem(p, 1, IDC_WP_DEFAULT_FONT));
      }),
      [](CMainPanel &p) {
        CChoiceListPopup *list = VisibleList(*p.Page(1));
        if (list == nullptr) return false;
        // The popup carries the page's default-font list id, which tells it apart from the
        // encoding and ruler lists.
        EXPECT_EQ(list->ListId(), CWordProcessorPage::kDefaultFontList);
        EXPECT_EQ(ListTexts(*list), std::vector<std::string>{"TABNalvi2"});
        // Picking the only entry stores it as the encoding's default.
        ClickItem(*list, 0);
        return true;
      },
      Do([](CMainPanel &p) {
        // The default is stored at once, under the value name of the current encoding.
        EXPECT_EQ(StoredString(settings::kSorvanamPath, settings::names::kTabDefault), "TABNalvi2");
        // LIPI has no suite font: an empty default, and its chooser opens nothing.
        Click(PageItem(p, 1, IDC_WP_ENCODING));
        // Click sends BM_CLICK, so the popup is already open in the same step and is asserted
        // rather than waited for.
        CChoiceListPopup *list = VisibleList(*p.Page(1));
        ASSERT_NE(list, nullptr);
        ClickItem(*list, 4);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ENCODING)), "LIPI");
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_DEFAULT_FONT)), "");
        // The page's last popup is kept to show that the default-font button made no new one.
        CChoiceListPopup *before = p.Page(1)->ChoiceList();
        Click(PageItem(p, 1, IDC_WP_DEFAULT_FONT));
        EXPECT_EQ(p.Page(1)->ChoiceList(), before) << "no list was opened";
        EXPECT_EQ(VisibleList(*p.Page(1)), nullptr);
        // Switching to an encoding without a suite font stores no default for it.
        EXPECT_EQ(StoredString(settings::kSorvanamPath, settings::names::kLipiDefault),
                  "<missing>");
        // Ruler: "Inch" stores 0.
        Click(PageItem(p, 1, IDC_WP_RULER));
        list = VisibleList(*p.Page(1));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListTexts(*list), (std::vector<std::string>{"Inch", "Centimeter"}));
        ClickItem(*list, 0);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_RULER)), "Inch");
        // The ruler choice is stored at once, as an integer.
        EXPECT_EQ(StoredInt(settings::kSorvanamPath, settings::names::kRulerUnit), 0);
      }),
  });
}

TEST_F(AccountPages, WordProcessorAddStoresCheckedFontsInInstalledOrder) {
  // Families collected at suite setup; at least four are needed, since indexes 0, 1 and 3 are
  // picked.
  const std::vector<std::string> &installed = InstalledFontFamilies();
  ASSERT_GE(installed.size(), 4u);
  // Three installed families, checked in the opposite order and in other letter cases.
  const std::string first = installed[0], second = installed[1], third = installed[3];
  {
    // An out-of-range ruler unit is stored before the window starts, to see how the page shows it.
    settings::CSettingsKey<char> key;
    ASSERT_TRUE(key.OpenPath(settings::kSorvanamPath.Get<char>(), true));
    ASSERT_TRUE(key.PutInt(settings::names::kRulerUnit.Get<char>(), 7));
  }
  CPageRun run(1);
  run.Run({
      Do([](CMainPanel &p) {
        // A stored unit other than 0 or 1 shows as centimetres.
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_RULER)), "Centimeter");
        Click(PageItem(p, 1, IDC_WP_ENCODING));
        // The list opened by the sent click is used at once; index 1 is the second encoding.
        ClickItem(*VisibleList(*p.Page(1)), 1); // TSC
        Click(PageItem(p, 1, IDC_WP_ADD));
      }),
      [&](CMainPanel &p) {
        CChoiceListPopup *list = VisibleList(*p.Page(1));
        if (list == nullptr) return false;
        // Add opens the popup in checkbox mode, listing every installed family in the collected
        // order.
        EXPECT_TRUE(list->CheckboxMode());
        EXPECT_EQ(ListTexts(*list), installed);
        // The stored list of a fresh store (the suite font) comes checked when installed.
        const int suite = IndexOf(*list, "TSCNalvi");
        // Exactly the suite font is checked when it is installed; otherwise suite is -1 and no
        // item is checked.
        for (int i = 0; i < ListView_GetItemCount(list->List()); ++i)
          EXPECT_EQ(ListView_GetCheckState(list->List(), i) != 0, i == suite) << i;
        // Unchecks the suite font so only the three picked families remain.
        if (suite >= 0) ListView_SetCheckState(list->List(), suite, FALSE);
        for (const std::string &name : {third, first, second})
          ListView_SetCheckState(list->List(), IndexOf(*list, name), TRUE);
        SaveScreenshot(p.Hwnd(), "word-processor-english-add-list");
        // The right click ends the multiple choice, stores the checked names and hides the popup.
        RightClick(*list);
        EXPECT_FALSE(::IsWindowVisible(list->Hwnd()));
        return true;
      },
      Do([&](CMainPanel &p) {
        // The three names come back in installed order with two separators, not in the order they
        // were checked.
        const std::string stored = StoredString(settings::kSorvanamPath, settings::names::kTscList);
        EXPECT_EQ(stored, first + ";" + second + ";" + third);
        EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 2);
        // The default font is not touched by a pick.
        EXPECT_EQ(StoredString(settings::kSorvanamPath, settings::names::kTscDefault), "<missing>");
        // Opening "Add" again pre-checks the stored names, whatever their letter case.
        settings::CSettingsKey<char> key;
        ASSERT_TRUE(key.OpenPath(settings::kSorvanamPath.Get<char>(), true));
        // Upper-cases ASCII letters only, so the stored name differs from the installed one in
        // case alone.
        std::string shouted = third;
        for (char &c : shouted)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // The new stored list holds only that one name.
        ASSERT_TRUE(key.PutString(settings::names::kTscList.Get<char>(), shouted));
        Click(PageItem(p, 1, IDC_WP_ADD));
        CChoiceListPopup *list = VisibleList(*p.Page(1));
        ASSERT_NE(list, nullptr);
        // The upper-cased stored name still checks its family; a family not in the list stays
        // unchecked.
        EXPECT_NE(ListView_GetCheckState(list->List(), IndexOf(*list, third)), 0u);
        EXPECT_EQ(ListView_GetCheckState(list->List(), IndexOf(*list, first)), 0u);
        // Nothing checked: an empty list, and the default-font chooser opens nothing.
        ListView_SetCheckState(list->List(), IndexOf(*list, third), FALSE);
        RightClick(*list);
        // Ending the choice with nothing checked stores an empty string, not a missing value.
        EXPECT_EQ(StoredString(settings::kSorvanamPath, settings::names::kTscList), "");
        CChoiceListPopup *before = p.Page(1)->ChoiceList();
        Click(PageItem(p, 1, IDC_WP_DEFAULT_FONT));
        EXPECT_EQ(p.Page(1)->ChoiceList(), before);
        EXPECT_EQ(VisibleList(*p.Page(1)), nullptr);
      }),
  });
}

// --- E-mail account page ---

TEST_F(AccountPages, MailGmailThenSaveStoresEveryValue) {
  // Page 2 is the e-mail account page.
  CPageRun run(2);
  run.Run({
      Do([](CMainPanel &p) {
        // A fresh store: empty fields, "NONE" with the credentials disabled, SSL off.
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_AUTH)), "NONE");
        EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_USER)));
        EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_PASSWORD)));
        EXPECT_EQ(PageOf<CMailAccountPage>(p, 2).Ssl(), 0);
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_SMTP_LABEL)), "SMTP Server:");
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_GMAIL)), "Gmail");
        // The password edit hides what is typed.
        EXPECT_NE(::GetWindowLongA(PageItem(p, 2, IDC_MAIL_PASSWORD), GWL_STYLE) & ES_PASSWORD, 0);
        SaveScreenshot(p.Hwnd(), "mail-account-english-fresh");
        ui::SetText(PageItem(p, 2, IDC_MAIL_NAME), "Valli Ammai");
        ui::SetText(PageItem(p, 2, IDC_MAIL_EMAIL), "valli@example.org");
        ui::SetText(PageItem(p, 2, IDC_MAIL_SMTP), "mail.example.org");
        ui::SetText(PageItem(p, 2, IDC_MAIL_PORT), "2525");
        // The preset overwrites the typed server and port, sets the method and SSL, and enables
        // the credentials.
        Click(PageItem(p, 2, IDC_MAIL_GMAIL));
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_SMTP)), "smtp.gmail.com");
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PORT)), "465");
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_AUTH)), "AUTH LOGIN");
        EXPECT_EQ(PageOf<CMailAccountPage>(p, 2).Ssl(), 1);
        EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_USER)));
        EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_PASSWORD)));
        // Nothing is stored before Save.
        EXPECT_EQ(StoredString(settings::kMevrataPath, settings::names::kSmtp), "<missing>");
        ui::SetText(PageItem(p, 2, IDC_MAIL_USER), "valli");
        // A password longer than 32 bytes, stored and read back later as a whole.
        ui::SetText(PageItem(p, 2, IDC_MAIL_PASSWORD), "pa55word-that-is-longer-than-32-bytes");
        SaveScreenshot(p.Hwnd(), "mail-account-english-gmail");
        // Save writes every value at once; they are read back right after the sent click.
        Click(PageItem(p, 2, IDC_MAIL_SAVE));

        // Reads one text value under the e-mail key.
        const auto s = [](settings::SettingName name) {
          return StoredString(settings::kMevrataPath, name);
        };
        EXPECT_EQ(s(settings::names::kSmtp), "smtp.gmail.com");
        EXPECT_EQ(s(settings::names::kPort), "465");
        EXPECT_EQ(s(settings::names::kAuth), "AUTH LOGIN");
        EXPECT_EQ(s(settings::names::kUName), "valli");
        EXPECT_EQ(StoredInt(settings::kMevrataPath, settings::names::kSsl), 1);
        EXPECT_EQ(s(settings::names::kName), "Valli Ammai");
        EXPECT_EQ(s(settings::names::kEmail), "valli@example.org");
        // The empty reply-to field is stored as an empty text, not left out.
        EXPECT_EQ(s(settings::names::kReplyTo), "");
        // The password is stored scrambled, and reads back through the composer's helper.
        const std::string stored = StoredString(settings::kSorvanamPath, settings::names::kLayout);
        EXPECT_NE(stored, "pa55word-that-is-longer-than-32-bytes");
        // Read back through a wide-character key, so the stored form must also load through the
        // wide interface.
        settings::CSettingsKey<wchar_t> wide;
        ASSERT_TRUE(wide.OpenPath(settings::kSorvanamPath.Get<wchar_t>(), false));
        EXPECT_EQ(settings::LoadPassword(wide), L"pa55word-that-is-longer-than-32-bytes");
      }),
  });
  // A second start of the window loads what was saved.
  CPageRun again(2);
  again.Run({Do([](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_SMTP)), "smtp.gmail.com");
    // The password edit shows the stored password in its plain form.
    EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PASSWORD)),
              "pa55word-that-is-longer-than-32-bytes");
    EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_NAME)), "Valli Ammai");
    EXPECT_EQ(PageOf<CMailAccountPage>(p, 2).Ssl(), 1);
    EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_PASSWORD)));
  })});
}

TEST_F(AccountPages, MailAuthenticationChoiceSslSwitchAndEmptyPassword) {
  {
    // A password whose scrambled form holds a zero byte ('q' * 2 = 0xE2 at position 0), stored
    // before: it loads back whole.
    settings::CSettingsKey<char> key;
    ASSERT_TRUE(key.OpenPath(settings::kSorvanamPath.Get<char>(), true));
    ASSERT_TRUE(settings::StorePassword(key, std::string_view("\xE2"
                                                              "bc")));
    ASSERT_TRUE(key.OpenPath(settings::kMevrataPath.Get<char>(), true));
    // An authentication text that is none of the five methods.
    ASSERT_TRUE(key.PutString(settings::names::kAuth.Get<char>(), "XOAUTH2"));
  }
  CPageRun run(2);
  run.Run({
      Do([](CMainPanel &p) {
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PASSWORD)), "\xE2"
                                                                  "bc");
        // A method that is none of the five is shown as it is and keeps the credentials.
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_AUTH)), "XOAUTH2");
        EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_USER)));
        Click(PageItem(p, 2, IDC_MAIL_AUTH));
      }),
      [](CMainPanel &p) {
        CChoiceListPopup *list = VisibleList(*p.Page(2));
        if (list == nullptr) return false;
        // The popup records which kind of page opened it.
        EXPECT_EQ(list->OwnerKind(), kOwnerMailPage);
        EXPECT_EQ(ListTexts(*list), (std::vector<std::string>{"NONE", "AUTH LOGIN", "LOGIN PLAIN",
                                                              "CRAM MD5", "NTLM"}));
        // Index 0 is "NONE".
        ClickItem(*list, 0);
        return true;
      },
      Do([](CMainPanel &p) {
        // "NONE" is stored at once and disables the user name and password.
        EXPECT_EQ(StoredString(settings::kMevrataPath, settings::names::kAuth), "NONE");
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_AUTH)), "NONE");
        EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_USER)));
        EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_PASSWORD)));
        SaveScreenshot(p.Hwnd(), "mail-account-english-none");
        Click(PageItem(p, 2, IDC_MAIL_AUTH));
        // Index 3 is "CRAM MD5", which turns the credentials back on.
        ClickItem(*VisibleList(*p.Page(2)), 3);
        EXPECT_EQ(StoredString(settings::kMevrataPath, settings::names::kAuth), "CRAM MD5");
        EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_USER)));
        EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 2, IDC_MAIL_PASSWORD)));

        // The SSL switch replaces a typed port each time.
        ui::SetText(PageItem(p, 2, IDC_MAIL_PORT), "587");
        Click(PageItem(p, 2, IDC_MAIL_SSL));
        // Each press flips SSL and writes that state's port over whatever was typed: "587" becomes
        // "465", then "587" becomes "25".
        EXPECT_EQ(PageOf<CMailAccountPage>(p, 2).Ssl(), 1);
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PORT)), "465");
        ui::SetText(PageItem(p, 2, IDC_MAIL_PORT), "587");
        Click(PageItem(p, 2, IDC_MAIL_SSL));
        EXPECT_EQ(PageOf<CMailAccountPage>(p, 2).Ssl(), 0);
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PORT)), "25");
        EXPECT_EQ(StoredInt(settings::kMevrataPath, settings::names::kSsl), -999)
            << "the switch stores nothing";

        // An empty password is stored as an empty string.
        ui::SetText(PageItem(p, 2, IDC_MAIL_PASSWORD), "");
        Click(PageItem(p, 2, IDC_MAIL_SAVE));
        EXPECT_EQ(StoredString(settings::kSorvanamPath, settings::names::kLayout), "");
        // Save stores the SSL state and port that the switch had only shown.
        EXPECT_EQ(StoredInt(settings::kMevrataPath, settings::names::kSsl), 0);
        EXPECT_EQ(StoredString(settings::kMevrataPath, settings::names::kPort), "25");
      }),
  });
  CPageRun again(2);
  // A new window shows the empty password and the method picked in the list.
  again.Run({Do([](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_PASSWORD)), "");
    EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_AUTH)), "CRAM MD5");
  })});
}

// --- Portable installer ---

class PortableInstall : public AccountPages {
protected:
  // The target folder is made if missing and any install folder from an earlier run is removed, so
  // each test starts empty.
  void SetUp() override {
    AccountPages::SetUp();
    target_ = TempPath("nalvi-portable-target");
    ::CreateDirectoryA(target_.c_str(), nullptr);
    RemoveTree(target_ + "\\Mallinor");
  }
  // The install folder goes first, then the target itself.
  void TearDown() override {
    RemoveTree(target_ + "\\Mallinor");
    RemoveTree(target_);
    AccountPages::TearDown();
  }
  std::string target_;
};

// Steps that choose `folder` in the folder chooser, typed into its edit.
std::vector<CPageRun::Step> ChooseFolderSteps(std::string folder) {
  // Three steps: post the browse click (a sent one would block inside the chooser's modal loop),
  // fill the chooser once it appears and post OK, then wait until it is gone.
  return {
      Do([](CMainPanel &p) { ::PostMessageA(PageItem(p, 4, IDC_INSTALL_BROWSE), BM_CLICK, 0, 0); }),
      [folder](CMainPanel &) {
        HWND chooser = FindDialogWith(IDC_PATH_EDIT);
        if (chooser == nullptr) return false;
        // The page passes the same text as caption and prompt.
        EXPECT_EQ(ui::GetText(chooser), "Choose Install Directory...");
        EXPECT_EQ(ui::GetText(::GetDlgItem(chooser, IDC_PATH_PROMPT)),
                  "Choose Install Directory...");
        ui::SetText(::GetDlgItem(chooser, IDC_PATH_EDIT), folder);
        ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        return true;
      },
      [](CMainPanel &) { return FindDialogWith(IDC_PATH_EDIT) == nullptr; },
  };
}

// Steps that press "Install" and answer the confirmation; `check` looks at it first.
std::vector<CPageRun::Step> InstallSteps(bool yes, std::function<void(HWND)> check = {}) {
  // As with the chooser: post the click, answer the confirmation once it shows (IDOK for yes,
  // IDCANCEL for no), then wait for it to close.
  return {
      Do([](CMainPanel &p) { ::PostMessageA(PageItem(p, 4, IDC_INSTALL_BUTTON), BM_CLICK, 0, 0); }),
      [yes, check](CMainPanel &) {
        HWND confirm = FindDialogWith(IDC_CONFIRM_PATH);
        if (confirm == nullptr) return false;
        if (check) check(confirm);
        ::PostMessageA(confirm, WM_COMMAND, yes ? IDOK : IDCANCEL, 0);
        return true;
      },
      [](CMainPanel &) { return FindDialogWith(IDC_CONFIRM_PATH) == nullptr; },
  };
}

// Appends b's steps after a's.
std::vector<CPageRun::Step> Then(std::vector<CPageRun::Step> a, std::vector<CPageRun::Step> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PortableInstall, InstallsTwiceIntoTheSameFolderAndNoLeavesTheStatus) {
  // The install folder the page derives from target_.
  const std::string folder = target_ + "\\Mallinor";
  // The test binary's folder, which the page records as the folder it copies from.
  const std::string bin = TestFolder();
  std::vector<CPageRun::Step> steps{Do([&](CMainPanel &p) {
    EXPECT_EQ(PageOf<CPortableInstallPage>(p, 4).SourceFolder(), bin);
    // No folder chosen yet: Install is disabled and the status line is empty.
    EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 4, IDC_INSTALL_BUTTON)));
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_DIR_LABEL)), "Install Dir:");
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_BUTTON)), "Install");
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)), "");
    SaveScreenshot(p.Hwnd(), "portable-install-english-idle");
  })};
  // Cancelling the chooser changes nothing.
  steps.push_back(Do(
      [](CMainPanel &p) { ::PostMessageA(PageItem(p, 4, IDC_INSTALL_BROWSE), BM_CLICK, 0, 0); }));
  // Cancels the chooser once it shows.
  steps.push_back([](CMainPanel &) {
    HWND chooser = FindDialogWith(IDC_PATH_EDIT);
    if (chooser == nullptr) return false;
    ::PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  // Waits for the chooser to close; Cancel leaves the folder edit empty and Install disabled.
  steps.push_back([](CMainPanel &p) {
    if (FindDialogWith(IDC_PATH_EDIT) != nullptr) return false;
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_DIR)), "");
    EXPECT_FALSE(::IsWindowEnabled(PageItem(p, 4, IDC_INSTALL_BUTTON)));
    return true;
  });
  steps = Then(steps, ChooseFolderSteps(target_));
  steps.push_back(Do([&](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_DIR)), folder);
    EXPECT_TRUE(::IsWindowEnabled(PageItem(p, 4, IDC_INSTALL_BUTTON)));
  }));
  // "No": nothing is made and the status line stays empty.
  steps = Then(steps, InstallSteps(false, [&](HWND confirm) {
                 EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDC_CONFIRM_QUESTION)),
                           "Do you want to install Mallinor in the following directory?");
                 EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDC_CONFIRM_PATH)), folder);
                 EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDOK)), "Yes");
                 EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDCANCEL)), "No");
                 SaveScreenshot(confirm, "portable-confirm-english");
               }));
  steps.push_back(Do([&](CMainPanel &p) {
    // No folder was made after "No".
    EXPECT_EQ(::GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)), "");
  }));
  // "Yes", twice: both times every file is there and the line says so in green.
  for (int round = 0; round < 2; ++round) {
    steps = Then(steps, InstallSteps(true));
    // round is captured by value, so each check knows which pass it belongs to.
    steps.push_back(Do([&, round](CMainPanel &p) {
      EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)),
                "Nalvi Mallinor installation is done.")
          << round;
      // The success colour, read back from the page.
      EXPECT_EQ(PageOf<CPortableInstallPage>(p, 4).StatusColour(), RGB(79, 138, 16));
      // Each source name beside the binary with its destination, some spelled in another case, the
      // fonts under the fonts subfolder.
      const char *files[][2] = {
          {"\\Mallinor.exe", "\\Mallinor.exe"},        {"\\NEngine40.dll", "\\NEngine40.dll"},
          {"\\TSCNalvi.TTF", "\\fonts\\TSCNalvi.ttf"}, {"\\TABNLVV2.TTF", "\\fonts\\TABNLVV2.ttf"},
          {"\\TAMNLVV2.TTF", "\\fonts\\TAMNlvV2.ttf"}, {"\\UNINalvi.TTF", "\\fonts\\UniNalvi.ttf"},
      };
      for (const auto &f : files) {
        ASSERT_TRUE(FileExists(folder + f[1])) << f[1];
        // Each copied file matches its source byte for byte.
        EXPECT_EQ(ReadFile(folder + f[1]), ReadFile(bin + f[0])) << f[1];
      }
      if (round == 0) SaveScreenshot(p.Hwnd(), "portable-install-english-done");
    }));
  }
  // "No" after a success leaves the line as it was.
  steps = Then(steps, InstallSteps(false));
  steps.push_back(Do([](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)),
              "Nalvi Mallinor installation is done.");
  }));
  // Page 4 is the installer page.
  CPageRun run(4);
  run.Run(steps);
}

TEST_F(PortableInstall, DoubledBackslashFolderInstallsAndShowsSingle) {
  // The chooser's answer for a folder written with a trailing backslash, as a drive root is.
  const std::string folder = target_ + "\\\\Mallinor";
  std::vector<CPageRun::Step> steps = ChooseFolderSteps(target_ + "\\");
  steps.push_back(
      Do([&](CMainPanel &p) { EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_DIR)), folder); }));
  // The confirmation shows the single-backslash form, while the install itself goes to the doubled
  // path.
  steps = Then(steps, InstallSteps(true, [&](HWND confirm) {
                 EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDC_CONFIRM_PATH)),
                           target_ + "\\Mallinor");
               }));
  steps.push_back(Do([&](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)),
              "Nalvi Mallinor installation is done.");
    // The doubled path still made and filled the folder.
    EXPECT_TRUE(FileExists(target_ + "\\Mallinor\\fonts\\UniNalvi.ttf"));
  }));
  CPageRun run(4);
  run.Run(steps);
}

// --- Folder chooser ---

// Runs `dialog` modally and calls the steps from its loop, as CPageRun does; the dialog's result.
class CModalRun {
public:
  using Step = std::function<bool(HWND)>;
  // current_ is set before the timer starts and cleared after DoModal returns, so the callback
  // never runs a finished run.
  static INT_PTR Run(ui::CUiDialog &dialog, std::vector<Step> steps) {
    CModalRun run{&dialog, std::move(steps)};
    current_ = &run;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, CPageRun::kTickMilliseconds, &OnTimer);
    const INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    current_ = nullptr;
    // Unlike CPageRun, nothing closes the dialog after the steps: the last step must end it, and
    // next_ then equals the step count.
    EXPECT_EQ(run.next_, run.steps_.size()) << "the dialog ended after the last step";
    return result;
  }

private:
  CModalRun(ui::CUiDialog *dialog, std::vector<Step> steps)
      : dialog_(dialog), steps_(std::move(steps)) {}
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    CModalRun *self = current_;
    // Nothing runs before the dialog has a window or after the last step.
    if (self == nullptr || self->dialog_->Hwnd() == nullptr || self->next_ >= self->steps_.size())
      return;
    if (self->steps_[self->next_](self->dialog_->Hwnd())) {
      ++self->next_;
      self->tries_ = 0;
    } else if (++self->tries_ * CPageRun::kTickMilliseconds > CPageRun::kStepMilliseconds) {
      ADD_FAILURE() << "step " << self->next_ << " did not come true";
      self->next_ = self->steps_.size();
      ::PostMessageA(self->dialog_->Hwnd(), WM_COMMAND, IDCANCEL, 0);
    }
  }

  ui::CUiDialog *dialog_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int tries_ = 0;
  static inline CModalRun *current_ = nullptr;
};

// Reads every list-box string through a MAX_PATH buffer.
std::vector<std::string> ListBoxTexts(HWND list) {
  std::vector<std::string> texts;
  const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

// A click (LBN_SELCHANGE) or double click (LBN_DBLCLK) on the entry named `text`.
void ChooseEntry(HWND dialog, const std::string &text, WORD code) {
  // Selects the entry, then sends the WM_COMMAND the list would send, with the notification code
  // in the high word.
  HWND list = ::GetDlgItem(dialog, IDC_PATH_LIST);
  const std::vector<std::string> texts = ListBoxTexts(list);
  int index = -1;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (::lstrcmpiA(texts[i].c_str(), text.c_str()) == 0) index = static_cast<int>(i);
  // A missing entry fails and ends only this helper.
  ASSERT_GE(index, 0) << text;
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PATH_LIST, code),
                 reinterpret_cast<LPARAM>(list));
}

std::string EditText(HWND dialog) {
  return ui::GetText(::GetDlgItem(dialog, IDC_PATH_EDIT));
}

// Types `typed`, puts focus on the edit so that OnOK does not take the OK as opening a list entry,
// then sends IDOK.
void PressOk(HWND dialog, const std::string &typed) {
  ui::SetText(::GetDlgItem(dialog, IDC_PATH_EDIT), typed);
  ::SetFocus(::GetDlgItem(dialog, IDC_PATH_EDIT));
  ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST(PathDialog, BrowsesDrivesAndFoldersAndAcceptsOnlyAnExistingFolder) {
  // A fresh folder with two subfolders that differ in letter case and one plain file.
  const std::string base = TempPath("nalvi-chooser");
  RemoveTree(base);
  ASSERT_TRUE(::CreateDirectoryA(base.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((base + "\\Beta").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((base + "\\alpha").c_str(), nullptr));
  std::ofstream(base + "\\file.txt") << "not a folder";
  // The folder above base, where ".." from base must lead.
  const std::string parent = base.substr(0, base.rfind('\\'));

  // No start folder and no owner window.
  CPathDialog chooser("Choose Install Directory...", "Choose Install Directory...", {}, nullptr);
  const INT_PTR result = CModalRun::Run(
      chooser, {
                   [](HWND d) {
                     EXPECT_EQ(ui::GetText(d), "Choose Install Directory...");
                     // No starting folder: the drives, and an empty edit.
                     EXPECT_EQ(EditText(d), "");
                     const std::vector<std::string> drives =
                         ListBoxTexts(::GetDlgItem(d, IDC_PATH_LIST));
                     // The drive list holds at least "C:\".
                     EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());
                     // A click puts the entry in the edit, a double click opens it, and ".." from a
                     // drive root goes back to the drives.
                     ChooseEntry(d, "C:\\", LBN_SELCHANGE);
                     EXPECT_EQ(EditText(d), "C:\\");
                     ChooseEntry(d, "C:\\", LBN_DBLCLK);
                     EXPECT_EQ(ListBoxTexts(::GetDlgItem(d, IDC_PATH_LIST)).front(), "..");
                     ChooseEntry(d, "..", LBN_DBLCLK);
                     EXPECT_EQ(EditText(d), "");
                     return true;
                   },
                   [&](HWND d) {
                     // Subfolders only, sorted without regard to case, after "..".
                     chooser.OpenFolder(base);
                     EXPECT_EQ(ListBoxTexts(::GetDlgItem(d, IDC_PATH_LIST)),
                               (std::vector<std::string>{"..", "alpha", "Beta"}));
                     // A click builds the full path without opening the folder.
                     ChooseEntry(d, "Beta", LBN_SELCHANGE);
                     EXPECT_EQ(EditText(d), base + "\\Beta");
                     ChooseEntry(d, "..", LBN_DBLCLK);
                     EXPECT_EQ(chooser.CurrentFolder(), parent);
                     EXPECT_EQ(EditText(d), parent);
                     // A missing folder or a file is not accepted: the chooser stays open.
                     PressOk(d, base + "\\missing");
                     PressOk(d, base + "\\file.txt");
                     // Both rejections leave the dialog open, with its window.
                     EXPECT_NE(chooser.Hwnd(), nullptr);
                     EXPECT_TRUE(::IsWindowVisible(d));
                     // An existing folder is, as a full path without the spaces around it.
                     PressOk(d, "  " + base + "\\alpha\\..\\Beta  ");
                     return true;
                   },
               });
  // The last step's OK ended the dialog with the resolved folder.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(chooser.GetPathName(), base + "\\Beta");

  // An empty edit is an answer too (the page then keeps its folder); Cancel is none.
  CPathDialog empty("Choose Install Directory...", "Choose Install Directory...", {}, nullptr);
  // An empty edit ends with IDOK and an empty path.
  EXPECT_EQ(CModalRun::Run(empty, {[](HWND d) {
                             PressOk(d, "");
                             return true;
                           }}),
            IDOK);
  EXPECT_EQ(empty.GetPathName(), "");
  // With a start folder the edit starts with it, and Cancel ends the dialog with IDCANCEL.
  CPathDialog cancelled("Choose Install Directory...", "Choose Install Directory...", base,
                        nullptr);
  EXPECT_EQ(CModalRun::Run(cancelled, {[&](HWND d) {
                             EXPECT_EQ(EditText(d), base);
                             ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                             return true;
                           }}),
            IDCANCEL);
  RemoveTree(base);
}

// --- Tamil user interface ---

class TamilInterface : public PortableInstall {};

// Starts on page 1 in Tamil, moves on with the main window's page buttons, then installs through
// the Tamil chooser and confirmation.
TEST_F(TamilInterface, CaptionsOfAllThreePagesAndTheInstallation) {
  // Tamil installer texts, used by the steps below.
  const PortableInstallTexts &tamil = PortableInstallTextsFor(kLanguageTamil);
  std::vector<CPageRun::Step> steps{
      Do([](CMainPanel &p) {
        const WordProcessorTexts &texts = WordProcessorTextsFor(kLanguageTamil);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ENCODING)), texts.encodings[0]);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_ADD)), texts.add);
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_RULER)), texts.rulerUnits[1]);
        // Font names are names in both languages.
        EXPECT_EQ(ui::GetText(PageItem(p, 1, IDC_WP_DEFAULT_FONT)), "UNINalvi");
        SaveScreenshot(p.Hwnd(), "word-processor-tamil");
        ::SendMessageA(p.Item(IDC_PAGE_MEVRATA), BM_CLICK, 0, 0);
      }),
      [](CMainPanel &p) {
        // The page button's click switches pages; this step waits until page 2 is current.
        if (p.CurrentPage() != 2) return false;
        const MailAccountTexts &texts = MailAccountTextsFor(kLanguageTamil);
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_SAVE)), texts.save);
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_NAME_LABEL)), texts.yourName);
        // The preset button keeps the same caption in both languages.
        EXPECT_EQ(ui::GetText(PageItem(p, 2, IDC_MAIL_GMAIL)), "Gmail");
        SaveScreenshot(p.Hwnd(), "mail-account-tamil");
        ::SendMessageA(p.Item(IDC_PAGE_MALLINOR), BM_CLICK, 0, 0);
        return true;
      },
      [&](CMainPanel &p) {
        // Waits until page 4 is current.
        if (p.CurrentPage() != 4) return false;
        EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_BUTTON)), tamil.install);
        EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_DIR_LABEL)), tamil.installDir);
        return true;
      },
  };
  steps = Then(steps, ChooseFolderSteps(target_));
  steps = Then(
      steps, InstallSteps(true, [&](HWND confirm) {
        EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDC_CONFIRM_QUESTION)), tamil.question);
        EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDOK)), tamil.yes);
        EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDCANCEL)), tamil.no);
        // The folder path is shown as it is, not translated.
        EXPECT_EQ(ui::GetText(::GetDlgItem(confirm, IDC_CONFIRM_PATH)), target_ + "\\Mallinor");
        SaveScreenshot(confirm, "portable-confirm-tamil");
      }));
  steps.push_back(Do([&](CMainPanel &p) {
    EXPECT_EQ(ui::GetText(PageItem(p, 4, IDC_INSTALL_STATUS)), tamil.done);
    SaveScreenshot(p.Hwnd(), "portable-install-tamil-done");
  }));
  // Page 1 first, with the Tamil interface.
  CPageRun run(1, kLanguageTamil);
  run.Run(steps);
}

} // namespace
} // namespace nalvi::controller
