// CWordProcessorPage: the second settings page (template 142). For each Tamil encoding it edits
// the word processor's font list and default font, and it sets the ruler unit. Every choice is
// written to "Sorvanam\" at once.
#pragma once

#include "controller/pages/config_page.h"
#include "controller/skin_button.h"

#include <string>
#include <string_view>

namespace nalvi::controller {

class CWordProcessorPage : public CConfigPage {
public:
  static constexpr UINT kTemplateId = 142;
  // Choice lists: ruler unit, encoding, default font; the "Add" list (checkbox mode).
  static constexpr int kRulerList = 0;
  static constexpr int kEncodingList = 1;
  static constexpr int kDefaultFontList = 2;
  static constexpr int kAddList = 11;

  CWordProcessorPage() : CConfigPage(kTemplateId) {}

  void OnChoice(int listId, int index, std::string_view text) override;
  void OnFontPick(int listId, std::string_view joined) override;

  int CurrentEncoding() const { return encoding_; }
  int RulerUnit() const { return rulerUnit_; }

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

private:
  void SetCaption(CSkinButton &button, std::string_view caption);
  // The current encoding's stored font list, or its suite font when none is stored.
  std::string CurrentFontList();
  void OpenDefaultFontList();
  void OpenAddList();

  int encoding_ = 0;
  int rulerUnit_ = 1;
  CSkinButton encodingButton_;
  CSkinButton addButton_;
  CSkinButton defaultFontButton_;
  CSkinButton rulerButton_;
};

} // namespace nalvi::controller
