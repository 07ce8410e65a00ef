// Runs the controller's main window modally inside a test process and calls each step from its
// message loop (also from a nested loop such as a popup's), with a pause between steps so that
// posted messages are handled; unless the last step ends the window itself, WM_CLOSE follows it.
#pragma once

#include "common/ui/framework.h"
#include "controller/main_panel.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace nalvi::controller::test {

// The switches of a start without the splash.
inline StartupSwitches NoSplash() {
  StartupSwitches s;
  s.noSplash = true;
  return s;
}

class CPanelDriver {
public:
  using Step = std::function<void(CMainPanel &)>;

  CPanelDriver(const EngineBinding &engine, const StartupSwitches &switches, int language,
               int theme, UINT stepMilliseconds)
      : engine_(engine), switches_(switches), stepMilliseconds_(stepMilliseconds) {
    ui_.language = language;
    ui_.theme = theme;
    ui_.font.Reset(ui::MakeFont(UiFaceName(language), 14));
  }

  // Returns the dialog's result. `closes`: false when the last step ends the window itself.
  INT_PTR Run(std::vector<Step> steps, bool closes = true) {
    owner_.Reset(::CreateWindowExA(0, ui::DefaultWindowClass(), "NalviTamilSoftware", WS_POPUP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   nullptr, nullptr, nullptr, nullptr));
    CMainPanel panel(owner_.Get(), ui_, switches_, engine_);
    panel_ = &panel;
    steps_ = std::move(steps);
    next_ = 0;
    current_ = this;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, stepMilliseconds_, &CPanelDriver::OnTimer);
    const INT_PTR result = panel.DoModal();
    ::KillTimer(nullptr, timer);
    current_ = nullptr;
    panel_ = nullptr;
    EXPECT_EQ(next_, steps_.size() + (closes ? 1 : 0)) << "every step ran, then the window closed";
    return result;
  }

private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    CPanelDriver *self = current_;
    if (self == nullptr || self->panel_ == nullptr || self->panel_->Hwnd() == nullptr) return;
    if (self->next_ < self->steps_.size()) {
      self->steps_[self->next_++](*self->panel_);
    } else if (self->next_ == self->steps_.size()) {
      ++self->next_;
      ::PostMessageA(self->panel_->Hwnd(), WM_CLOSE, 0, 0);
    }
  }

  EngineBinding engine_;
  StartupSwitches switches_;
  UINT stepMilliseconds_;
  UiState ui_;
  ui::CWindowHandle owner_;
  CMainPanel *panel_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  static inline CPanelDriver *current_ = nullptr;
};

} // namespace nalvi::controller::test
