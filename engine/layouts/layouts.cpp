#include "engine/layouts/layouts.h"

namespace nalvi::engine::layouts {
namespace {

using Kind = Letter::Kind;

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr std::uint32_t kVkLeft = 37;
constexpr std::uint32_t kVkDown = 40;

// lParam bit 30 (the key was down before: a repeat) and bit 31 (a release).
constexpr std::uintptr_t kRepeatOrRelease = 0xC0000000u;

// The vowel sign of a vowel (None for A: the inherent a).
constexpr Sign SignOf(Vowel v) {
  switch (v) {
  case Vowel::A: return Sign::None;
  case Vowel::AA: return Sign::AA;
  case Vowel::I: return Sign::I;
  case Vowel::II: return Sign::II;
  case Vowel::U: return Sign::U;
  case Vowel::UU: return Sign::UU;
  case Vowel::E: return Sign::E;
  case Vowel::EE: return Sign::EE;
  case Vowel::AI: return Sign::AI;
  case Vowel::O: return Sign::O;
  case Vowel::OO: return Sign::OO;
  case Vowel::AU: return Sign::AU;
  }
  return Sign::None;
}

// ---- Tamil99 ---------------------------------------------------------------------------------

// The vowel of a Tamil99 vowel key; false for other keys. 'f' (aytham / pulli) is separate.
constexpr bool Tamil99Vowel(char key, Vowel &vowel) {
  switch (key) {
  case 'a': vowel = Vowel::A; return true;
  case 'q': vowel = Vowel::AA; return true;
  case 's': vowel = Vowel::I; return true;
  case 'w': vowel = Vowel::II; return true;
  case 'd': vowel = Vowel::U; return true;
  case 'e': vowel = Vowel::UU; return true;
  case 'g': vowel = Vowel::E; return true;
  case 't': vowel = Vowel::EE; return true;
  case 'r': vowel = Vowel::AI; return true;
  case 'c': vowel = Vowel::O; return true;
  case 'x': vowel = Vowel::OO; return true;
  case 'z': vowel = Vowel::AU; return true;
  default: return false;
  }
}

constexpr bool Tamil99Consonant(char key, Consonant &consonant) {
  switch (key) {
  case 'h': consonant = kKa; return true;
  case 'b': consonant = kNga; return true;
  case '[': consonant = kCa; return true;
  case ']': consonant = kNya; return true;
  case 'o': consonant = kTta; return true;
  case 'p': consonant = kNna; return true;
  case 'l': consonant = kTa; return true;
  case ';': consonant = kNa; return true;
  case 'j': consonant = kPa; return true;
  case 'k': consonant = kMa; return true;
  case '\'': consonant = kYa; return true;
  case 'm': consonant = kRa; return true;
  case 'n': consonant = kLa; return true;
  case 'v': consonant = kVa; return true;
  case '/': consonant = kLlla; return true;
  case 'y': consonant = kLla; return true;
  case 'u': consonant = kRra; return true;
  case 'i': consonant = kNnna; return true;
  case 'Q': consonant = kSa; return true;
  case 'W': consonant = kSsa; return true;
  case 'E': consonant = kJa; return true;
  case 'R': consonant = kHa; return true;
  case 'T': consonant = kKssa; return true;
  default: return false;
  }
}

// Punctuation that Tamil99 moves to other keys: 0 when the key is not one of them.
constexpr char Tamil99Relocated(char key) {
  switch (key) {
  case 'K': return '"';
  case 'L': return ':';
  case 'M': return '/';
  case 'O': return '[';
  case 'P': return ']';
  case ':': return ';';
  case '"': return '\'';
  default: return 0;
  }
}

// A consonant followed by this one gets the automatic pulli.
constexpr bool TakesAutomaticPulli(Consonant last, Consonant next) {
  return last == next || (last == kNga && next == kKa) || (last == kNya && next == kCa) ||
         (last == kNna && next == kTta) || (last == kNa && next == kTa) ||
         (last == kMa && next == kPa) || (last == kNnna && next == kRra);
}

// The character the Tamil99 caret gives before `key`, 0 when the key has none.
constexpr std::uint8_t CaretCharacter(char key) {
  switch (key) {
  case '.': return 0xB7; // middle dot
  case '0':
  case '9': return '"';
  case '7':
  case '8': return '\'';
  case 'C': return 0xA9; // copyright sign
  case 'S': return 0xA0; // no-break space
  default: return 0;
  }
}

// ---- Typewriter ------------------------------------------------------------------------------

enum class TwAction : std::uint8_t {
  kNone,      // not a key of the layout: untranslated
  kLetter,    // writes `letter`
  kPrefix,    // a prefix sign (E, EE, AI) written as typed
  kSignKey,   // a sign key (`signKey`)
  kAASign,    // 'h'
  kUSign,     // percent sign
  kUUSign,    // caret
  kCloseBrace // closing brace
  ,
  kAmpersand,
  kPass, // passes `pass`
  kSwallow,
};

struct TwKey {
  TwAction action = TwAction::kNone;
  Letter letter{};
  Sign sign = Sign::None;
  std::int32_t signKey = kSignKeyNone;
  char pass = 0;
};

constexpr TwKey TwLetter(Letter l) {
  TwKey k;
  k.action = TwAction::kLetter;
  k.letter = l;
  return k;
}
constexpr TwKey TwConsonant(Consonant c, Sign s = Sign::None) {
  return TwLetter(Letter::Of(c, s));
}
constexpr TwKey TwVowel(Vowel v) {
  return TwLetter(Letter::OfVowel(v));
}
constexpr TwKey TwAct(TwAction a) {
  TwKey k;
  k.action = a;
  return k;
}
constexpr TwKey TwPrefix(Sign s) {
  TwKey k;
  k.action = TwAction::kPrefix;
  k.sign = s;
  return k;
}
constexpr TwKey TwSignKey(std::int32_t state) {
  TwKey k;
  k.action = TwAction::kSignKey;
  k.signKey = state;
  return k;
}
constexpr TwKey TwPass(char c) {
  TwKey k;
  k.action = TwAction::kPass;
  k.pass = c;
  return k;
}

TwKey TypewriterKey(char key) {
  switch (key) {
  case 'a': return TwConsonant(kYa);
  case 'b': return TwPrefix(Sign::E);
  case 'c': return TwVowel(Vowel::U);
  case 'd': return TwConsonant(kNnna);
  case 'e': return TwConsonant(kNa);
  case 'f': return TwConsonant(kKa);
  case 'g': return TwConsonant(kPa);
  case 'h': return TwAct(TwAction::kAASign);
  case 'i': return TwPrefix(Sign::AI);
  case 'j': return TwConsonant(kTa);
  case 'k': return TwConsonant(kMa);
  case 'l': return TwConsonant(kTta);
  case 'm': return TwVowel(Vowel::A);
  case 'n': return TwPrefix(Sign::EE);
  case 'o': return TwConsonant(kTta, Sign::I);
  case 'p': return TwSignKey(kSignKeyI);
  case 'q': return TwConsonant(kNna, Sign::U);
  case 'r': return TwConsonant(kCa);
  case 's': return TwConsonant(kLla);
  case 't': return TwConsonant(kVa);
  case 'u': return TwConsonant(kRa);
  case 'v': return TwVowel(Vowel::E);
  case 'w': return TwConsonant(kRra);
  case 'x': return TwVowel(Vowel::O);
  case 'y': return TwConsonant(kLa);
  case 'z': return TwConsonant(kNna);
  case 'A': return TwAct(TwAction::kSwallow);
  case 'B': return TwConsonant(kKssa);
  case 'C': return TwVowel(Vowel::UU);
  case 'D': return TwConsonant(kNnna, Sign::U);
  case 'E': return TwConsonant(kNa, Sign::U);
  case 'F': return TwConsonant(kKa, Sign::U);
  case 'G': return TwConsonant(kLlla, Sign::U);
  case 'H': return TwConsonant(kLlla);
  case 'I': return TwVowel(Vowel::AI);
  case 'J': return TwConsonant(kTa, Sign::U);
  case 'K': return TwConsonant(kMa, Sign::U);
  case 'L': return TwConsonant(kTta, Sign::U);
  case 'M': return TwVowel(Vowel::AA);
  case 'N': return TwConsonant(kCa, Sign::UU);
  case 'O': return TwConsonant(kTta, Sign::II);
  case 'P': return TwSignKey(kSignKeyII);
  case 'Q': return TwAct(TwAction::kSwallow);
  case 'R': return TwConsonant(kCa, Sign::U);
  case 'S': return TwConsonant(kLla, Sign::U);
  case 'T': {
    TwKey k = TwConsonant(kKa, Sign::UU);
    k.letter.fromKeyT = true;
    return k;
  }
  case 'U': return TwConsonant(kRa, Sign::U);
  case 'V': return TwVowel(Vowel::EE);
  case 'W': return TwConsonant(kRra, Sign::U);
  case 'X': return TwVowel(Vowel::OO);
  case 'Y': return TwConsonant(kLa, Sign::U);
  case 'Z': return TwConsonant(kSsa);
  case '`': return TwLetter(Letter::OfKind(Kind::kAytham));
  case '~': return TwPass('*');
  case '!': return TwConsonant(kSa);
  case '@': return TwPass('"');
  case '#': return TwPass('%');
  case '$': return TwConsonant(kJa);
  case '%': return TwAct(TwAction::kUSign);
  case '^': return TwAct(TwAction::kUUSign);
  case '&': return TwAct(TwAction::kAmpersand);
  case '*': return TwPass('\'');
  case '_': return TwLetter(Letter::OfKind(Kind::kShri));
  case '-': return TwPass('/');
  case '\'': return TwConsonant(kNga);
  case '"': return TwConsonant(kNya);
  case ',': return TwVowel(Vowel::I);
  case '<': return TwVowel(Vowel::II);
  case '.': return TwPass(',');
  case '>': return TwPass('?');
  case '/': return TwPass('.');
  case '?': return TwPass('-');
  case ';': return TwSignKey(kSignKeyPulli);
  case ':':
  case '{': return TwSignKey(kSignKeyUU);
  case '[': return TwSignKey(kSignKeyU);
  case ']': return TwConsonant(kHa);
  case '}': return TwAct(TwAction::kCloseBrace);
  case '|': return TwPass('!');
  default: return TwKey{};
  }
}

constexpr Sign SignOfSignKey(std::int32_t state) {
  switch (state) {
  case kSignKeyPulli: return Sign::Pulli;
  case kSignKeyI: return Sign::I;
  case kSignKeyII: return Sign::II;
  case kSignKeyU: return Sign::U;
  case kSignKeyUU: return Sign::UU;
  default: return Sign::None;
  }
}

// ---- Phonetic --------------------------------------------------------------------------------

constexpr bool PhoneticConsonant(char key, bool unicode, Consonant &consonant) {
  switch (key) {
  case 'k': consonant = kKa; return true;
  case 'c':
  case 's': consonant = kCa; return true;
  case 'd':
  case 't': consonant = kTta; return true;
  case 'w': consonant = kNa; return true;
  case 'N': consonant = kNna; return true;
  case 'b':
  case 'p': consonant = kPa; return true;
  case 'm': consonant = kMa; return true;
  case 'y': consonant = kYa; return true;
  case 'l': consonant = kLa; return true;
  case 'L': consonant = kLla; return true;
  case 'v': consonant = kVa; return true;
  case 'z': consonant = kLlla; return true;
  case 'R': consonant = kRra; return true;
  case 'J': consonant = kJa; return true;
  case 'S': consonant = kSa; return true;
  case 'x': consonant = kKssa; return true;
  case 'Z': consonant = kSsa; return !unicode;
  default: return false;
  }
}

} // namespace

// ---- taking the message ----------------------------------------------------------------------

std::intptr_t Layouts::HandleKey(KeyContext &context) {
  HookMessage &m = context.message;
  EngineProcessState &process = context.process;
  const AppClass &app = process.appClass;
  const auto lParam = static_cast<std::uintptr_t>(m.lParam);

  if (m.message == kWmKeyDown) {
    const std::uintptr_t vk = m.wParam;
    if (vk == kVkBack || vk == kVkTab || vk == kVkReturn || (vk >= kVkLeft && vk <= kVkDown)) {
      // The caret moves or text goes away: nothing written before may be combined with. The
      // engine's own posted backspaces carry lParam 0; Eudora's come back as synthetic key
      // strokes, so there Backspace is no sign of the user's hand.
      if (m.lParam != 0 && !(app.eudora != 0 && vk == kVkBack)) {
        Forget();
        caretPending_ = false;
        afterNavigation_ = true;
        process.outputBuffer.tamil99Unicode = {};
        process.outputBuffer.tamil99EightBit = {};
        process.phoneticState = kPhoneticNone;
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
    // Backspace, Enter and the other control characters pass; what was written before may be
    // gone or on another line.
    Forget();
    caretPending_ = false;
    if (character == '\t') last_ = Letter::OfKind(Kind::kSpace);
    process.outputBuffer.tamil99Unicode.afterConsonant = 0;
    process.outputBuffer.tamil99EightBit.afterConsonant = 0;
    if (character == '\b' || character == '\r') process.lastCode = 0;
  } else {
    Translate(context, key);
  }
  afterNavigation_ = false;
  // In isSoffice the message is a key-down: a key that passes unchanged keeps its virtual key.
  if (app.isSoffice != 0 && m.wParam == character) m.wParam = virtualKey;
  return 1;
}

void Layouts::Translate(KeyContext &context, char key) {
  const EngineSharedState &shared = context.shared;
  const bool unicode = shared.encodingUnicode != 0;
  const OutputPath path{context.process.codeTable, unicode, GlyphRulesOf(shared),
                        shared.keyboard == 2};
  Writer writer(context, path, context.process.appClass.powerPoint != 0 ? &echo_ : nullptr);
  switch (shared.keyboard) {
  case 1: Tamil99(writer, key); break;
  case 2: Typewriter(writer, key); break;
  default: Phonetic(writer, key); break;
  }
}

void Layouts::Untranslated(Writer &writer, char key) {
  if (IsAsciiLetter(key)) {
    writer.Swallow();
    return;
  }
  last_ = Letter::OfKind(key == ' ' ? Kind::kSpace : Kind::kOther);
}

// ---- Tamil99 ---------------------------------------------------------------------------------

void Layouts::Tamil99(Writer &writer, char key) {
  KeyContext &context = writer.context();
  const bool unicode = writer.path().unicode;
  OutputBuffer::Tamil99Flags &flags = unicode ? context.process.outputBuffer.tamil99Unicode
                                              : context.process.outputBuffer.tamil99EightBit;

  // Word wants a backspace after an explicit a.
  if (context.process.appClass.word != 0 && last_.explicitA) context.delivery.PostBackspace();

  Vowel vowel = Vowel::A;
  const bool isVowel = Tamil99Vowel(key, vowel);
  if (caretPending_) {
    caretPending_ = false;
    if (const std::uint8_t special = CaretCharacter(key); special != 0) {
      Units bytes;
      bytes.Append(special);
      writer.EmitBytes(1, bytes); // in place of the space the caret left
      last_ = Letter::OfKind(Kind::kOther);
      flags = {0, 1};
      return;
    }
    if (key == '^') {
      last_ = Letter::OfKind(Kind::kOther);
      flags = {0, 1};
      return;
    }
    if (isVowel || key == 'f') {
      // The sign alone, behind the space.
      const Sign sign = key == 'f' ? Sign::Pulli : SignOf(vowel);
      if (sign == Sign::None) {
        writer.Swallow();
        return;
      }
      last_ = Letter::LoneSign(sign, false);
      writer.Write(last_);
      flags = {0, 0};
      return;
    }
  }

  if (key == '^') {
    caretPending_ = true;
    writer.PassAs(' ');
    last_ = Letter::OfKind(Kind::kSpace);
    context.process.lastCode = ' ';
    flags = {1, 1};
    return;
  }

  if (isVowel || key == 'f') {
    if (flags.afterConsonant != 0 && last_.IsConsonant(Sign::None)) {
      if (key == 'a') {
        // The consonant keeps its inherent a; the next consonant gets no pulli.
        last_.explicitA = true;
        flags = {0, 1};
        context.process.lastCode = 0xFF;
        writer.Swallow();
        return;
      }
      const Letter signed_ = Letter::Of(last_.consonant, key == 'f' ? Sign::Pulli : SignOf(vowel));
      writer.Rewrite(last_, signed_);
      last_ = signed_;
    } else {
      last_ = key == 'f' ? Letter::OfKind(Kind::kAytham) : Letter::OfVowel(vowel);
      writer.Write(last_);
    }
    flags = {0, 0};
    return;
  }

  if (Consonant consonant = kKa; Tamil99Consonant(key, consonant)) {
    const Letter next = Letter::Of(consonant);
    if (flags.afterConsonant != 0 && flags.pulliDone == 0 && last_.IsConsonant(Sign::None) &&
        !last_.explicitA && TakesAutomaticPulli(last_.consonant, consonant)) {
      writer.Rewrite(last_, Letter::Of(last_.consonant, Sign::Pulli), next);
      flags = {1, 1};
    } else {
      writer.Write(next);
      flags = {1, 0};
    }
    last_ = next;
    return;
  }

  if (key == 'Y' || key == 'F') {
    last_ = Letter::OfKind(key == 'Y' ? Kind::kShri : Kind::kAytham);
    writer.Write(last_);
    flags = {0, 0};
    return;
  }

  if (const char moved = Tamil99Relocated(key); moved != 0) {
    writer.PassAs(moved);
    last_ = Letter::OfKind(Kind::kOther);
    flags = {0, 1};
    return;
  }

  if (IsAsciiLetter(key)) {
    writer.Swallow();
    return;
  }
  Untranslated(writer, key);
  flags = {0, 1};
  if (unicode && key == ' ') context.process.lastCode = 0;
}

// ---- Typewriter ------------------------------------------------------------------------------

void Layouts::Typewriter(Writer &writer, char key) {
  KeyContext &context = writer.context();
  EngineSharedState &shared = context.shared;
  const bool unicode = writer.path().unicode;
  const TwKey k = TypewriterKey(key);

  if (shared.oldTypewriter != 0 && shared.pendingPrefix != kSignKeyNone) {
    // The sign typed before applies to this key's letter.
    const std::int32_t pending = shared.pendingPrefix;
    shared.activePrefix = static_cast<std::uint32_t>(pending);
    shared.pendingPrefix = kSignKeyNone;
    const Sign sign = SignOfSignKey(pending);
    Letter letter{};
    if (k.action == TwAction::kLetter && k.letter.IsConsonant(Sign::None)) {
      letter = Letter::Of(k.letter.consonant, sign);
    } else if (k.action == TwAction::kLetter && pending == kSignKeyUU &&
               k.letter.IsConsonant(Sign::U)) {
      letter = Letter::Of(k.letter.consonant, Sign::UU);
    } else if (k.action == TwAction::kLetter && k.letter.kind == Kind::kConsonant) {
      letter = k.letter; // a consonant the sign cannot go on: the sign is lost
    } else if (key == ' ' && !unicode &&
               (pending == kSignKeyI || pending == kSignKeyII ||
                (pending == kSignKeyPulli &&
                 (shared.encodingTab != 0 || shared.encodingTam != 0)))) {
      letter = Letter::LoneSign(sign, false);
    }
    if (letter.Written()) {
      if (context.process.appClass.word != 0) context.delivery.PostBackspace();
      writer.Write(letter);
      last_ = letter;
    } else {
      writer.Swallow();
    }
    shared.activePrefix = kSignKeyNone;
    return;
  }

  auto replaceLast = [&](const Letter &replacement) {
    writer.Rewrite(last_, replacement);
    last_ = replacement;
  };

  switch (k.action) {
  case TwAction::kLetter:
    if (last_.IsPrefixSign() && k.letter.IsConsonant(Sign::None)) {
      // The consonant goes before the sign typed ahead of it (logical order in UNICODE).
      replaceLast(Letter::Of(k.letter.consonant, last_.sign));
    } else {
      last_ = k.letter;
      writer.Write(last_);
    }
    return;
  case TwAction::kPrefix:
    last_ = Letter::LoneSign(k.sign, unicode && !last_.IsPrefixSign());
    writer.Write(last_);
    return;
  case TwAction::kSignKey: {
    if (shared.oldTypewriter != 0) {
      shared.pendingPrefix = k.signKey;
      writer.Swallow();
      return;
    }
    const Sign sign = SignOfSignKey(k.signKey);
    if (last_.IsConsonant(Sign::None) || (k.signKey == kSignKeyUU && last_.IsConsonant(Sign::U))) {
      replaceLast(Letter::Of(last_.consonant, sign));
    } else if (last_.kind == Kind::kSpace && !unicode &&
               (k.signKey == kSignKeyI || k.signKey == kSignKeyII ||
                (k.signKey == kSignKeyPulli &&
                 (shared.encodingTab != 0 || shared.encodingTam != 0)))) {
      last_ = Letter::LoneSign(sign, false);
      writer.Write(last_);
    } else {
      writer.Swallow();
    }
    return;
  }
  case TwAction::kAASign:
    if (last_.IsConsonant(Sign::None)) {
      replaceLast(Letter::Of(last_.consonant, Sign::AA));
    } else if (last_.IsConsonant(Sign::E) || last_.IsConsonant(Sign::EE)) {
      replaceLast(Letter::Of(last_.consonant, last_.sign == Sign::E ? Sign::O : Sign::OO));
    } else if (last_.IsConsonant(Sign::U)) {
      replaceLast(Letter::Of(last_.consonant, Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case TwAction::kUSign:
  case TwAction::kUUSign:
    // For the consonants without U and UU glyphs (in UNICODE: all of them).
    if (last_.IsConsonant(Sign::None) && (unicode || last_.consonant >= kConsonantsWithUGlyphs)) {
      replaceLast(Letter::Of(last_.consonant, k.action == TwAction::kUSign ? Sign::U : Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case TwAction::kCloseBrace:
    if (last_.IsConsonant(Sign::U)) {
      replaceLast(Letter::Of(last_.consonant, Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case TwAction::kAmpersand:
    if (last_.IsVowel(Vowel::U)) {
      replaceLast(Letter::Of(kSsa));
    } else if (last_.IsConsonant(Sign::UU) && last_.consonant == kKa && last_.fromKeyT) {
      replaceLast(Letter::Of(kKssa));
    } else {
      writer.Swallow();
    }
    return;
  case TwAction::kPass:
    if (key == '?' && !unicode && shared.encodingLipi != 0) {
      Units bytes;
      bytes.Append(context.process.codeTable.at[pos::kSeparatePulli]);
      writer.EmitBytes(0, bytes);
    } else {
      writer.PassAs(k.pass);
    }
    last_ = Letter::OfKind(Kind::kOther);
    return;
  case TwAction::kSwallow: writer.Swallow(); return;
  case TwAction::kNone: Untranslated(writer, key); return;
  }
}

// ---- Phonetic --------------------------------------------------------------------------------

void Layouts::Phonetic(Writer &writer, char key) {
  KeyContext &context = writer.context();
  const bool unicode = writer.path().unicode;
  std::uint32_t &state = context.process.phoneticState;
  const std::uint32_t before = state;
  state = kPhoneticNone;

  auto replaceLast = [&](const Letter &replacement) {
    writer.Rewrite(last_, replacement);
    last_ = replacement;
  };
  auto write = [&](const Letter &letter) {
    last_ = letter;
    writer.Write(letter);
  };
  const bool afterPulli = last_.IsConsonant(Sign::Pulli);

  switch (key) {
  case 'h':
    if (before == kPhoneticAfterDT && afterPulli && last_.consonant == kTta) {
      replaceLast(Letter::Of(kTa, Sign::Pulli));
    } else if (before == kPhoneticAfterCS && afterPulli && last_.consonant == kCa) {
      replaceLast(Letter::Of(kSsa, Sign::Pulli));
    } else {
      write(Letter::Of(kHa, Sign::Pulli));
    }
    return;
  case 'n': {
    // NA begins a word; inside one the dental NNNA is far more common. Right after the caret
    // moved the engine cannot tell.
    const bool wordStart =
        last_.kind == Kind::kSpace || (last_.kind == Kind::kNone && !afterNavigation_);
    write(Letter::Of(wordStart ? kNa : kNnna, Sign::Pulli));
    state = kPhoneticAfterN;
    return;
  }
  case 'g':
    if (before == kPhoneticAfterN && afterPulli) {
      replaceLast(Letter::Of(kNga, Sign::Pulli));
    } else if (!unicode) {
      writer.Swallow();
    } else {
      last_ = Letter::OfKind(Kind::kOther); // in UNICODE a lone g passes unchanged
    }
    return;
  case 'j':
    if (before == kPhoneticAfterN && afterPulli) {
      replaceLast(Letter::Of(kNya, Sign::Pulli));
    } else {
      write(Letter::Of(kJa, Sign::Pulli));
    }
    return;
  case '-':
    if (before == kPhoneticAfterN && afterPulli && last_.consonant == kNnna) {
      replaceLast(Letter::Of(kNa, Sign::Pulli));
    } else {
      state = before;
      last_ = Letter::OfKind(Kind::kOther);
    }
    return;
  case 'r':
    if (before == kPhoneticAfterCS && afterPulli && last_.consonant == kCa) {
      replaceLast(Letter::OfKind(Kind::kShri));
    } else {
      write(Letter::Of(kRa, Sign::Pulli));
    }
    return;
  case 'C':
    write(Letter::OfKind(Kind::kShri));
    context.process.lastCode = 0;
    return;
  case 'q': write(Letter::OfKind(Kind::kAytham)); return;
  case ' ':
  case ',':
  case '.':
    last_ = Letter::OfKind(Kind::kSpace);
    context.process.lastCode = ' ';
    return;
  default: break;
  }

  if (Consonant consonant = kKa; PhoneticConsonant(key, unicode, consonant)) {
    write(Letter::Of(consonant, Sign::Pulli));
    if (key == 'c' || key == 's') state = kPhoneticAfterCS;
    if (key == 'd' || key == 't') state = kPhoneticAfterDT;
    if (key == 'S') state = kPhoneticAfterN;
    return;
  }

  // Vowels: a short vowel key after its own vowel or sign lengthens it; a, i and u after a
  // consonant with its inherent a append AA, AI and AU.
  Vowel vowel = Vowel::A;
  bool isShort = true;
  switch (key) {
  case 'a': vowel = Vowel::A; break;
  case 'i': vowel = Vowel::I; break;
  case 'u': vowel = Vowel::U; break;
  case 'e': vowel = Vowel::E; break;
  case 'o': vowel = Vowel::O; break;
  case 'A': vowel = Vowel::AA, isShort = false; break;
  case 'I': vowel = Vowel::II, isShort = false; break;
  case 'U': vowel = Vowel::UU, isShort = false; break;
  case 'E': vowel = Vowel::EE, isShort = false; break;
  case 'O': vowel = Vowel::OO, isShort = false; break;
  default:
    if (IsAsciiLetter(key)) {
      writer.Swallow();
    } else {
      state = before; // other punctuation keeps the context
      last_ = Letter::OfKind(Kind::kOther);
    }
    return;
  }

  if (afterPulli) {
    Letter replacement = Letter::Of(last_.consonant, SignOf(vowel));
    replacement.explicitA = vowel == Vowel::A;
    replaceLast(replacement);
    if (vowel == Vowel::A) context.process.lastCode = 0xFF;
    return;
  }
  if (isShort) {
    const Vowel longer = vowel == Vowel::A   ? Vowel::AA
                         : vowel == Vowel::I ? Vowel::II
                         : vowel == Vowel::U ? Vowel::UU
                         : vowel == Vowel::E ? Vowel::EE
                                             : Vowel::OO;
    if (vowel != Vowel::A && last_.IsConsonant(SignOf(vowel))) {
      replaceLast(Letter::Of(last_.consonant, SignOf(longer)));
      return;
    }
    if (last_.IsVowel(vowel)) {
      replaceLast(Letter::OfVowel(longer));
      return;
    }
    if (last_.IsVowel(Vowel::A) && (vowel == Vowel::I || vowel == Vowel::U)) {
      replaceLast(Letter::OfVowel(vowel == Vowel::I ? Vowel::AI : Vowel::AU));
      return;
    }
    if (last_.IsConsonant(Sign::None) &&
        (vowel == Vowel::A || vowel == Vowel::I || vowel == Vowel::U)) {
      replaceLast(Letter::Of(last_.consonant, vowel == Vowel::A   ? Sign::AA
                                              : vowel == Vowel::I ? Sign::AI
                                                                  : Sign::AU));
      return;
    }
  }
  if (context.process.appClass.word != 0 &&
      (vowel == Vowel::E || vowel == Vowel::EE || vowel == Vowel::O || vowel == Vowel::OO)) {
    // Word needs a space written ahead of these independent vowels.
    Units space;
    space.Append(' ');
    writer.EmitBytes(0, space);
  }
  write(Letter::OfVowel(vowel));
}

} // namespace nalvi::engine::layouts
