/*
 * Shows and edits the mail account settings. OnInitDialog sets the edits' font and length limits;
 * then Load reads the password and the account values from two settings keys, and ShowAccount puts
 * them on screen. auth_ and ssl_ hold the two values shown as buttons rather than edits, and
 * Fields gathers them with the edit texts into a MailAccount. The SSL switch and the Gmail preset
 * change only the screen, the authentication list writes its choice at once, and Save writes the
 * password and then every value MailSaveWrites lists.
 */
#include "controller/pages/mail_account_page.h"

#include "common/scramble.h"
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/stored_password.h"
#include "controller/main_panel.h"
#include "controller/pages/account_controls.h"
#include "controller/pages/account_resource.h"
#include "controller/pages/account_texts.h"
#include "controller/pages/choice_list_popup.h"
#include "controller/pages/page_resource.h"

#include <vector>

namespace nalvi::controller {
namespace {

constexpr int kAnchorDepth = 100;
// The seven edit controls that get the page's edit font and a length limit.
constexpr int kEdits[] = {IDC_MAIL_SMTP, IDC_MAIL_PORT,  IDC_MAIL_USER,    IDC_MAIL_PASSWORD,
                          IDC_MAIL_NAME, IDC_MAIL_EMAIL, IDC_MAIL_REPLY_TO};

} // namespace

BOOL CMailAccountPage::OnInitDialog() {
  CConfigPage::OnInitDialog();
  editFont_.Reset(ui::MakeFont("Verdana", 16, 600));
  // The password edit gets the byte limit of a stored password; every other edit gets the general
  // string limit.
  for (int id : kEdits) {
    ::SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(editFont_.Get()), FALSE);
    // Everything typed can be stored: the settings store keeps at most this many characters.
    ::SendMessageA(
        Item(id), EM_LIMITTEXT,
        id == IDC_MAIL_PASSWORD ? settings::kMaxPasswordBytes : settings::kMaxStringLength, 0);
  }
  // Load runs before the buttons are styled, so SetAuth finds the authentication button without a
  // window, and the styling below takes its caption from auth_ and its icon from ssl_ as Load left
  // them.
  Load();

  const MailAccountTexts &texts = MailAccountTextsFor(Ui().language);
  const std::pair<int, const std::string *> labels[] = {
      {IDC_MAIL_NAME_LABEL, &texts.yourName},    {IDC_MAIL_EMAIL_LABEL, &texts.emailAddress},
      {IDC_MAIL_REPLY_TO_LABEL, &texts.replyTo}, {IDC_MAIL_SMTP_LABEL, &texts.smtpServer},
      {IDC_MAIL_PORT_LABEL, &texts.port},        {IDC_MAIL_AUTH_LABEL, &texts.authentication},
      {IDC_MAIL_USER_LABEL, &texts.userName},    {IDC_MAIL_PASSWORD_LABEL, &texts.password},
  };
  for (const auto &[id, text] : labels) {
    StyleLabel(id);
    ui::SetText(Item(id), *text);
  }
  StyleButton(authButton_, IDC_MAIL_AUTH, auth_, {}, IDI_DROP_ARROW);
  StyleButton(sslButton_, IDC_MAIL_SSL, texts.ssl, {}, ssl_ == 1 ? IDI_CHECK_ON : IDI_CHECK_OFF,
              IconSide::kLeft);
  StyleButton(gmailButton_, IDC_MAIL_GMAIL, texts.gmail, texts.gmailTip);
  StyleButton(saveButton_, IDC_MAIL_SAVE, texts.save, texts.saveTip);
  return TRUE;
}

// A key that cannot be opened leaves that part of the account at its MailAccount defaults;
// ShowAccount is still called, so the page always shows a full account.
void CMailAccountPage::Load() {
  MailAccount account;
  settings::CSettingsKey<char> key;
  if (key.OpenPath(settings::kSorvanamPath.Get<char>(), true))
    account.password = settings::LoadPassword(key);
  // The same key object is reopened on the second path; the password comes from one key and every
  // other value from the other.
  if (key.OpenPath(settings::kMevrataPath.Get<char>(), true)) {
    account.smtp = settings::ReadStringSetting(key, settings::kSmtp);
    account.port = settings::ReadStringSetting(key, settings::kPort);
    account.auth = settings::ReadStringSetting(key, settings::kAuth);
    account.userName = settings::ReadStringSetting(key, settings::kUName);
    account.ssl = settings::ReadIntSetting(key, settings::kSsl);
    account.name = settings::ReadStringSetting(key, settings::kName);
    account.email = settings::ReadStringSetting(key, settings::kEmail);
    account.replyTo = settings::ReadStringSetting(key, settings::kReplyTo);
  }
  ShowAccount(account);
}

void CMailAccountPage::ShowAccount(const MailAccount &account) {
  ui::SetText(Item(IDC_MAIL_SMTP), account.smtp);
  ui::SetText(Item(IDC_MAIL_PORT), account.port);
  ui::SetText(Item(IDC_MAIL_USER), account.userName);
  ui::SetText(Item(IDC_MAIL_PASSWORD), account.password);
  ui::SetText(Item(IDC_MAIL_NAME), account.name);
  ui::SetText(Item(IDC_MAIL_EMAIL), account.email);
  ui::SetText(Item(IDC_MAIL_REPLY_TO), account.replyTo);
  ssl_ = account.ssl;
  // SetAuth comes last because it also enables or disables the user-name and password edits that
  // were just filled.
  SetAuth(account.auth);
}

