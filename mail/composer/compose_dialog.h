// The compose dialog (template 102) with New, Open, Save, Attach, Send and Close, and the two
// small dialogs it opens: the message dialog (132) and the login dialog (131).
#pragma once

#include "mail/composer/composer_core.h"
#include "mail/composer/ruler_rich_edit.h"
#include "mail/composer/saved_message.h"
#include "mail/composer/skin_dialog.h"

#include <atomic>
#include <string>

namespace nalvi::composer {

// Shows one of the composer's messages; returns when OK or the close box is pressed.
class CMessageDialog : public CSkinDialog {
public:
  CMessageDialog(HWND owner, const ComposerUi &ui, std::string text)
      : CSkinDialog(132, owner, ui), text_(std::move(text)) {}

protected:
  BOOL OnInitDialog() override;

private:
  std::string text_;
};

// Asks for the account's user name and password for one send.
class CLoginDialog : public CSkinDialog {
public:
  CLoginDialog(HWND owner, const ComposerUi &ui, std::wstring userName)
      : CSkinDialog(131, owner, ui), userName_(std::move(userName)) {}
  const std::wstring &UserName() const { return userName_; }
  const std::wstring &Password() const { return password_; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  std::wstring userName_;
  std::wstring password_;
};

// The account as stored by the controller's e-mail page, read afresh.
AccountSettings LoadAccountSettings();

class CComposeDialog : public CSkinDialog {
public:
  CComposeDialog(HWND owner, const ComposerUi &ui) : CSkinDialog(102, owner, ui) {}

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  // Enter and Escape in the fields do not end the compose window (a stray key would throw the
  // message away); the close box and WM_CLOSE do.
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override { EndDialog(IDCANCEL); }
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

private:
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnAttach();
  void OnSend();
  void ShowMessage(const std::string &text);
  HeaderFields ReadFields() const;
  void WriteFields(const HeaderFields &fields);
  enum class SendOutcome { Sent, Failed, Cancelled, InvalidAddress };
  // Runs the SMTP session off the window's thread while the window keeps painting and the Send
  // button offers Cancel.
  SendOutcome Deliver(const AccountSettings &account, const ComposedMail &mail);

  CRulerRichEditCtrl body_;
  bool sending_ = false;
  std::atomic<bool> *cancel_ = nullptr; // the running send's flag, while one runs
};

} // namespace nalvi::composer
