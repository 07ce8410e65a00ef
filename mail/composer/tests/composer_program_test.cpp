// Mevrata.exe for real under Wine: started from this process, driven through its controls
// (edits set by message, buttons and toolbar commands posted, the file dialogs answered with a
// path), its saved files read back, and its mail received by the loopback servers that
// run_composer_tests.py starts. The driver checks the received mail itself after this program
// ends; the recipients below tell it which case each mail belongs to.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/stored_password.h"
#include "mail/composer/composer_core.h"
#include "mail/composer/resource.h"
#include "mail/composer/ruler_rich_edit.h"

#include <richedit.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace nalvi::composer {
namespace {

// Shared with the driver, which checks the received mail for them.
const std::wstring kTamilSubject = L"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD \u2014 test";
const std::wstring kTamilBody = L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0BAE\u0B9F\u0BB2\u0BCD\r\n"
                                L"second line";

constexpr DWORD kWait = 15000;

std::string Env(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr ? v : "";
}

std::wstring Widen(const std::string &s) {
  return std::wstring(s.begin(), s.end());
}

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of('\\'));
}

// A folder of this run for saved messages and attachments.
std::wstring WorkFolder() {
  std::string work = Env("NALVI_TEST_WORK");
  if (work.empty()) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    work = std::string(temp) + "nalvi-composer-" + std::to_string(::GetCurrentProcessId());
  }
  ::CreateDirectoryA(work.c_str(), nullptr);
  return Widen(work);
}

std::optional<std::string> ReadBytes(const std::wstring &path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring &path, const std::string &bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

bool WaitFor(const std::function<bool()> &done, DWORD timeoutMs = kWait) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(20);
  }
}

std::wstring Text(HWND hwnd) {
  wchar_t buffer[4096] = {};
  ::SendMessageW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

void SetText(HWND hwnd, const std::wstring &text) {
  ::SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The account as the controller's e-mail page stores it.
struct Account {
  std::string host = "127.0.0.1";
  std::string port;
  std::string auth = "NONE";
  std::string user;
  std::string password;
  int ssl = 0;
  int noVerify = 0;
  std::string name = "Kavi";
  std::string email = "kavi@example.test";
};

void StoreAccount(const Account &a) {
  using namespace nalvi::settings;
  CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kMevrataPath.Get<char>(), true));
  key.PutString(names::kSmtp.Get<char>(), a.host);
  key.PutString(names::kPort.Get<char>(), a.port);
  key.PutString(names::kAuth.Get<char>(), a.auth);
  key.PutString(names::kUName.Get<char>(), a.user);
  key.PutInt(names::kSsl.Get<char>(), a.ssl);
  key.PutInt("SSLNoVerify", a.noVerify);
  key.PutString(names::kName.Get<char>(), a.name);
  key.PutString(names::kEmail.Get<char>(), a.email);
  CSettingsKey<char> sorvanam;
  ASSERT_TRUE(sorvanam.OpenPath(kSorvanamPath.Get<char>(), true));
  if (a.password.empty())
    sorvanam.RemoveValue(names::kLayout.Get<char>());
  else
    ASSERT_TRUE(StorePassword<char>(sorvanam, a.password));
  CSettingsKey<char> nalvi;
  ASSERT_TRUE(nalvi.OpenPath(kNalviPath.Get<char>(), true));
  nalvi.PutInt(names::kLanguage.Get<char>(), 1);
}

struct FindArgs {
  DWORD pid;
  std::function<bool(HWND)> match;
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM param) {
  auto *f = reinterpret_cast<FindArgs *>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == f->pid && ::IsWindowVisible(hwnd) && f->match(hwnd)) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// One run of the composer; ended on destruction if it still runs.
