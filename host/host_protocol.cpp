/*
 * Encodes and decodes the commands a controller posts to the 64-bit host as a message's wParam and
 * lParam, and applies decoded commands to the host's engine through HostSession. Decoding accepts
 * a 32-bit value whether the sender sign- or zero-extended it, and it drops any message whose code
 * or payload is out of range. Helpers build and parse the host's command line and window title,
 * both of which carry the controller's process id. OnOffSync pairs the two engines' on/off
 * reports.
 */
#include "host/host_protocol.h"

#include "common/ui/text.h"

#include <charconv>
#include <limits>

namespace nalvi::host {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// A 32-bit value as a 32-bit sender posts it: sign-extended or zero-extended.
std::optional<std::uint32_t> ThirtyTwoBits(std::int64_t value) {
  // Accepts -2147483648 through 4294967295; -1 and 4294967295 both become 0xFFFFFFFF, while
  // 4294967296 is refused.
  if (value < kInt32Min || value > kUint32Max) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> Decimal(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits with no sign or blank: "123x" stops early, and a value above
  // 4294967295 overflows; both give nullopt.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

template <typename String, typename View> String Beside(View programPath, View name) {
  const auto cut = programPath.rfind('\\');
  // Only a backslash ends the folder: C:\A\b.exe with c.dll gives C:\A\c.dll, while a path without
  // a backslash or an empty name gives an empty result.
  if (cut == View::npos || name.empty()) return {};
  String out(programPath.substr(0, cut + 1));
  out.append(name);
  return out;
}

} // namespace

HostMessage EncodeHostCommand(const HostCommand &command) {
  HostMessage m{static_cast<std::uint64_t>(command.code), 0};
  switch (command.code) {
  case HostCommandCode::kLoad:
  case HostCommandCode::kUnload: m.lParam = command.window; break;
  case HostCommandCode::kEncoding:
  case HostCommandCode::kKeyboard: m.lParam = command.value; break;
  // The high byte carries withAlt and the low byte the key: withAlt 1 with key 0x4B gives 0x014B.
  case HostCommandCode::kHotKey: m.lParam = (command.withAlt << 8) | command.virtualKey; break;
  case HostCommandCode::kToggle:
  case HostCommandCode::kQuit: break;
  }
  return m;
}

std::optional<HostCommand> DecodeHostCommand(std::uint64_t wParam, std::int64_t lParam) {
  if (wParam < static_cast<std::uint64_t>(HostCommandCode::kLoad) ||
      wParam > static_cast<std::uint64_t>(HostCommandCode::kQuit)) {
    return std::nullopt;
  }
  HostCommand c;
  c.code = static_cast<HostCommandCode>(wParam);
  switch (c.code) {
  case HostCommandCode::kLoad:
  case HostCommandCode::kUnload: {
    const auto window = ThirtyTwoBits(lParam);
    if (!window || *window == 0) return std::nullopt;
    c.window = *window;
    return c;
  }
  case HostCommandCode::kEncoding:
  case HostCommandCode::kKeyboard: {
    const auto value = ThirtyTwoBits(lParam);
    if (!value) return std::nullopt;
    // Reinterpreting restores negative values: an lParam of -5 and one of 4294967291 both decode
    // to -5.
    c.value = static_cast<std::int32_t>(*value);
    return c;
  }
  case HostCommandCode::kHotKey:
    // This reverses the encoding: 0x014B gives withAlt 1 and key 0x4B; anything above 0xFFFF is
    // refused.
    if (lParam < 0 || lParam > 0xFFFF) return std::nullopt;
    c.withAlt = static_cast<std::uint8_t>(lParam >> 8);
    c.virtualKey = static_cast<std::uint8_t>(lParam & 0xFF);
    return c;
  case HostCommandCode::kToggle:
  case HostCommandCode::kQuit:
    // These commands carry no payload, so a nonzero lParam marks the message as malformed.
    if (lParam != 0) return std::nullopt;
    return c;
  }
  return std::nullopt;
}

HostSession::Next HostSession::Apply(std::uint64_t wParam, std::int64_t lParam) {
  const auto command = DecodeHostCommand(wParam, lParam);
  // A malformed message is ignored and the host keeps running.
  if (!command) return Next::kContinue;
  return Apply(*command);
}

HostSession::Next HostSession::Apply(const HostCommand &command) {
  switch (command.code) {
  case HostCommandCode::kLoad:
    // Only one window is served at a time: a load while a window is registered is ignored, and a
    // window is kept only when Register returns nonzero.
    if (window_ == 0 && engine_.Register(command.window) != 0) window_ = command.window;
    break;
  case HostCommandCode::kUnload:
    // An unload for a window other than the registered one is ignored; clearing window_ lets the
    // next load register.
    if (window_ != 0 && command.window == window_) {
      engine_.Unload(window_);
      window_ = 0;
    }
    break;
  case HostCommandCode::kToggle: engine_.ToggleTamil(); break;
  case HostCommandCode::kEncoding: engine_.SetTamilEncodings(command.value); break;
  case HostCommandCode::kKeyboard:
    engine_.SetTamilKeyboard(static_cast<unsigned int>(command.value));
    break;
  case HostCommandCode::kHotKey: engine_.SetHotKey(command.withAlt, command.virtualKey); break;
  // Quit leaves the engine as it is and only tells the caller to stop.
  case HostCommandCode::kQuit: return Next::kQuit;
  }
  return Next::kContinue;
}

std::optional<std::uint32_t> ParseHostCommandLine(std::string_view commandLine) {
  std::string_view rest = ui::TrimBlanks(commandLine);
  if (rest.empty()) return std::nullopt;
  // Skips the program path, whether quoted or the first blank-free token, then reads the
  // controller id. "C:\A B\h.exe" 1234 gives 1234; an unquoted path with nothing after it, extra
  // text, or id 0 gives nullopt.
  if (rest.front() == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(close + 1);
  } else {
    const auto space = rest.find_first_of(" \t");
    if (space == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(space);
  }
  const auto id = Decimal(ui::TrimBlanks(rest));
  if (!id || *id == 0) return std::nullopt;
  return id;
}

std::string HostCommandLine(std::string_view hostPath, std::uint32_t controllerProcess) {
  std::string out = "\"";
  out.append(hostPath).append("\" ").append(std::to_string(controllerProcess));
  return out;
}

std::string HostWindowTitle(std::uint32_t controllerProcess) {
  return std::string(kHostWindowTitle) + " " + std::to_string(controllerProcess);
}

std::optional<std::uint32_t> ControllerOfHostTitle(std::string_view title) {
  const std::string_view prefix = kHostWindowTitle;
  // The title needs the prefix, one space and at least one more character, and the id must be a
  // nonzero decimal.
  if (title.size() <= prefix.size() + 1 || title.substr(0, prefix.size()) != prefix ||
      title[prefix.size()] != ' ') {
    return std::nullopt;
  }
  const auto id = Decimal(title.substr(prefix.size() + 1));
  if (!id || *id == 0) return std::nullopt;
  return id;
}

std::wstring BesideProgram(std::wstring_view programPath, std::wstring_view name) {
  return Beside<std::wstring>(programPath, name);
}

std::string BesideProgram(std::string_view programPath, std::string_view name) {
  return Beside<std::string>(programPath, name);
}

} // namespace nalvi::host

namespace nalvi::host {

std::u16string HostMissingText(int language) {
  // Language 1 gets English; every other value gets Tamil.
  if (language == 1) {
    return u"NalviHost64.exe could not be started, so 64-bit programs will not receive Tamil. "
           u"32-bit programs still do. Reinstall Nalvi to repair this.";
  }
  return u"NalviHost64.exe தொடங்கவில்லை. அதனால் 64-பிட் நிரல்களில் தமிழ் தட்டச்சு இயங்காது; "
         u"32-பிட் நிரல்களில் தொடர்ந்து இயங்கும். சரிசெய்ய நல்வியை மீண்டும் நிறுவுக.";
}

} // namespace nalvi::host

namespace nalvi::host {

OnOffSync::Actions OnOffSync::Reported(Side side, bool on) {
  const int self = side;
  // Relies on the two sides being 0 and 1.
  const int other = 1 - self;
  // A pending count marks reports expected as the echo of a toggle this object requested; those
  // reports are consumed without action.
  if (pending_[self] > 0) {
    --pending_[self];
    return {};
  }
  expected_[self] = on;
  Actions actions;
  actions.show = true;
  // Starting with both sides expected off: own reports on, so host becomes expected on,
  // pending_[host] becomes 1, and toggleOther asks for the host to be toggled. The host's later
  // report of on then meets the pending count and is swallowed, so the change is shown once.
  if (expected_[other] != on) {
    expected_[other] = on;
    ++pending_[other];
    actions.toggleOther = true;
  }
  return actions;
}

} // namespace nalvi::host
