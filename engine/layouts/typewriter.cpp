// The typewriter layouts (layout 2; `oldTypewriter` chooses the variant): the Tamil typewriter
// arrangement. Keys give letters, consonants with U or UU, the prefix signs E, EE and AI (typed
// before the consonant), and sign keys: New Typewriter applies a sign key to the letter just
// written, Old Typewriter keeps it in `pendingPrefix` for the letter of the next key.
#include "engine/layouts/layout.h"

namespace nalvi::engine::layouts {
namespace {

using Kind = Letter::Kind;

struct TypewriterEntry {
  enum Action : std::uint8_t {
    kNone,       // not a key of the layout: untranslated
    kLetter,     // writes `letter`
    kPrefix,     // a prefix sign (E, EE, AI) written as typed
    kSignKey,    // a sign key (`signKey`)
    kAASign,     // 'h'
    kUSign,      // percent sign
    kUUSign,     // caret
    kCloseBrace, // closing brace
    kAmpersand,
    kPass, // passes `passes`
    kSwallow,
  };
  char key = 0;
  Action action = kNone;
  Letter letter{};
  Sign sign = Sign::None;
  std::int32_t signKey = kSignKeyNone;
  char passes = 0;
};

constexpr TypewriterEntry Gives(char key, Letter l) {
  TypewriterEntry e;
  e.key = key;
  e.action = TypewriterEntry::kLetter;
  e.letter = l;
  return e;
}
constexpr TypewriterEntry Gives(char key, Consonant c, Sign s = Sign::None) {
  return Gives(key, Letter::Of(c, s));
}
constexpr TypewriterEntry Gives(char key, Vowel v) {
  return Gives(key, Letter::OfVowel(v));
}
constexpr TypewriterEntry Does(char key, TypewriterEntry::Action a) {
  TypewriterEntry e;
  e.key = key;
  e.action = a;
  return e;
}
constexpr TypewriterEntry Prefix(char key, Sign s) {
  TypewriterEntry e = Does(key, TypewriterEntry::kPrefix);
  e.sign = s;
  return e;
}
constexpr TypewriterEntry SignKeyOf(char key, std::int32_t state) {
  TypewriterEntry e = Does(key, TypewriterEntry::kSignKey);
  e.signKey = state;
  return e;
}
constexpr TypewriterEntry Passes(char key, char c) {
  TypewriterEntry e = Does(key, TypewriterEntry::kPass);
  e.passes = c;
  return e;
}
// The typewriter's own KA with UU key: the ampersand turns it into KSSA.
constexpr TypewriterEntry KaUUKey(char key) {
  TypewriterEntry e = Gives(key, kKa, Sign::UU);
  e.letter.fromKeyT = true;
  return e;
}

using A = TypewriterEntry::Action;

constexpr TypewriterEntry kKeys[] = {
    Gives('a', kYa),
    Prefix('b', Sign::E),
    Gives('c', Vowel::U),
    Gives('d', kNnna),
    Gives('e', kNa),
    Gives('f', kKa),
    Gives('g', kPa),
    Does('h', A::kAASign),
    Prefix('i', Sign::AI),
    Gives('j', kTa),
    Gives('k', kMa),
    Gives('l', kTta),
    Gives('m', Vowel::A),
    Prefix('n', Sign::EE),
    Gives('o', kTta, Sign::I),
    SignKeyOf('p', kSignKeyI),
    Gives('q', kNna, Sign::U),
    Gives('r', kCa),
    Gives('s', kLla),
    Gives('t', kVa),
    Gives('u', kRa),
    Gives('v', Vowel::E),
    Gives('w', kRra),
    Gives('x', Vowel::O),
    Gives('y', kLa),
    Gives('z', kNna),
    Does('A', A::kSwallow),
    Gives('B', kKssa),
    Gives('C', Vowel::UU),
    Gives('D', kNnna, Sign::U),
    Gives('E', kNa, Sign::U),
    Gives('F', kKa, Sign::U),
    Gives('G', kLlla, Sign::U),
    Gives('H', kLlla),
    Gives('I', Vowel::AI),
    Gives('J', kTa, Sign::U),
    Gives('K', kMa, Sign::U),
    Gives('L', kTta, Sign::U),
    Gives('M', Vowel::AA),
    Gives('N', kCa, Sign::UU),
    Gives('O', kTta, Sign::II),
    SignKeyOf('P', kSignKeyII),
    Does('Q', A::kSwallow),
    Gives('R', kCa, Sign::U),
    Gives('S', kLla, Sign::U),
    KaUUKey('T'),
    Gives('U', kRa, Sign::U),
    Gives('V', Vowel::EE),
    Gives('W', kRra, Sign::U),
    Gives('X', Vowel::OO),
    Gives('Y', kLa, Sign::U),
    Gives('Z', kSsa),
    Gives('`', Letter::OfKind(Kind::kAytham)),
    Passes('~', '*'),
    Gives('!', kSa),
    Passes('@', '"'),
    Passes('#', '%'),
    Gives('$', kJa),
    Does('%', A::kUSign),
    Does('^', A::kUUSign),
    Does('&', A::kAmpersand),
    Passes('*', '\''),
    Gives('_', Letter::OfKind(Kind::kShri)),
    Passes('-', '/'),
    Gives('\'', kNga),
    Gives('"', kNya),
    Gives(',', Vowel::I),
    Gives('<', Vowel::II),
    Passes('.', ','),
    Passes('>', '?'),
    Passes('/', '.'),
    Passes('?', '-'), // LIPI: the code at position 119 instead
    SignKeyOf(';', kSignKeyPulli),
    SignKeyOf(':', kSignKeyUU),
    SignKeyOf('{', kSignKeyUU),
    SignKeyOf('[', kSignKeyU),
    Gives(']', kHa),
    Does('}', A::kCloseBrace),
    Passes('|', '!'),
};
constexpr KeyTable<TypewriterEntry> kTable = MakeKeyTable(kKeys);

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

// In the 8-bit encodings a sign key after a space writes the sign alone: the I and II signs
// always, the pulli where the encoding has a separate pulli glyph (TAB, TAM).
bool WritesLoneSign(int encoding, std::int32_t signKey) {
  return signKey == kSignKeyI || signKey == kSignKeyII ||
         (signKey == kSignKeyPulli && (encoding == kEncodingTab || encoding == kEncodingTam));
}

// Old Typewriter: the sign typed before applies to this key's letter.
void ApplyPendingSign(Composition &memory, Writer &writer, char key, const TypewriterEntry &k) {
  KeyContext &context = writer.context();
  EngineSharedState &shared = context.shared;
  const std::int32_t pending = shared.pendingPrefix;
  shared.pendingPrefix = kSignKeyNone;
  const Sign sign = SignOfSignKey(pending);
  Letter letter{};
  if (k.action == A::kLetter && k.letter.IsConsonant(Sign::None)) {
    letter = Letter::Of(k.letter.consonant, sign);
  } else if (k.action == A::kLetter && pending == kSignKeyUU && k.letter.IsConsonant(Sign::U)) {
    letter = Letter::Of(k.letter.consonant, Sign::UU);
  } else if (k.action == A::kLetter && k.letter.kind == Kind::kConsonant) {
    letter = k.letter; // a consonant the sign cannot go on: the sign is lost
  } else if (key == ' ' && !writer.path().unicode && WritesLoneSign(context.encoding, pending)) {
    letter = Letter::LoneSign(sign, false);
  }
  if (letter.Written()) {
    if (context.process.appClass.word != 0) context.delivery.PostBackspace();
    memory.Write(writer, letter);
  } else {
    writer.Swallow();
  }
}

} // namespace

void TypewriterKey(Composition &memory, Writer &writer, char key) {
  KeyContext &context = writer.context();
  EngineSharedState &shared = context.shared;
  const bool unicode = writer.path().unicode;
  const TypewriterEntry &k = kTable[key];
  Letter &last = memory.last;

  if (shared.oldTypewriter != 0 && shared.pendingPrefix != kSignKeyNone) {
    ApplyPendingSign(memory, writer, key, k);
    return;
  }

  switch (k.action) {
  case A::kLetter:
    if (last.IsPrefixSign() && k.letter.IsConsonant(Sign::None)) {
      // The consonant goes before the sign typed ahead of it (logical order in UNICODE).
      memory.Replace(writer, Letter::Of(k.letter.consonant, last.sign));
    } else {
      memory.Write(writer, k.letter);
    }
    return;
  case A::kPrefix:
    memory.Write(writer, Letter::LoneSign(k.sign, unicode && !last.IsPrefixSign()));
    return;
  case A::kSignKey: {
    if (shared.oldTypewriter != 0) {
      shared.pendingPrefix = k.signKey;
      writer.Swallow();
      return;
    }
    const Sign sign = SignOfSignKey(k.signKey);
    if (last.IsConsonant(Sign::None) || (k.signKey == kSignKeyUU && last.IsConsonant(Sign::U))) {
      memory.Replace(writer, Letter::Of(last.consonant, sign));
    } else if (last.kind == Kind::kSpace && !unicode &&
               WritesLoneSign(context.encoding, k.signKey)) {
      memory.Write(writer, Letter::LoneSign(sign, false));
    } else {
      writer.Swallow();
    }
    return;
  }
  case A::kAASign:
    if (last.IsConsonant(Sign::None)) {
      memory.Replace(writer, Letter::Of(last.consonant, Sign::AA));
    } else if (last.IsConsonant(Sign::E) || last.IsConsonant(Sign::EE)) {
      memory.Replace(writer, Letter::Of(last.consonant, last.sign == Sign::E ? Sign::O : Sign::OO));
    } else if (last.IsConsonant(Sign::U)) {
      memory.Replace(writer, Letter::Of(last.consonant, Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case A::kUSign:
  case A::kUUSign:
    // For the consonants without U and UU glyphs (in UNICODE: all of them).
    if (last.IsConsonant(Sign::None) && (unicode || last.consonant >= kConsonantsWithUGlyphs)) {
      memory.Replace(writer,
                     Letter::Of(last.consonant, k.action == A::kUSign ? Sign::U : Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case A::kCloseBrace:
    if (last.IsConsonant(Sign::U)) {
      memory.Replace(writer, Letter::Of(last.consonant, Sign::UU));
    } else {
      writer.Swallow();
    }
    return;
  case A::kAmpersand:
    if (last.IsVowel(Vowel::U)) {
      memory.Replace(writer, Letter::Of(kSsa));
    } else if (last.IsConsonant(Sign::UU) && last.consonant == kKa && last.fromKeyT) {
      memory.Replace(writer, Letter::Of(kKssa));
    } else {
      writer.Swallow();
    }
    return;
  case A::kPass:
    if (key == '?' && context.encoding == kEncodingLipi) {
      Units bytes;
      bytes.Append(writer.path().table.at[pos::kSeparatePulli]);
      writer.EmitBytes(0, bytes);
    } else {
      writer.PassAs(k.passes);
    }
    last = Letter::OfKind(Kind::kOther);
    return;
  case A::kSwallow: writer.Swallow(); return;
  case A::kNone: Untranslated(memory, writer, key); return;
  }
}

} // namespace nalvi::engine::layouts