class Composer {
public:
  Composer() {
    const std::string exe = ExeFolder() + "\\Mevrata.exe";
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          ExeFolder().c_str(), &si, &info_)) {
      ADD_FAILURE() << "cannot start Mevrata: " << ::GetLastError();
      return;
    }
    dialog_ = Wait([](HWND h) { return ::GetDlgItem(h, IDC_SEND) != nullptr; });
    if (dialog_ == nullptr) return;
    HWND host = ::GetDlgItem(dialog_, IDC_BODY);
    editor_ = ::GetDlgItem(host, kEditorId);
    toolbar_ = ::GetDlgItem(host, kToolbarId);
  }
  ~Composer() {
    if (info_.hProcess == nullptr) return;
    if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT && dialog_ != nullptr)
      ::PostMessageW(dialog_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(info_.hProcess, 10000) == WAIT_TIMEOUT)
      ::TerminateProcess(info_.hProcess, 1);
    ::CloseHandle(info_.hProcess);
    ::CloseHandle(info_.hThread);
  }
  Composer(const Composer &) = delete;
  Composer &operator=(const Composer &) = delete;

  bool Ready() const { return dialog_ != nullptr && editor_ != nullptr && toolbar_ != nullptr; }
  HWND Dialog() const { return dialog_; }
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }
  HWND Editor() const { return editor_; }
  HWND Toolbar() const { return toolbar_; }
  HANDLE Process() const { return info_.hProcess; }

  // A visible top-level window of the composer that `match` accepts (not the compose dialog).
  HWND Wait(const std::function<bool(HWND)> &match, DWORD timeoutMs = kWait) const {
    FindArgs f{info_.dwProcessId, [&](HWND h) { return h != dialog_ && match(h); }, nullptr};
    WaitFor(
        [&] {
          f.found = nullptr;
          ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
          return f.found != nullptr;
        },
        timeoutMs);
    return f.found;
  }
  bool Gone(HWND window) const {
    return WaitFor([&] { return !::IsWindow(window) || !::IsWindowVisible(window); });
  }

  // Posted, for commands that open a modal loop of their own.
  void Click(int id) const {
    ::PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(id)));
  }
  void ToolbarButton(int id) const {
    ::SendMessageW(toolbar_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(toolbar_, id)));
  }
  bool Pressed(int id) const {
    return ::SendMessageW(::GetDlgItem(toolbar_, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void ChooseInBox(int boxId, int index) const {
    HWND box = ::GetDlgItem(toolbar_, boxId);
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(toolbar_, WM_COMMAND, MAKEWPARAM(boxId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(box));
  }
  std::wstring BoxText(int boxId) const {
    HWND box = ::GetDlgItem(toolbar_, boxId);
    const LRESULT index = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return L"";
    wchar_t text[256] = {};
    ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Select(int from, int to) const {
    ::SendMessageW(editor_, EM_SETSEL, static_cast<WPARAM>(from), to);
  }

  // Answers the file dialog that `buttonId` opens with `path`.
  bool ChooseFile(int buttonId, const std::wstring &path) const {
    Click(buttonId);
    HWND dialog = Wait([](HWND h) {
      return ::GetDlgItem(h, 1152) != nullptr || ::GetDlgItem(h, 1148) != nullptr;
    });
    if (dialog == nullptr) return false;
    HWND name = ::GetDlgItem(dialog, 1152);
    if (name == nullptr) name = ::GetDlgItem(dialog, 1148);
    SetText(name, path);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    return Gone(dialog);
  }

  // The message dialog's text, after which it is closed with OK.
  std::wstring TakeMessage(DWORD timeoutMs = 120000) const {
    HWND message =
        Wait([](HWND h) { return ::GetDlgItem(h, IDC_MESSAGE_TEXT) != nullptr; }, timeoutMs);
    if (message == nullptr) return L"<no message>";
    const std::wstring text = Text(::GetDlgItem(message, IDC_MESSAGE_TEXT));
    ::PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Gone(message);
    return text;
  }

private:
  PROCESS_INFORMATION info_{};
  HWND dialog_ = nullptr;
  HWND editor_ = nullptr;
  HWND toolbar_ = nullptr;
};

class ComposerTest : public ::testing::Test {
protected:
  void SetUp() override {
    work_ = WorkFolder();
    // English texts unless a test asks for another language.
    nalvi::settings::CSettingsKey<char> key;
    ASSERT_TRUE(key.OpenPath(nalvi::settings::kNalviPath.Get<char>(), true));
    key.PutInt(nalvi::settings::names::kLanguage.Get<char>(), 1);
  }
  std::wstring Path(const wchar_t *name) const { return work_ + L"\\" + name; }
  std::wstring work_;
};

// --- Saved messages ---

TEST_F(ComposerTest, SavedMessageKeepsTamilTextFieldsAndFormatting) {
  Composer c;
  ASSERT_TRUE(c.Ready());
  SetText(c.Item(IDC_TO), L"a@example.test");
  SetText(c.Item(IDC_CC), L"c@example.test");
  SetText(c.Item(IDC_BCC), L"b@example.test");
  SetText(c.Item(IDC_SUBJECT), kTamilSubject);
  SetText(c.Item(IDC_ATTACHMENTS), L"C:\\one.txt, C:\\two.txt");
  SetText(c.Editor(), kTamilBody);

  // Newly typed text is "TSCNalvi" at 10 points; the size box shows 10.
  c.Select(0, 0);
  ::SendMessageW(c.Editor(), WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(c.BoxText(kFontSizeBoxId), L"10");

  // The Tamil line: bold, 14 points, red through the colour drop-down, another face.
  c.Select(0, 9);
  c.ToolbarButton(kBoldId);
  EXPECT_TRUE(c.Pressed(kBoldId));
  c.ChooseInBox(kFontSizeBoxId, 5); // 14
  const int faces = static_cast<int>(
      ::SendMessageW(::GetDlgItem(c.Toolbar(), kFontNameBoxId), CB_GETCOUNT, 0, 0));
  ASSERT_GT(faces, 0);
  // Another face: a scalable Latin one of the system when there is one (the last face of the
  // list may be a bitmap font without 14-point sizes, which would change the size too, or one
  // of the suite's own faces, installed while the system runs).
  LRESULT other = CB_ERR;
  for (const wchar_t *name : {L"Liberation Sans", L"Tahoma", L"DejaVu Sans"}) {
    other = ::SendMessageW(::GetDlgItem(c.Toolbar(), kFontNameBoxId), CB_FINDSTRINGEXACT,
                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (other != CB_ERR) break;
  }
  c.ChooseInBox(kFontNameBoxId, other != CB_ERR ? static_cast<int>(other) : faces - 1);
  const std::wstring face = c.BoxText(kFontNameBoxId);
  ASSERT_FALSE(face.empty());
  ::PostMessageW(c.Toolbar(), WM_COMMAND, MAKEWPARAM(kColourButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(c.Toolbar(), kColourButtonId)));
  HWND popup = c.Wait([](HWND h) {
    wchar_t cls[64] = {};
    ::GetClassNameW(h, cls, 64);
    return std::wstring(cls) == kColourPopupClass;
  });
  ASSERT_NE(popup, nullptr);
  // From "Automatic": down to the first row, then two rows further to "Red".
  for (const int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
    ::PostMessageW(popup, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  ASSERT_TRUE(c.Gone(popup));

  // The second line centred; a second press of the centre button changes nothing.
  const auto second = static_cast<int>(::SendMessageW(c.Editor(), EM_LINEINDEX, 1, 0));
  c.Select(second, second + 3);
  c.ToolbarButton(kAlignCentreId);
  EXPECT_TRUE(c.Pressed(kAlignCentreId));
  c.ToolbarButton(kAlignCentreId);
  EXPECT_TRUE(c.Pressed(kAlignCentreId));
  EXPECT_FALSE(c.Pressed(kAlignLeftId));

  // Selecting across both lines (two faces, two sizes) leaves the boxes unchanged.
  c.Select(0, 1);
  EXPECT_EQ(c.BoxText(kFontSizeBoxId), L"14");
  c.Select(0, -1);
  EXPECT_EQ(c.BoxText(kFontSizeBoxId), L"14");
  EXPECT_EQ(c.BoxText(kFontNameBoxId), face);

  const std::wstring first = Path(L"first.mmf");
  const std::wstring again = Path(L"again.mmf");
  ::DeleteFileW(first.c_str());
  ::DeleteFileW(again.c_str());
  ASSERT_TRUE(c.ChooseFile(IDC_SAVE, first));
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(first).value_or("").size() > 20; }));
  const std::string saved = *ReadBytes(first);

  // The Tamil subject does not fit the code page, so the file is UTF-16 with its mark.
  ASSERT_EQ(saved.substr(0, 2), "\xFF\xFE");
  std::wstring text((saved.size() - 2) / 2, L'\0');
  std::memcpy(text.data(), saved.data() + 2, text.size() * 2);
  const std::wstring header = L"a@example.test~c@example.test~b@example.test~" + kTamilSubject +
                              L"~C:\\one.txt, C:\\two.txt~__MEVRATA__{\\rtf";
  EXPECT_EQ(text.substr(0, header.size()), header);
  for (const wchar_t *word : {L"\\b", L"\\fs28", L"\\qc", L"\\red255\\green0\\blue0", L"\\u2980",
                              L"TSCNalvi", L"second line"})
    EXPECT_NE(text.find(word), std::wstring::npos) << std::string(word, word + wcslen(word));
  EXPECT_NE(text.find(face), std::wstring::npos);

  // New empties everything; Open brings all of it back.
  c.Click(IDC_NEW);
  ASSERT_TRUE(WaitFor([&] { return Text(c.Item(IDC_TO)).empty() && Text(c.Editor()).empty(); }));
  EXPECT_TRUE(Text(c.Item(IDC_SUBJECT)).empty());
  ASSERT_TRUE(c.ChooseFile(IDC_OPEN, first));
  ASSERT_TRUE(WaitFor([&] { return !Text(c.Item(IDC_TO)).empty(); }));
  EXPECT_EQ(Text(c.Item(IDC_TO)), L"a@example.test");
  EXPECT_EQ(Text(c.Item(IDC_CC)), L"c@example.test");
  EXPECT_EQ(Text(c.Item(IDC_BCC)), L"b@example.test");
  EXPECT_EQ(Text(c.Item(IDC_SUBJECT)), kTamilSubject);
  EXPECT_EQ(Text(c.Item(IDC_ATTACHMENTS)), L"C:\\one.txt, C:\\two.txt");
  EXPECT_NE(Text(c.Editor()).find(L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD"), std::wstring::npos);
  c.Select(0, 1);
  EXPECT_TRUE(c.Pressed(kBoldId));
  EXPECT_EQ(c.BoxText(kFontSizeBoxId), L"14");
  EXPECT_EQ(c.BoxText(kFontNameBoxId), face);
  c.Select(second + 1, second + 1);
  EXPECT_TRUE(c.Pressed(kAlignCentreId));
  EXPECT_FALSE(c.Pressed(kBoldId));

  // Saved again, the reopened message gives the same file.
  ASSERT_TRUE(c.ChooseFile(IDC_SAVE, again));
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(again).value_or("").size() == saved.size(); }));
  EXPECT_EQ(*ReadBytes(again), saved);
}

TEST_F(ComposerTest, EmptyMessageFileAndRejectedFile) {
  Composer c;
  ASSERT_TRUE(c.Ready());
  const std::wstring empty = Path(L"empty.mmf");
  ::DeleteFileW(empty.c_str());
  ASSERT_TRUE(c.ChooseFile(IDC_SAVE, empty));
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(empty).value_or("").size() > 20; }));
  // A code-page file in text mode: five "~", the marker, the RTF of an empty document.
  const std::string bytes = *ReadBytes(empty);
  EXPECT_EQ(bytes.substr(0, 21), "~~~~~__MEVRATA__{\\rtf");
  EXPECT_EQ(bytes.find("\r\r\n") != std::string::npos || bytes.find('\n') == std::string::npos,
            true);

  // A file without the marker is not fed to the editor: a message, and nothing changes.
  SetText(c.Item(IDC_TO), L"keep@example.test");
  SetText(c.Editor(), L"kept body");
  const std::wstring foreign = Path(L"foreign.mmf");
  WriteBytes(foreign, "{\\rtf1\\ansi replaced}\r\n");
  ASSERT_TRUE(c.ChooseFile(IDC_OPEN, foreign));
  EXPECT_EQ(c.TakeMessage(kWait), L"\nThis file is not a saved Mevrata message.");
  EXPECT_EQ(Text(c.Item(IDC_TO)), L"keep@example.test");
  EXPECT_EQ(Text(c.Editor()), L"kept body");

  // A header of two fields without the closing "~" fills only To.
  const std::wstring shortHeader = Path(L"short.mmf");
  WriteBytes(shortHeader, "first~second__MEVRATA__{\\rtf1\\ansi short body}\r\n");
  ASSERT_TRUE(c.ChooseFile(IDC_OPEN, shortHeader));
  ASSERT_TRUE(WaitFor([&] { return Text(c.Item(IDC_TO)) == L"first"; }));
  EXPECT_EQ(Text(c.Item(IDC_CC)), L"");
  EXPECT_EQ(Text(c.Editor()), L"short body");
}

TEST_F(ComposerTest, AttachingTwoFilesJoinsThemWithComma) {
  Composer c;
  ASSERT_TRUE(c.Ready());
  const std::wstring one = Path(L"one.txt"), two = Path(L"two.txt");
  WriteBytes(one, "1");
  WriteBytes(two, "2");
  ASSERT_TRUE(c.ChooseFile(IDC_ATTACH, one));
  ASSERT_TRUE(WaitFor([&] { return !Text(c.Item(IDC_ATTACHMENTS)).empty(); }));
  ASSERT_TRUE(c.ChooseFile(IDC_ATTACH, two));
  ASSERT_TRUE(WaitFor([&] { return Text(c.Item(IDC_ATTACHMENTS)).size() > one.size(); }));
  std::wstring list = Text(c.Item(IDC_ATTACHMENTS));
  // The dialog may spell the folder differently (drive letter case); compare names.
  const std::size_t comma = list.find(L", ");
  ASSERT_NE(comma, std::wstring::npos) << std::string(list.begin(), list.end());
  EXPECT_NE(list.substr(0, comma).find(L"one.txt"), std::wstring::npos);
  EXPECT_NE(list.substr(comma + 2).find(L"two.txt"), std::wstring::npos);
  EXPECT_EQ(list.find(L", ", comma + 1), std::wstring::npos);

  // Escape (IDCANCEL) does not throw the message away; the close box ends the program.
  ::PostMessageW(c.Dialog(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(::WaitForSingleObject(c.Process(), 1500), static_cast<DWORD>(WAIT_TIMEOUT));
  c.Click(IDC_CLOSE_BOX);
  EXPECT_EQ(::WaitForSingleObject(c.Process(), kWait), WAIT_OBJECT_0);
}

TEST_F(ComposerTest, OutOfRangeLanguageGivesTamilTexts) {
  using namespace nalvi::settings;
  CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kNalviPath.Get<char>(), true));
  key.PutInt(names::kLanguage.Get<char>(), 7);
  key.PutInt(names::kColor.Get<char>(), 9);
  std::string send, subject;
  {
    Composer c;
    ASSERT_TRUE(c.Ready());
    char text[256] = {};
    ::SendMessageA(c.Item(IDC_SEND), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    send = text;
    ::SendMessageA(c.Item(IDC_SUBJECT_LABEL), WM_GETTEXT, sizeof text,
                   reinterpret_cast<LPARAM>(text));
    subject = text;
  }
  key.PutInt(names::kLanguage.Get<char>(), 1);
  key.PutInt(names::kColor.Get<char>(), 2);
  EXPECT_EQ(send, ComposerTextsFor(0).sendButton);
  EXPECT_EQ(subject, ComposerTextsFor(0).subjectLabel);
  EXPECT_NE(send, "Send");
}

// --- Send ---

class SendTest : public ComposerTest {
protected:
  void SetUp() override {
    ComposerTest::SetUp();
    if (Env("NALVI_TEST_SMTP_PORT").empty()) GTEST_SKIP() << "needs the loopback servers";
  }
  // The test account with the server of the environment variable `portVariable`.
  static Account TestAccount(const char *portVariable, const char *auth = "NONE") {
    Account a;
    a.port = Env(portVariable);
    a.auth = auth;
    a.user = "mevrata";
    a.password = "s3cret";
    return a;
  }
  // Fills the compose window for a mail to `to` with the Tamil subject and body and two
  // attachments that the driver created.
  void Compose(const Composer &c, const std::wstring &to) {
    SetText(c.Item(IDC_TO), to + L", Second <second@example.test>");
    SetText(c.Item(IDC_CC), L"cc@example.test");
    SetText(c.Item(IDC_BCC), L"hidden@example.test");
    SetText(c.Item(IDC_SUBJECT), kTamilSubject);
    SetText(c.Editor(), kTamilBody);
    SetText(c.Item(IDC_ATTACHMENTS), Path(L"attach-1.bin") + L", " + Path(L"attach-2.txt"));
  }
};

TEST_F(SendTest, DeliversOverPlainAndSsl) {
  struct Case {
    const wchar_t *to;
    Account account;
  };
  Account plain;
  plain.port = Env("NALVI_TEST_SMTP_PORT");
  plain.auth = "LOGIN PLAIN";
  plain.user = "mevrata";
  plain.password = "s3cret";
  Account ssl = plain;
  ssl.port = Env("NALVI_TEST_SMTPS_PORT");
  ssl.auth = "AUTH LOGIN";
  ssl.ssl = 1;
  ssl.noVerify = 1;
  for (const Case &k : {Case{L"plain@example.test", plain}, Case{L"ssl@example.test", ssl}}) {
    StoreAccount(k.account);
    Composer c;
    ASSERT_TRUE(c.Ready());
    Compose(c, k.to);
    c.Click(IDC_SEND);
    EXPECT_EQ(c.TakeMessage(), L"\n\nYour email is sent.") << std::wstring(k.to).size();
    // The compose fields stay as they were.
    EXPECT_EQ(Text(c.Item(IDC_SUBJECT)), kTamilSubject);
  }
}

TEST_F(SendTest, LoginDialogForAnEmptyUserName) {
  // With a stored password but no user name the login dialog asks for both; its answer is used
  // for this send only.
  Account a;
  a.port = Env("NALVI_TEST_SMTP_PORT");
  a.auth = "AUTH LOGIN";
  a.password = "stored-but-unused";
  StoreAccount(a);
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"login@example.test");
  c.Click(IDC_SEND);
  HWND login = c.Wait([](HWND h) { return ::GetDlgItem(h, IDC_LOGIN_PASSWORD) != nullptr; });
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(Text(::GetDlgItem(login, IDC_LOGIN_NAME)), L"");
  SetText(::GetDlgItem(login, IDC_LOGIN_NAME), L"mevrata");
  SetText(::GetDlgItem(login, IDC_LOGIN_PASSWORD), L"s3cret");
  ::PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(c.TakeMessage(), L"\n\nYour email is sent.");
  nalvi::settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(nalvi::settings::kMevrataPath.Get<char>(), true));
  EXPECT_EQ(key.GetString("UName", "x"), ""); // nothing written back

  // Cancelling empties both and the send goes on without credentials.
  Account open = a;
  open.auth = "NONE";
  StoreAccount(open);
  SetText(c.Item(IDC_TO), L"nologin@example.test, Second <second@example.test>");
  c.Click(IDC_SEND);
  login = c.Wait([](HWND h) { return ::GetDlgItem(h, IDC_LOGIN_PASSWORD) != nullptr; });
  ASSERT_NE(login, nullptr);
  ::PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDC_CLOSE_BOX, BN_CLICKED), 0);
  EXPECT_EQ(c.TakeMessage(), L"\n\nYour email is sent.");
}

