/*
 * Runs the composer window and its two small modal dialogs. Button clicks route to handlers that
 * clear, load, save or extend the header fields and the body. OnSend gathers the account settings,
 * asks for a login when the name or password is missing, reads the fields and hands them to
 * Deliver. Deliver builds the message, then runs the SMTP session on a worker thread while a
 * nested message loop keeps the window painting. sending_ and cancel_ are set only for that span,
 * and WindowProc uses them to turn Close and the Send button into a cancel request.
 */
#include "mail/composer/compose_dialog.h"

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/stored_password.h"
#include "common/ui/system.h"
#include "mail/composer/resource.h"
#include "mail/composer/saved_message.h"
#include "mail/transport/mime_message.h"
#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp/smtp_connection.h"
#include "mail/transport/smtp_exception.h"

#include <commdlg.h>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace nalvi::composer {
namespace {

// Posted by the worker to wake the send loop; the loop drops it, because the session's done flag
// already says the session has ended.
constexpr UINT kSendFinished = WM_APP + 0x31;

// A file dialog; the chosen path, or nothing.
std::wstring AskForFile(HWND owner, bool save, const wchar_t *filter, const wchar_t *extension,
                        DWORD flags) {
  // The buffer holds MAX_PATH*4 characters and is cut at the first null. An empty result means
  // cancel or failure, and every caller then does nothing.
  std::wstring path(MAX_PATH * 4, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrDefExt = extension;
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | flags;
  const BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
  if (!ok) return {};
  path.resize(wcslen(path.c_str()));
  return path;
}

// Filters are description and pattern pairs ended by an empty string; the literal's own terminator
// supplies the final null.
constexpr wchar_t kMessageFilter[] = L"Mevrata Files (*.mmf)\0*.mmf\0\0";
constexpr wchar_t kAllFilter[] = L"All Files (*.*)\0*.*\0\0";

} // namespace

// --- Message and login dialogs ---

BOOL CMessageDialog::OnInitDialog() {
  const ComposerTexts &texts = ComposerTextsFor(Ui().language);
  ApplySkin(IDC_DLG_TITLE, texts.messageTitle);
  SetLabel(IDC_MESSAGE_TEXT, text_);
  SkinButton(IDOK, texts.ok);
  ui::CentreOnWorkArea(Hwnd());
  ::SetFocus(Item(IDOK));
  // FALSE because the focus was set explicitly above; TRUE would let the dialog manager move it.
  return FALSE;
}

BOOL CLoginDialog::OnInitDialog() {
  const ComposerTexts &texts = ComposerTextsFor(Ui().language);
  ApplySkin(IDC_DLG_TITLE, texts.loginTitle);
  SetLabel(IDC_LOGIN_NAME_LABEL, texts.nameLabel);
  SetLabel(IDC_LOGIN_PASSWORD_LABEL, texts.passwordLabel);
  SkinButton(IDOK, texts.ok);
  ui::SetWideText(Item(IDC_LOGIN_NAME), userName_);
  ui::CentreOnWorkArea(Hwnd());
  ::SetFocus(Item(userName_.empty() ? IDC_LOGIN_NAME : IDC_LOGIN_PASSWORD));
  // Returning FALSE keeps the chosen focus: the name field when no name is known, otherwise the
  // password.
  return FALSE;
}

void CLoginDialog::OnOK() {
  // Both fields are read before EndDialog, so UserName() and Password() stay valid after DoModal
  // returns.
  userName_ = ui::GetWideText(Item(IDC_LOGIN_NAME));
  password_ = ui::GetWideText(Item(IDC_LOGIN_PASSWORD));
  EndDialog(IDOK);
}

// --- Account ---

AccountSettings LoadAccountSettings() {
  using namespace nalvi::settings;
  // Missing keys leave the default-constructed fields. The password comes from a separate key, and
  // each SSL option counts as on only when it is stored as exactly 1.
  AccountSettings account;
  CSettingsKey<wchar_t> key;
  if (key.OpenPath(kMevrataPath.Get<wchar_t>(), true)) {
    account.smtpHost = ReadStringSetting(key, kSmtp);
    account.port = PortFromText(ReadStringSetting(key, kPort));
    account.authMethod = AuthMethodFromText(ReadStringSetting(key, kAuth));
    account.userName = ReadStringSetting(key, kUName);
    account.useSsl = key.GetInt(kSsl.name.Get<wchar_t>(), 0) == 1;
    account.sslNoVerify = key.GetInt(L"SSLNoVerify", 0) == 1;
    account.senderName = ReadStringSetting(key, kName);
    account.senderEmail = ReadStringSetting(key, kEmail);
  }
  CSettingsKey<wchar_t> passwordKey;
  if (passwordKey.OpenPath(kSorvanamPath.Get<wchar_t>(), true))
    account.password = LoadPassword(passwordKey);
  return account;
}

// --- Compose dialog ---

BOOL CComposeDialog::OnInitDialog() {
  const ComposerTexts &texts = ComposerTextsFor(Ui().language);
  ApplySkin(IDC_TITLE_STRIP, texts.title);
  HICON big = static_cast<HICON>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MEVRATA), IMAGE_ICON, 32, 32, LR_SHARED));
  HICON small = static_cast<HICON>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MEVRATA), IMAGE_ICON, 16, 16, LR_SHARED));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  ui::SetWideText(Hwnd(), L"Mevrata");

  // The body editor takes the rectangle of a placeholder control; without one it gets an empty
  // rectangle.
  RECT place{};
  if (HWND placeholder = Item(IDC_BODY_PLACEHOLDER)) place = ui::ChildRect(placeholder);
  // Creation failure ends the dialog with -1. Otherwise the body is moved in Z order right after
  // the subject field, which also puts it after the subject in the tab order.
  if (!body_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, Hwnd(), IDC_BODY, true,
                    Ui().font.Get())) {
    EndDialog(-1);
    return FALSE;
  }
  ::SetWindowPos(body_.Hwnd(), Item(IDC_SUBJECT), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  SkinButton(IDC_NEW, texts.newButton);
  SkinButton(IDC_OPEN, texts.openButton);
  SkinButton(IDC_SAVE, texts.saveButton);
  SkinButton(IDC_SEND, texts.sendButton);
  SkinButton(IDC_ATTACH, texts.attachButton);
  SetLabel(IDC_TO_LABEL, texts.toLabel);
  SetLabel(IDC_CC_LABEL, texts.ccLabel);
  SetLabel(IDC_BCC_LABEL, texts.bccLabel);
  SetLabel(IDC_SUBJECT_LABEL, texts.subjectLabel);
  ui::CentreOnWorkArea(Hwnd());
  ::SetFocus(Item(IDC_TO));
  return FALSE;
}

