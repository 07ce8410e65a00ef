// A small application for the engine's end-to-end tests: a window with a multi-line edit field
// and a combo box with an edit field, both Unicode windows.
//   nalvi_test_target            shows the window until it is closed
//   nalvi_test_target --load     tries LoadNalviEngine itself; exits with its result
#include <windows.h>

#include <cstring>

namespace {

constexpr int kEditId = 100;

// Run under WordPad's name, the target types into a rich-edit field as WordPad does (it erases
// on a Backspace key-down, which is how output is erased for WordPad).
bool RunsAsWordPad() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char *name = std::strrchr(path, '\\');
  return lstrcmpiA(name != nullptr ? name + 1 : path, "WORDPAD.EXE") == 0;
}
constexpr int kComboId = 101;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  case WM_CREATE: {
    const auto instance = reinterpret_cast<LPCREATESTRUCTW>(lparam)->hInstance;
    const bool rich = RunsAsWordPad() && LoadLibraryA("riched20.dll") != nullptr;
    CreateWindowExW(WS_EX_CLIENTEDGE, rich ? L"RichEdit20W" : L"Edit", L"",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 560,
                    150, hwnd, reinterpret_cast<HMENU>(kEditId), instance, nullptr);
    CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 170, 300, 120,
                    hwnd, reinterpret_cast<HMENU>(kComboId), instance, nullptr);
    return 0;
  }
  case WM_DESTROY: PostQuitMessage(0); return 0;
  default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// A second controller's attempt to load the engine: the engine is already loaded by the test
// driver, so this must be refused.
int TryLoad() {
  HMODULE engine = LoadLibraryA("NEngine40.dll");
  if (engine == nullptr) return 100;
  using LoadFn = int (*)(HWND);
  const auto load =
      reinterpret_cast<LoadFn>(reinterpret_cast<void *>(GetProcAddress(engine, "LoadNalviEngine")));
  if (load == nullptr) return 101;
  HWND window = CreateWindowExA(0, "Static", "second controller", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
  const int result = load(window);
  DestroyWindow(window);
  return result;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  if (commandLine != nullptr && std::strstr(commandLine, "--load") != nullptr) return TryLoad();
  WNDCLASSW wc{};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"NalviTestTarget";
  RegisterClassW(&wc);
  HWND main =
      CreateWindowExW(0, wc.lpszClassName, L"Nalvi test target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      40, 40, 600, 320, nullptr, nullptr, instance, nullptr);
  if (main == nullptr) return 1;
  // Synthetic key strokes (the engine's own, for the clipboard classes) go to the focus.
  SetForegroundWindow(main);
  SetFocus(GetDlgItem(main, kEditId));
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