TEST_F(SendTest, ConfigurationRecipientAndServerFailures) {
  Account a;
  a.port = "smtp"; // not a number
  a.user = "mevrata";
  a.password = "s3cret";
  StoreAccount(a);
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"never@example.test");
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(),
            L"\nIncomplete SMTP mail server configuration. Please refer Nalvi Manual for more "
            L"details.");

  // Only BCC recipients: the To field is still needed.
  a.port = Env("NALVI_TEST_SMTP_PORT");
  StoreAccount(a);
  SetText(c.Item(IDC_TO), L"");
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(),
            L"\nMail receiver's address is missing. Please correct it and try again.");

  // A server that refuses the sender: the generic message.
  a.port = Env("NALVI_TEST_FAULT_PORT");
  StoreAccount(a);
  SetText(c.Item(IDC_TO), L"refused@example.test");
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(), L"\n\nDue to error, email is not delivered");

  // A missing attachment fails the same way.
  a.port = Env("NALVI_TEST_SMTP_PORT");
  StoreAccount(a);
  SetText(c.Item(IDC_ATTACHMENTS), Path(L"no-such-file.bin"));
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(), L"\n\nDue to error, email is not delivered");
}

TEST_F(SendTest, WindowKeepsRespondingWhileSending) {
  StoreAccount(TestAccount("NALVI_TEST_SLOW_PORT"));
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"slow@example.test");
  c.Click(IDC_SEND);
  // The server greets only after a few seconds; meanwhile the window answers messages at once,
  // shows that it is sending and takes no input.
  ASSERT_TRUE(WaitFor([&] { return Text(c.Dialog()) == L"Mevrata - Sending..."; }, 3000));
  for (int i = 0; i < 5; ++i) {
    DWORD_PTR result = 0;
    const DWORD before = ::GetTickCount();
    EXPECT_NE(::SendMessageTimeoutW(c.Dialog(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result), 0);
    EXPECT_LT(::GetTickCount() - before, 1000u);
    // The fields take no input; the Send button has become Cancel.
    EXPECT_FALSE(::IsWindowEnabled(c.Item(IDC_TO)));
    EXPECT_TRUE(::IsWindowEnabled(c.Item(IDC_SEND)));
    EXPECT_EQ(Text(c.Item(IDC_SEND)), L"Cancel");
    ::Sleep(200);
  }
  EXPECT_EQ(c.TakeMessage(), L"\n\nYour email is sent.");
  EXPECT_EQ(Text(c.Dialog()), L"Mevrata");
  EXPECT_TRUE(::IsWindowEnabled(c.Item(IDC_TO)));
  EXPECT_EQ(Text(c.Item(IDC_SEND)), L"Send");
}

