// Mevrata.exe: the e-mail composer's application object. Start-up reads the theme and the
// language, makes the UI font and the invisible owner window "MevrataEmail", starts Windows
// Sockets and OpenSSL, and runs the compose dialog modally; the program ends with it.
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/ui/framework.h"
#include "mail/composer/compose_dialog.h"
#include "mail/composer/skin_dialog.h"
#include "mail/transport/net/socket_shim.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <memory>
#include <vector>

namespace nalvi::composer {
namespace {

// The critical sections behind OpenSSL's locking callback (needed by the OpenSSL versions that
// leave locking to the application; later versions lock by themselves and ask for none).
class COpenSslLocks {
public:
  bool Create(int count) {
    if (count < 0) return false;
    try {
      sections_ = std::make_unique<CRITICAL_SECTION[]>(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc &) {
      return false;
    }
    for (int i = 0; i < count; ++i)
      ::InitializeCriticalSection(&sections_[static_cast<std::size_t>(i)]);
    count_ = count;
    return true;
  }
  ~COpenSslLocks() {
    for (int i = 0; i < count_; ++i)
      ::DeleteCriticalSection(&sections_[static_cast<std::size_t>(i)]);
  }
  void Lock(int mode, int n) {
    if (n < 0 || n >= count_) return;
    if (mode & 1) // CRYPTO_LOCK
      ::EnterCriticalSection(&sections_[static_cast<std::size_t>(n)]);
    else
      ::LeaveCriticalSection(&sections_[static_cast<std::size_t>(n)]);
  }

private:
  std::unique_ptr<CRITICAL_SECTION[]> sections_;
  int count_ = 0;
};

COpenSslLocks *g_locks = nullptr;

#if OPENSSL_VERSION_NUMBER < 0x10100000L
void LockingCallback(int mode, int n, const char *, int) {
  if (g_locks != nullptr) g_locks->Lock(mode, n);
}
#endif

class CMevrataApp : public ui::CUiApp {
public:
  ~CMevrataApp() override { ExitInstance(); }

protected:
  bool InitInstance() override {
    ::OleInitialize(nullptr); // the control container
    ReadThemeAndLanguage();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (owner_.Get() == nullptr)
      owner_.Reset(::CreateWindowExW(0, OwnerClass(), L"MevrataEmail", WS_POPUP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr));
    sockets_ = std::make_unique<mail::shim::SocketLibrary>();
    if (!sockets_->ok()) return false;

    SSL_load_error_strings();
    SSL_library_init();
    locks_ = std::make_unique<COpenSslLocks>();
    if (!locks_->Create(CRYPTO_num_locks())) {
      ::MessageBoxW(nullptr, L"Failed to create SSL critical sections required for OpenSSL",
                    L"Mevrata", MB_OK | MB_ICONSTOP);
      return false;
    }
    g_locks = locks_.get();
#if OPENSSL_VERSION_NUMBER < 0x10100000L
    CRYPTO_set_locking_callback(&LockingCallback);
#endif
    {
      CComposeDialog dialog(owner_.Get(), ui_);
      dialog.DoModal();
      SetMainWindow(nullptr);
    }
    return false; // no message loop: the program ends with its dialog
  }

private:
  static const wchar_t *OwnerClass() {
    static const bool ok = ui::RegisterWindowClass(L"MevrataOwner", &::DefWindowProcW);
    return ok ? L"MevrataOwner" : nullptr;
  }

  void ReadThemeAndLanguage() {
    using namespace nalvi::settings;
    CSettingsKey<wchar_t> key;
    if (key.OpenPath(kNalviPath.Get<wchar_t>(), true)) {
      ui_.theme = ReadIntSetting(key, kColor);
      ui_.language = ReadIntSetting(key, kLanguage);
    }
    ui_.faceName = ComposerTextsFor(ui_.language).fontFace;
    ui_.font.Reset(ui::MakeFont(ui_.faceName, 14));
  }

  void ExitInstance() {
    if (!locks_) return;
#if OPENSSL_VERSION_NUMBER < 0x10100000L
    CRYPTO_set_locking_callback(nullptr);
    ERR_free_strings();
    ERR_remove_state(0);
    EVP_cleanup();
    CRYPTO_cleanup_all_ex_data();
#endif
    g_locks = nullptr;
    locks_.reset();
    ::OleUninitialize();
  }

  ComposerUi ui_;
  ui::CWindowHandle owner_;
  std::unique_ptr<mail::shim::SocketLibrary> sockets_;
  std::unique_ptr<COpenSslLocks> locks_;
};

} // namespace
} // namespace nalvi::composer

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  nalvi::composer::CMevrataApp app;
  return app.Run();
}
