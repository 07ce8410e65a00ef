// CPathDialog: the controller's folder chooser. A modal dialog with a prompt, an edit that holds
// the chosen folder (the user may type one), and a list of drives or of the current folder's
// subfolders: a click puts an entry's path in the edit, a double click opens it (".." goes up,
// and up from a drive root to the list of drives). OK accepts an existing folder as its full path,
// or an empty edit; anything else keeps the dialog open.
#pragma once

#include "common/ui/framework.h"
#include "controller/pages/account_resource.h"

#include <windows.h>

#include <string>
#include <vector>

namespace nalvi::controller {

class CPathDialog : public ui::CUiDialog {
public:
  static constexpr UINT kTemplateId = IDD_PATH_DIALOG;

  // `startFolder` empty: the list starts with the drives.
  CPathDialog(std::string caption, std::string prompt, std::string startFolder, HWND owner);

  // The chosen folder as a full path (empty when the edit was empty); valid after OK.
  const std::string &GetPathName() const { return path_; }

  // The folder the list shows (empty while it shows the drives).
  const std::string &CurrentFolder() const { return current_; }
  // Opens `folder` in the list (empty: the drives) and shows it in the edit.
  void OpenFolder(const std::string &folder);

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;

private:
  void FillList();
  // The folder an entry of the list stands for.
  std::string EntryPath(int index) const;

  std::string caption_;
  std::string prompt_;
  std::string current_;
  std::string path_;
  std::vector<std::string> entries_; // names shown, in list order
};

} // namespace nalvi::controller