TEST_F(SendTest, CancelWhileSendingEndsTheSendAtOnce) {
  StoreAccount(TestAccount("NALVI_TEST_SLOW_PORT"));
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"cancelled@example.test");
  c.Click(IDC_SEND);
  ASSERT_TRUE(WaitFor([&] { return Text(c.Dialog()) == L"Mevrata - Sending..."; }, 3000));
  const DWORD before = ::GetTickCount();
  c.Click(IDC_SEND); // now Cancel
  EXPECT_EQ(c.TakeMessage(), L"\n\nSending was cancelled; the email is not delivered.");
  // Well before the slow server would have greeted.
  EXPECT_LT(::GetTickCount() - before, 2500u);
  EXPECT_TRUE(::IsWindowEnabled(c.Item(IDC_TO)));
}

TEST_F(SendTest, DeliversOverStartTlsOnASubmissionPort) {
  // Port 587 as providers offer it: no SSL on the account, the server demands STARTTLS before
  // AUTH; the self-signed test certificate needs the account's opt-out.
  Account a = TestAccount("NALVI_TEST_SUBMISSION_PORT", "AUTH LOGIN");
  a.noVerify = 1;
  StoreAccount(a);
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"starttls@example.test");
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(), L"\n\nYour email is sent.");
  // Without the opt-out the self-signed certificate is refused.
  a.noVerify = 0;
  StoreAccount(a);
  SetText(c.Item(IDC_TO), L"unverified@example.test");
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(), L"\n\nDue to error, email is not delivered");
}

TEST_F(SendTest, LineBreakInAnAddressIsRefusedBeforeSending) {
  StoreAccount(TestAccount("NALVI_TEST_SMTP_PORT"));
  Composer c;
  ASSERT_TRUE(c.Ready());
  Compose(c, L"x@y>\r\nRCPT TO:<evil@example.test");
  ASSERT_NE(Text(c.Item(IDC_TO)).find(L'\n'), std::wstring::npos) << "the field kept the break";
  c.Click(IDC_SEND);
  EXPECT_EQ(c.TakeMessage(), L"\nAn address or name holds a line break or another character "
                             L"that cannot be sent. Please correct it and try again.");
}

} // namespace
} // namespace nalvi::composer
