#include "engine/layouts/layouts.h"

namespace nalvi::engine::layouts {
namespace {

constexpr std::uint32_t kVkLeft = 37;
constexpr std::uint32_t kVkDown = 40;

// lParam bit 30 (the key was down before: a repeat) and bit 31 (a release).
constexpr std::uintptr_t kRepeatOrRelease = 0xC0000000u;

} // namespace

std::intptr_t Layouts::HandleKey(KeyContext &context) {
  HookMessage &m = context.message;
  EngineProcessState &process = context.process;
  const AppClass &app = process.appClass;
  const auto lParam = static_cast<std::uintptr_t>(m.lParam);

  // The engine's own key strokes come back through the message loop: they change nothing.
  if (process.ownKeys.Recognise(m)) return context.nextResult;

  if (m.message == kWmKeyDown) {
    const std::uintptr_t vk = m.wParam;
    if (vk == kVkBack || vk == kVkTab || vk == kVkReturn || (vk >= kVkLeft && vk <= kVkDown)) {
      // The caret moves or text goes away: nothing written before may be combined with. The
      // key-downs the engine posts itself carry lParam 0.
      if (m.lParam != 0) {
        if (app.isSoffice != 0 && (vk == kVkTab || vk == kVkReturn)) {
          // isSoffice's characters are not taken: its Tab and Enter key-downs are the characters.
          ControlCharacter(context, vk == kVkTab ? '\t' : '\r');
        } else {
          Reset(context);
          memory_.afterNavigation = true;
        }
      }
      return context.nextResult;
    }
  }

  std::uintptr_t character = 0;
  if (app.isSoffice != 0) {
    if (m.message != kWmKeyDown) return context.nextResult;
    if (m.wParam == kVkShift || m.wParam == kVkCapital) return context.nextResult;
    if (context.shared.tamilOn == 0 || (lParam & kRepeatOrRelease) != 0 || m.lParam == 0) {
      return context.nextResult;
    }
    std::uint16_t typed = 0;
    if (!context.platform.KeyboardState(process.keyboardState)) return context.nextResult;
    const auto scanCode = static_cast<std::uint32_t>((lParam >> 16) & 0xFFu);
    if (context.platform.ToAscii(static_cast<std::uint32_t>(m.wParam), scanCode,
                                 process.keyboardState, typed) != 1) {
      return context.nextResult;
    }
    character = typed;
  } else {
    if (m.message != kWmChar) return context.nextResult;
    if (context.shared.tamilOn == 0 || (lParam & kRepeatOrRelease) != 0) {
      return context.nextResult;
    }
    if (m.lParam == 0) {
      if (app.powerPoint == 0) return context.nextResult;
      if (echo_.Take(static_cast<std::uint16_t>(m.wParam))) return context.nextResult;
    } else {
      echo_.count = 0;
    }
    character = m.wParam;
  }

  if (character >= 0x80) return context.nextResult; // not a key of any layout
  const std::uintptr_t virtualKey = m.wParam;
  m.wParam = character;
  const char key = static_cast<char>(character);
  if (character < 0x20 || character == 0x7F) {
    ControlCharacter(context, key);
  } else {
    Translate(context, key);
    memory_.afterNavigation = false;
  }
  // In isSoffice the message is a key-down: a key that passes unchanged keeps its virtual key.
  if (app.isSoffice != 0 && m.wParam == character) m.wParam = virtualKey;
  return 1;
}

void Layouts::Reset(KeyContext &context) {
  memory_.Forget();
  memory_.caretPending = false;
  context.process.outputBuffer.tamil99Unicode = {};
  context.process.outputBuffer.tamil99EightBit = {};
  context.process.phoneticState = kPhoneticNone;
  // An Old Typewriter sign key waits for the next letter, not for one after a new line.
  context.shared.pendingPrefix = kSignKeyNone;
}

void Layouts::ControlCharacter(KeyContext &context, char character) {
  // The control characters pass: Backspace, Tab, Enter, Escape and Ctrl with a letter. What
  // was written before may be gone, changed or on another line.
  Reset(context);
  switch (character) {
  case '\t': // a word separator
    memory_.last = Letter::OfKind(Letter::Kind::kSpace);
    memory_.afterNavigation = false;
    break;
  case '\r': // a new line begins a word
    memory_.afterNavigation = false;
    break;
  default: // Backspace, undo, paste, cut: the caret's surroundings are unknown
    memory_.afterNavigation = true;
    break;
  }
}

void Layouts::Translate(KeyContext &context, char key) {
  const EngineSharedState &shared = context.shared;
  const OutputPath path{CodeTableOf(context.encoding), context.encoding == kEncodingUnicode,
                        GlyphRulesOf(context.encoding, shared)};
  Writer writer(context, path, context.process.appClass.powerPoint != 0 ? &echo_ : nullptr);
  switch (shared.keyboard) {
  case 1: Tamil99Key(memory_, writer, key); break;
  case 2: TypewriterKey(memory_, writer, key); break;
  default: PhoneticKey(memory_, writer, key); break;
  }
}

bool Untranslated(Composition &memory, Writer &writer, char key) {
  if (IsAsciiLetter(key)) {
    writer.Swallow();
    return false;
  }
  memory.last = Letter::OfKind(key == ' ' ? Letter::Kind::kSpace : Letter::Kind::kOther);
  return true;
}

} // namespace nalvi::engine::layouts