INT_PTR CComposeDialog::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  // While a send runs the window only paints and offers Cancel (the Send button); closing asks
  // for the send to be cancelled and waits for it to end.
  if (sending_ && (msg == WM_CLOSE || msg == WM_COMMAND)) {
    // Only WM_CLOSE and a click on Send set the flag; other commands during a send are swallowed
    // without effect.
    if (cancel_ != nullptr &&
        (msg == WM_CLOSE || (LOWORD(wparam) == IDC_SEND && HIWORD(wparam) == BN_CLICKED)))
      cancel_->store(true);
    handled = true;
    return 0;
  }
  return CSkinDialog::WindowProc(msg, wparam, lparam, handled);
}

bool CComposeDialog::OnCommand(int id, int code, HWND) {
  // Non-click notifications return false so the base dialog handles them.
  if (code != BN_CLICKED) return false;
  switch (id) {
  case IDC_NEW: OnNew(); return true;
  case IDC_OPEN: OnOpen(); return true;
  case IDC_SAVE: OnSave(); return true;
  case IDC_ATTACH: OnAttach(); return true;
  case IDC_SEND: OnSend(); return true;
  default: return false;
  }
}

HeaderFields CComposeDialog::ReadFields() const {
  return HeaderFields{ui::GetWideText(Item(IDC_TO)), ui::GetWideText(Item(IDC_CC)),
                      ui::GetWideText(Item(IDC_BCC)), ui::GetWideText(Item(IDC_SUBJECT)),
                      ui::GetWideText(Item(IDC_ATTACHMENTS))};
}

