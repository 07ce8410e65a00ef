// Nalvi.exe: the application object. It reads the command line and the stored theme and
// language, creates the invisible owner window and runs the main window modally; the process
// ends when the main window closes.
#include "common/ui/framework.h"
#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/onscreen_keyboard.h"
#include "controller/startup.h"
#include "host/host_link.h"

namespace nalvi::controller {
namespace {

// The interface language, for the one message the engine binding may show.
int g_language = kLanguageTamil;

// Binds this controller's engine and, on 64-bit Windows, the 64-bit host's; says once when the
// host is missing.
int LoadEngines(HWND notifyWindow) {
  const int result = host::LoadEngines(notifyWindow);
  host::TellOnceIfHostMissing(g_language, "Nalvi");
  return result;
}

class CNalviApp : public ui::CUiApp {
protected:
  void ParseParam(const ui::Parameter &parameter) override { switches_.Apply(parameter); }

  bool InitInstance() override {
    ParseCommandLine();
    // The suite's fonts are installed and the installed families collected before any window
    // exists, so that the Tamil UI face is there for the first window.
    InstallSuiteFonts(OwnProgramFolder());
    CollectFontFamilies();
    const ControllerSettings stored = ReadStoredSettings();
    ui_.language = stored.language;
    ui_.theme = stored.color;
    ui_.font.Reset(ui::MakeFont(UiFaceName(ui_.language), 14));
    if (owner_.Get() == nullptr)
      owner_.Reset(::CreateWindowExA(0, ui::DefaultWindowClass(), "NalviTamilSoftware", WS_POPUP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     nullptr, nullptr, Instance(), nullptr));
    g_language = ui_.language;
    const EngineBinding engine{&LoadEngines, &host::SetEnginesEncoding, &host::SetEnginesKeyboard,
                               &host::SetEnginesHotKey, &host::ToggleEngines};
    {
      CMainPanel panel(owner_.Get(), ui_, switches_, engine);
      // The on-screen keyboard, owned by the main window; its window comes on first request.
      COnScreenKeyboard keyboard([&panel] { return panel.Hwnd(); }, ui_);
      panel.SetKeyboardLink(&keyboard);
      panel.DoModal();
      SetMainWindow(nullptr);
    }
    host::EndHost();
    return false;
  }

private:
  StartupSwitches switches_;
  UiState ui_;
  ui::CWindowHandle owner_;
};

} // namespace
} // namespace nalvi::controller

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  nalvi::controller::CNalviApp app;
  return app.Run();
}
