// CMailAccountPage: the third settings page (template 143): the sender identity and the SMTP
// account the e-mail composer sends with. The authentication choice is stored at once; the other
// fields only by "Save", the password in its scrambled stored form.
#pragma once

#include "controller/pages/account_core.h"
#include "controller/pages/config_page.h"
#include "controller/skin_button.h"

#include <string>
#include <string_view>

namespace nalvi::controller {

class CMailAccountPage : public CConfigPage {
public:
  static constexpr UINT kTemplateId = 143;
  static constexpr int kAuthList = 1;

  CMailAccountPage() : CConfigPage(kTemplateId) {}

  void OnChoice(int listId, int index, std::string_view text) override;

  int Ssl() const { return ssl_; }
  // The page's fields as Save would write them.
  MailAccount Fields() const;

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

private:
  void Load();
  void ShowAccount(const MailAccount &account);
  void ShowSsl();
  void SetAuth(std::string_view method);
  void Save();

  int ssl_ = 0;
  std::string auth_{settings::kAuthNone.Get<char>()};
  ui::CFont editFont_;
  CSkinButton authButton_;
  CSkinButton sslButton_;
  CSkinButton gmailButton_;
  CSkinButton saveButton_;
};

} // namespace nalvi::controller
