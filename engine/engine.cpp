#include "engine/engine.h"

#include <string_view>

namespace nalvi::engine {
namespace {

std::string_view NameIn(const ClassNameBuffer &name) {
  std::size_t n = 0;
  while (n < name.size() && name[n] != '\0')
    ++n;
  return {name.data(), n};
}

// Reads the version resource only when a classification rule asks for it.
class ExecutableVersion final : public VersionSource {
public:
  ExecutableVersion(EnginePlatform &platform, const char *path)
      : platform_(platform), path_(path) {}
  int ProductMajorVersion() override { return platform_.ProductMajorVersion(path_); }

private:
  EnginePlatform &platform_;
  const char *path_;
};

} // namespace

void Engine::ProcessAttach(std::uintptr_t module) {
  platform_.DisableThreadNotifications(module);
  process_.module = module;
  process_.onOffMessage = platform_.RegisterMessage(kOnOffMessageName);
  process_.activated = 0;
  process_.processId = platform_.CurrentProcessId();
}

void Engine::ProcessDetach() {
  // The hook goes away with the process that installed it.
  if (shared_.notifyWindow != 0 && process_.loadedHere != 0) {
    UnloadNalviEngine(shared_.notifyWindow);
  }
}

int Engine::LoadNalviEngine(WindowHandle notifyWindow) {
  if (shared_.notifyWindow != 0) {
    if (platform_.WindowExists(shared_.notifyWindow)) return 0;
    // The registered window is gone: its controller died without unloading (the library never
    // detached from it). Its hook is removed (it died with its thread on Windows, but outlives
    // it under Wine) and the load goes on, instead of refusing every later controller.
    if (shared_.hookHandle != 0) platform_.RemoveHook(shared_.hookHandle);
    shared_.hookHandle = 0;
    shared_.notifyWindow = 0;
  }
  // Without a window the loaded state could not be told apart from the unloaded one: a second
  // load would install a second hook and nothing could remove the first.
  if (notifyWindow == 0) return 0;
  const std::uintptr_t hook = platform_.InstallHook(process_.module);
  if (hook == 0) return 0;
  shared_.hookHandle = hook;
  shared_.notifyWindow = notifyWindow;
  process_.loadedHere = 1;
  return 1;
}

int Engine::HostNalviEngine(WindowHandle notifyWindow) {
  if (notifyWindow == 0 || shared_.hookHandle != 0) return 0;
  shared_.notifyWindow = notifyWindow;
  process_.loadedHere = 1;
  return 1;
}

int Engine::UnloadNalviEngine(WindowHandle notifyWindow) {
  if (notifyWindow == 0 || notifyWindow != shared_.notifyWindow) return 0;
  // A host's registration has no global hook to remove.
  const int result = shared_.hookHandle != 0 ? platform_.RemoveHook(shared_.hookHandle) : 1;
  if (result == 0) return 0;
  shared_.notifyWindow = 0;
  shared_.hookHandle = 0;
  // A later load by another process must not be undone when this one ends.
  process_.loadedHere = 0;
  return result;
}

void Engine::ToggleTamil() {
  shared_.tamilOn = shared_.tamilOn != 0 ? 0 : 1;
  Notify();
}

int Engine::SetTamilEncodings(int encoding) {
  SelectEncoding(shared_, encoding);
  return 0;
}

void Engine::SetTamilKeyboard(unsigned int layout) {
  switch (layout) {
  case 1: shared_.keyboard = 1; break;
  case 2:
    shared_.keyboard = 2;
    shared_.oldTypewriter = 0;
    break;
  case 3:
    shared_.keyboard = 2;
    shared_.oldTypewriter = 1;
    break;
  default: shared_.keyboard = 0; break;
  }
}

void Engine::SetHotKey(std::uint8_t withAlt, std::uint8_t virtualKey) {
  shared_.hotKeyWithAlt = withAlt;
  shared_.hotKeyCode = virtualKey;
}

bool Engine::IsHotKey(const HookMessage &message) const {
  const bool withAlt = (shared_.hotKeyWithAlt & 0xFFu) != 0;
  return message.message == (withAlt ? kWmSysKeyDown : kWmKeyDown) &&
         message.wParam == shared_.hotKeyCode;
}

bool Engine::InComboBoxEdit(WindowHandle window) {
  ClassNameBuffer name{};
  platform_.WindowClassName(window, name);
  if (!EqualsNoCase(NameIn(name), "Edit")) return false;
  const WindowHandle parent = platform_.ParentWindow(window);
  if (parent != 0) {
    ClassNameBuffer parentName{};
    platform_.WindowClassName(parent, parentName);
    const std::string_view p = NameIn(parentName);
    if (EqualsNoCase(p, "ComboLBox") || EqualsNoCase(p, "ComboBox")) return true;
  }
  if (process_.appClass.sorvanam != 0) process_.appClass.sorvanamEdit = 1;
  return false;
}

std::intptr_t Engine::KeyboardMessage(int code, HookMessage &message, std::intptr_t next) {
  const bool hotKey = IsHotKey(message);
  const bool toKeys = !hotKey && keys_ != nullptr && process_.activated != 0 && code >= 0 &&
                      code != kHcNoRemove && message.message != kWmSysKeyDown;
  if (!hotKey && !toKeys) return next;
  // A message of another process's window reaches this copy only when the system runs a global
  // hook in the thread that installed it, for a program the library cannot be mapped into (a
  // program of the other bitness): that program's own engine translates it, so it passes on
  // untouched here. Only the process that installed the hook asks; the others skip the call.
  if (process_.loadedHere != 0 && platform_.WindowProcessId(message.window) != process_.processId)
    return next;

  process_.appClass.sorvanamEdit = 0;
  if (InComboBoxEdit(message.window)) return next;

  if (hotKey) {
    // The first press activates the process and always switches Tamil on; later presses
    // toggle. The key itself reaches the application unchanged.
    if (process_.activated == 0) {
      Activate();
      shared_.tamilOn = 1;
    } else {
      shared_.tamilOn = shared_.tamilOn != 0 ? 0 : 1;
    }
    Notify();
    return next;
  }

  // The encoding is read once for the key. While SetTamilEncodings changes it no flag may be
  // set for a moment: the process then keeps the table it has.
  int encoding = process_.tableEncoding.load(std::memory_order_relaxed);
  if (const int selected = SelectedEncoding(shared_); selected >= 0 && selected != encoding) {
    SwitchTable(selected);
    encoding = selected;
  }
  Delivery delivery = DeliveryFor(message, encoding);
  KeyContext context{shared_, process_, platform_, message, delivery, next, encoding};
  return keys_->HandleKey(context);
}

void Engine::Activate() {
  process_.activated = 1;
  ModulePathBuffer path{};
  platform_.ExecutablePath(path);
  path.back() = '\0';
  std::size_t length = 0;
  while (path[length] != '\0')
    ++length;
  ExecutableVersion version(platform_, path.data());
  process_.appClass =
      AppClassOf(ClassifyExecutable(ExecutableName({path.data(), length}), version));
  // No flag set only in the middle of a change of encoding: TSC then, without setting its flag
  // (only SetTamilEncodings writes the flags, so they never end up two at once).
  const int selected = SelectedEncoding(shared_);
  SwitchTable(selected >= 0 ? selected : kEncodingTsc);
}

void Engine::SwitchTable(int encoding) {
  const AppClass &c = process_.appClass;
  UpdateExtendedGlyph(shared_, encoding, c.sorvanam != 0 || c.wordPad != 0);
  process_.tableEncoding.store(static_cast<std::int8_t>(encoding), std::memory_order_relaxed);
}

void Engine::Notify() {
  if (shared_.notifyWindow == 0) return;
  platform_.PostMessageA(shared_.notifyWindow, process_.onOffMessage, shared_.tamilOn != 0 ? 1 : 0,
                         0);
}

} // namespace nalvi::engine