void CComposeDialog::WriteFields(const HeaderFields &fields) {
  ui::SetWideText(Item(IDC_TO), fields.to);
  ui::SetWideText(Item(IDC_CC), fields.cc);
  ui::SetWideText(Item(IDC_BCC), fields.bcc);
  ui::SetWideText(Item(IDC_SUBJECT), fields.subject);
  ui::SetWideText(Item(IDC_ATTACHMENTS), fields.attachments);
}

void CComposeDialog::OnNew() {
  WriteFields({});
  body_.SetText(L"");
}

void CComposeDialog::OnOpen() {
  const std::wstring path = AskForFile(Hwnd(), false, kMessageFilter, L"mmf", OFN_FILEMUSTEXIST);
  if (path.empty()) return;
  std::wstring header;
  bool rejected = false;
  // On success the stored header string is split back into the five fields. When the body rejects
  // the file a message explains why; other failures stay silent.
  if (body_.Open(path, header, &rejected)) {
    WriteFields(SplitHeaderString(header));
  } else if (rejected) {
    ShowMessage(ComposerTextsFor(Ui().language).notSavedMessage);
  }
}

void CComposeDialog::OnSave() {
  const std::wstring path =
      AskForFile(Hwnd(), true, kMessageFilter, L"mmf", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
  if (path.empty()) return;
  body_.Save(path, BuildHeaderString(ReadFields()));
}

void CComposeDialog::OnAttach() {
  const std::wstring path =
      AskForFile(Hwnd(), false, kAllFilter, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  if (path.empty()) return;
  std::wstring list = ui::GetWideText(Item(IDC_ATTACHMENTS));
  // Attachments accumulate as a list of paths separated by a comma and a space.
  if (!list.empty()) list += L", ";
  list += path;
  ui::SetWideText(Item(IDC_ATTACHMENTS), list);
}

void CComposeDialog::ShowMessage(const std::string &text) {
  CMessageDialog message(Hwnd(), Ui(), text);
  message.DoModal();
}

void CComposeDialog::OnSend() {
  const ComposerTexts &texts = ComposerTextsFor(Ui().language);
  AccountSettings account = LoadAccountSettings();
  // The login is asked for only when the stored name or password is empty. A cancelled login
  // clears both before IsComplete checks the account.
  if (account.password.empty() || account.userName.empty()) {
    CLoginDialog login(Hwnd(), Ui(), account.userName);
    if (login.DoModal() == IDOK) {
      account.userName = login.UserName();
      account.password = login.Password();
    } else {
      account.userName.clear();
      account.password.clear();
    }
  }
  if (!account.IsComplete()) {
    ShowMessage(texts.incompleteConfig);
    return;
  }
  ComposedMail mail;
  mail.to = ui::GetWideText(Item(IDC_TO));
  // Only the To field is required; Cc, Bcc, subject and attachments may be empty.
  if (mail.to.empty()) {
    ShowMessage(texts.missingReceiver);
    return;
  }
  mail.cc = ui::GetWideText(Item(IDC_CC));
  mail.bcc = ui::GetWideText(Item(IDC_BCC));
  mail.subject = ui::GetWideText(Item(IDC_SUBJECT));
  mail.attachments = ui::GetWideText(Item(IDC_ATTACHMENTS));
  mail.body = body_.GetText();
  const SendOutcome outcome = Deliver(account, mail);
  // The password lives no longer than the send.
  mail::WipeString(account.password);
  switch (outcome) {
  case SendOutcome::Sent: ShowMessage(texts.sent); break;
  case SendOutcome::InvalidAddress: ShowMessage(texts.invalidAddress); break;
  case SendOutcome::Cancelled: ShowMessage(texts.cancelled); break;
  case SendOutcome::Failed: ShowMessage(texts.notDelivered); break;
  }
}

// The Session is shared with the worker through a shared_ptr, so it lives until both sides release
// it. Its destructor wipes the narrow copy of the password.
CComposeDialog::SendOutcome CComposeDialog::Deliver(const AccountSettings &account,
                                                    const ComposedMail &mail) {
  // What the session thread works on; the window's thread only waits for its end.
  struct Session {
    mail::CMEVRATASMTPMessage message;
    std::string host, user, password;
    int port = 0, auth = 0;
    bool ssl = false, verify = true;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    bool delivered = false;
    ~Session() { mail::WipeString(password); }
  };
  auto session = std::make_shared<Session>();
  try {
    // Any failure while building the message reports Failed before any window state changes.
    BuildComposedMessage(account, mail, session->message);
  } catch (...) {
    return SendOutcome::Failed;
  }
  // Nothing is sent while an address or a name could break a header or a command.
  if (!HasSendableAddresses(session->message)) return SendOutcome::InvalidAddress;
  session->host = ui::NarrowFromWide(account.smtpHost);
  session->user = ui::NarrowFromWide(account.userName);
  session->password = ui::NarrowFromWide(account.password);
  session->port = account.port;
  session->auth = account.authMethod;
  session->ssl = account.useSsl;
  session->verify = !account.sslNoVerify;

  // From here until the loop ends, WindowProc sends Close and Send to the cancel flag. cancel_
  // points into the session, which stays alive at least as long as this call.
  sending_ = true;
  cancel_ = &session->cancel;
  const ComposerTexts &texts = ComposerTextsFor(Ui().language);
  SetTitle(texts.title + "  -  " + texts.sending);
  ::SetWindowTextW(Hwnd(), L"Mevrata - Sending...");
  // The window stays enabled for the Cancel that the Send button becomes; everything else
  // takes no input until the send ends.
  std::vector<HWND> disabled;
  // Only children that were enabled are disabled and recorded, so controls that were already
  // disabled stay disabled afterwards.
  for (HWND child = ::GetWindow(Hwnd(), GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child != Item(IDC_SEND) && ::IsWindowEnabled(child)) {
      ::EnableWindow(child, FALSE);
      disabled.push_back(child);
    }
  }
  ui::SetText(Item(IDC_SEND), texts.cancelButton);
  ::InvalidateRect(Item(IDC_SEND), nullptr, TRUE);
  HWND window = Hwnd();
  // The worker captures only the shared session and the window handle, and touches no dialog
  // member. It reports its end through done and a posted message that wakes GetMessageW.
  std::thread worker([session, window] {
    mail::CMEVRATASMTPConnection connection;
    connection.SetCancelFlag(&session->cancel);
    try {
      connection.SetSslVerify(session->verify);
      connection.Connect(session->host, session->auth, session->user, session->password,
                         session->port, session->ssl);
      connection.SendMail(session->message);
      // The server has taken the mail: a failing QUIT after that does not undo the delivery
      // (reporting it as not delivered would invite sending it twice).
      session->delivered = true;
      connection.Disconnect(true);
    } catch (...) {
      // The transport's exception (or any other failure): the user sees the generic message.
      // After a failed transaction the session's state is unknown (a mail may have been cut
      // off inside DATA), so the connection is closed without waiting for a QUIT reply.
      try {
        connection.Disconnect(false);
      } catch (...) {
      }
    }
    // done is set before the post, so the loop sees it true once kSendFinished wakes it.
    session->done = true;
    ::PostMessageW(window, kSendFinished, 0, 0);
  });
  // Every wait of the session is bounded by the transport's time-out; meanwhile the window
  // keeps painting.
  MSG msg;
  bool quit = false;
  int quitCode = 0;
  // A WM_QUIT during the send is remembered and posted again after the worker has ended, so the
  // application still quits without leaving the worker running. A GetMessageW error leaves the
  // loop, and join then blocks until the worker finishes.
  while (!session->done) {
    const int got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      continue;
    }
    if (got < 0) break;
    if (msg.message == kSendFinished) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  worker.join();
  if (quit) ::PostQuitMessage(quitCode);
  for (HWND child : disabled)
    ::EnableWindow(child, TRUE);
  ui::SetText(Item(IDC_SEND), texts.sendButton);
  ::InvalidateRect(Item(IDC_SEND), nullptr, TRUE);
  sending_ = false;
  cancel_ = nullptr;
  SetTitle(texts.title);
  ::SetWindowTextW(Hwnd(), L"Mevrata");
  ::SetForegroundWindow(Hwnd());
  // Delivered takes precedence even when a cancel was asked for after the server accepted the
  // mail. Otherwise a set cancel flag gives Cancelled and anything else gives Failed.
  if (session->delivered) return SendOutcome::Sent;
  return session->cancel ? SendOutcome::Cancelled : SendOutcome::Failed;
}

} // namespace nalvi::composer