MailAccount CMailAccountPage::Fields() const {
  MailAccount account;
  account.smtp = ui::GetText(Item(IDC_MAIL_SMTP));
  account.port = ui::GetText(Item(IDC_MAIL_PORT));
  account.auth = auth_;
  account.userName = ui::GetText(Item(IDC_MAIL_USER));
  account.password = ui::GetText(Item(IDC_MAIL_PASSWORD));
  account.ssl = ssl_;
  account.name = ui::GetText(Item(IDC_MAIL_NAME));
  account.email = ui::GetText(Item(IDC_MAIL_EMAIL));
  account.replyTo = ui::GetText(Item(IDC_MAIL_REPLY_TO));
  return account;
}

void CMailAccountPage::SetAuth(std::string_view method) {
  auth_ = method;
  // The window check lets SetAuth run during Load, before the button is set up; auth_ is still
  // updated.
  if (authButton_.Hwnd() != nullptr) {
    ui::SetText(authButton_.Hwnd(), auth_);
    authButton_.RedrawNow();
  }
  // The credential edits are disabled when the method uses no credentials; their text stays and is
  // still gathered by Fields.
  const BOOL enable = AuthUsesCredentials(auth_) ? TRUE : FALSE;
  ::EnableWindow(Item(IDC_MAIL_USER), enable);
  ::EnableWindow(Item(IDC_MAIL_PASSWORD), enable);
}

void CMailAccountPage::ShowSsl() {
  sslButton_.SetIconImage(ssl_ == 1 ? IDI_CHECK_ON : IDI_CHECK_OFF, CSkinButton::kAlignLeft);
  sslButton_.RedrawNow();
}

bool CMailAccountPage::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return false;
  switch (id) {
  // Lists every authentication method's name, in kAuthMethods order; the chosen index comes back
  // through OnChoice.
  case IDC_MAIL_AUTH: {
    std::vector<std::string> methods;
    for (const settings::SettingName &m : settings::kAuthMethods)
      methods.emplace_back(m.Get<char>());
    OpenChoiceList(kOwnerMailPage, kAuthList, authButton_.Hwnd(), kAnchorDepth, methods);
    return true;
  }
  case IDC_MAIL_SSL:
    ssl_ = ssl_ == 1 ? 0 : 1;
    ShowSsl();
    // Toggling SSL overwrites the port edit with the port for the new state, discarding any port
    // that was typed.
    ui::SetText(Item(IDC_MAIL_PORT), PortForSsl(ssl_));
    return true;
  case IDC_MAIL_GMAIL: {
    // The preset starts from the current fields, but only server, port, SSL and authentication are
    // written back to the screen; nothing is stored until Save.
    MailAccount account = Fields();
    ApplyGmailPreset(account);
    ui::SetText(Item(IDC_MAIL_SMTP), account.smtp);
    ui::SetText(Item(IDC_MAIL_PORT), account.port);
    ssl_ = account.ssl;
    ShowSsl();
    SetAuth(account.auth);
    return true;
  }
  case IDC_MAIL_SAVE: Save(); return true;
  default: return false;
  }
}

INT_PTR CMailAccountPage::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  // The user-name and password edits while "NONE" is chosen.
  if (msg == WM_CTLCOLORSTATIC && IsEditControl(reinterpret_cast<HWND>(lparam))) {
    // Setting handled stops the base page from colouring the control as well; the returned brush
    // paints it.
    handled = true;
    return InactiveEditColours(reinterpret_cast<HDC>(wparam));
  }
  return CConfigPage::WindowProc(msg, wparam, lparam, handled);
}

void CMailAccountPage::OnChoice(int listId, int index, std::string_view) {
  // Other list ids are ignored; the authentication list is the only one this page opens.
  if (listId != kAuthList) return;
  SetAuth(AuthMethodText(index));
  settings::CSettingsKey<char> key;
  // The choice is stored at once under the authentication name; other fields wait for Save.
  if (key.OpenPath(settings::kMevrataPath.Get<char>(), true))
    key.PutString(settings::names::kAuth.Get<char>(), auth_);
}

void CMailAccountPage::Save() {
  const MailAccount account = Fields();
  settings::CSettingsKey<char> key;
  // The password is stored first, in its own key, so it is kept even when the account key cannot
  // be opened and the other values are skipped.
  if (key.OpenPath(settings::kSorvanamPath.Get<char>(), true))
    settings::StorePassword(key, std::string_view(account.password));
  if (!key.OpenPath(settings::kMevrataPath.Get<char>(), true)) return;
  // Each write is either an integer or a string; isInteger chooses which field of the write is
  // used.
  for (const MailValueWrite &write : MailSaveWrites(account)) {
    if (write.isInteger) {
      key.PutInt(write.name.Get<char>(), write.number);
    } else {
      key.PutString(write.name.Get<char>(), write.text);
    }
  }
}

} // namespace nalvi::controller
