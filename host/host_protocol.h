// What passes between a 32-bit controller and the 64-bit host (NalviHost64.exe): the commands
// the controller posts to the host's window, how the host turns them into calls of its 64-bit
// engine, the host's command line, and where the host finds that engine. Platform-free: the
// host and the controllers only move the numbers in and out of window messages.
//
// A command is one posted message to the host's window: wParam the command code, lParam its
// argument. Every command is one of the engine calls a controller makes, plus "quit"; none
// carries a name or a path, so nothing a sender posts can make the host load another library.
// A message that is not a valid command is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nalvi::host {

// The window class and title of the host's hidden window. The title is followed by a space and
// the process id of the controller the host serves, so a controller can tell its own host from
// one of another controller (or one left by a controller that died).
inline constexpr const char *kHostWindowClass = "NalviHost64";
inline constexpr const char *kHostWindowTitle = "NalviHost64";
// The host's executable beside the controllers, and its engine in a subfolder (two libraries of
// one name cannot share a folder).
inline constexpr const char *kHostExecutable = "NalviHost64.exe";
inline constexpr const char *kHostEngine = "x64\\NEngine40.dll";
// The message number of a command (WM_APP + 0x4E); only the host's own window class gets it.
inline constexpr std::uint32_t kHostCommandMessage = 0x8000 + 0x4E;

enum class HostCommandCode : std::uint32_t {
  kLoad = 1,     // LoadNalviEngine: argument the controller's window
  kUnload = 2,   // UnloadNalviEngine: argument the controller's window
  kToggle = 3,   // ToggleTamil
  kEncoding = 4, // SetTamilEncodings: argument the encoding id
  kKeyboard = 5, // SetTamilKeyboard: argument the layout id
  kHotKey = 6,   // SetHotKey: argument (with-Alt flag << 8) | virtual key
  kQuit = 7,     // the controller ends: unhook everything and exit
};

struct HostCommand {
  HostCommandCode code{};
  std::uint32_t window = 0; // kLoad, kUnload (window handles are 32-bit values in both bitnesses)
  std::int32_t value = 0;   // kEncoding, kKeyboard (as the engine's unsigned layout id)
  std::uint8_t withAlt = 0; // kHotKey
  std::uint8_t virtualKey = 0;
  bool operator==(const HostCommand &) const = default;
};

// The two numbers of a posted command.
struct HostMessage {
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  bool operator==(const HostMessage &) const = default;
};

HostMessage EncodeHostCommand(const HostCommand &command);
// The command in a posted message; nothing for an unknown code, a missing window, or an
// argument out of its range. lParam arrives sign- or zero-extended from a 32-bit sender.
std::optional<HostCommand> DecodeHostCommand(std::uint64_t wParam, std::int64_t lParam);

// The 64-bit engine as the host drives it.
class HostEngine {
public:
  virtual ~HostEngine() = default;
  // The host's registration for the controller's window (no global hook).
  virtual int Register(std::uint32_t window) = 0;
  virtual int Unload(std::uint32_t window) = 0;
  virtual void ToggleTamil() = 0;
  virtual void SetTamilEncodings(int encoding) = 0;
  virtual void SetTamilKeyboard(unsigned int layout) = 0;
  virtual void SetHotKey(std::uint8_t withAlt, std::uint8_t virtualKey) = 0;
};

// The host's state between commands: which controller window it serves. The first load binds
// the host to that window; loads for other windows and unloads of other windows are ignored,
// so a stray sender cannot take over or stop the host's controller.
class HostSession {
public:
  explicit HostSession(HostEngine &engine) : engine_(engine) {}

  enum class Next { kContinue, kQuit };
  // Applies one posted message; a message that is not a valid command changes nothing.
  Next Apply(std::uint64_t wParam, std::int64_t lParam);
  Next Apply(const HostCommand &command);

  // While loaded the host follows the focus and hooks the threads of 64-bit programs.
  bool Loaded() const { return window_ != 0; }
  std::uint32_t Window() const { return window_; }

private:
  HostEngine &engine_;
  std::uint32_t window_ = 0;
};

// The host's command line: the program (quoted or not), then the controller's process id in
// decimal. Nothing for anything else (no id, a bad or zero id, more arguments).
std::optional<std::uint32_t> ParseHostCommandLine(std::string_view commandLine);
std::string HostCommandLine(std::string_view hostPath, std::uint32_t controllerProcess);

// The host's window title for a controller, and the controller's process id read back from a
// title (nothing when the title is not a host's).
std::string HostWindowTitle(std::uint32_t controllerProcess);
std::optional<std::uint32_t> ControllerOfHostTitle(std::string_view title);

// The full path of a file beside a program: the folder of `programPath` (up to its last
// backslash) and `name`. Empty when the path has no folder: the host never lets the system
// search for its engine, which would find the 32-bit library of the same name first.
std::wstring BesideProgram(std::wstring_view programPath, std::wstring_view name);
std::string BesideProgram(std::string_view programPath, std::string_view name);

} // namespace nalvi::host

namespace nalvi::host {

// The message a controller shows once when the host is missing or cannot start: 32-bit
// programs still get Tamil, 64-bit programs do not. Language 1 is English, any other Tamil.
std::u16string HostMissingText(int language);

} // namespace nalvi::host

namespace nalvi::host {

// Keeps the on/off states of the controller's own engine and the host's engine together, so
// that one icon and one Tamil button tell the truth for programs of both bitnesses. Each engine
// reports every change of its state (its hot key typed in a program, or a toggle); the link
// hears both through windows of its own and decides here what to do with each report:
//   - a report the link caused itself (it toggled that engine to follow the other) is only
//     counted off;
//   - any other report is a change the user made: it goes on to the controller's window, and
//     the other engine is toggled when its state differs.
// The counting keeps rapid presses right: the last press decides the state of both.
class OnOffSync {
public:
  enum Side { kOwn = 0, kHost = 1 };
  struct Actions {
    bool show = false;        // pass the new state on to the controller's window
    bool toggleOther = false; // toggle the other engine
    bool operator==(const Actions &) const = default;
  };
  Actions Reported(Side side, bool on);

private:
  bool expected_[2] = {true, true}; // both engines start with Tamil on
  int pending_[2] = {0, 0};         // toggles the link caused whose report is still due
};

} // namespace nalvi::host
