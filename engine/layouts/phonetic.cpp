// Phonetic (layout 0): Tamil by transliteration. A consonant key writes the consonant with
// pulli at once; a vowel key then replaces the pulli by its sign, a short vowel key after its own
// vowel lengthens it, and a few keys change the consonant just written (t h, s h, n g, n j, s r).
#include "engine/layouts/layout.h"

namespace nalvi::engine::layouts {
namespace {

using Kind = Letter::Kind;

// Keys that write a consonant with pulli, and the context they leave for the next key.
struct ConsonantEntry {
  char key = 0;
  bool isConsonant = false;
  Consonant consonant = kKa;
  PhoneticState leaves = kPhoneticNone;
  bool eightBitOnly = false;
};

constexpr ConsonantEntry Writes(char key, Consonant c, PhoneticState leaves = kPhoneticNone) {
  return {key, true, c, leaves};
}

constexpr ConsonantEntry kConsonantKeys[] = {
    Writes('k', kKa),
    Writes('c', kCa, kPhoneticAfterCS),
    Writes('s', kCa, kPhoneticAfterCS),
    Writes('d', kTta, kPhoneticAfterDT),
    Writes('t', kTta, kPhoneticAfterDT),
    Writes('w', kNa),
    Writes('N', kNna),
    Writes('b', kPa),
    Writes('p', kPa),
    Writes('m', kMa),
    Writes('y', kYa),
    Writes('l', kLa),
    Writes('L', kLla),
    Writes('v', kVa),
    Writes('z', kLlla),
    Writes('R', kRra),
    Writes('J', kJa),
    Writes('S', kSa, kPhoneticAfterN),
    Writes('x', kKssa),
    {'Z', true, kSsa, kPhoneticNone, /*eightBitOnly=*/true},
};
constexpr KeyTable<ConsonantEntry> kConsonants = MakeKeyTable(kConsonantKeys);

// Vowel keys: the lower-case keys are the short vowels, which lengthen and combine.
struct VowelEntry {
  char key = 0;
  bool isVowel = false;
  Vowel vowel = Vowel::A;
  bool isShort = false;
};

constexpr VowelEntry kVowelKeys[] = {
    {'a', true, Vowel::A, true},   {'i', true, Vowel::I, true},   {'u', true, Vowel::U, true},
    {'e', true, Vowel::E, true},   {'o', true, Vowel::O, true},   {'A', true, Vowel::AA, false},
    {'I', true, Vowel::II, false}, {'U', true, Vowel::UU, false}, {'E', true, Vowel::EE, false},
    {'O', true, Vowel::OO, false},
};
constexpr KeyTable<VowelEntry> kVowels = MakeKeyTable(kVowelKeys);

constexpr Vowel Lengthened(Vowel v) {
  switch (v) {
  case Vowel::A: return Vowel::AA;
  case Vowel::I: return Vowel::II;
  case Vowel::U: return Vowel::UU;
  case Vowel::E: return Vowel::EE;
  default: return Vowel::OO;
  }
}

// A vowel key: replaces the pulli, lengthens the vowel or sign before, appends a sign, or
// writes the vowel alone.
void PhoneticVowel(Composition &memory, Writer &writer, const VowelEntry &v) {
  KeyContext &context = writer.context();
  Letter &last = memory.last;
  const Vowel vowel = v.vowel;

  if (last.IsConsonant(Sign::Pulli)) {
    Letter replacement = Letter::Of(last.consonant, SignOf(vowel));
    replacement.explicitA = vowel == Vowel::A;
    memory.Replace(writer, replacement);
    return;
  }
  if (v.isShort) {
    const Vowel longer = Lengthened(vowel);
    if (vowel != Vowel::A && last.IsConsonant(SignOf(vowel))) {
      memory.Replace(writer, Letter::Of(last.consonant, SignOf(longer)));
      return;
    }
    if (last.IsVowel(vowel)) {
      memory.Replace(writer, Letter::OfVowel(longer));
      return;
    }
    if (last.IsVowel(Vowel::A) && (vowel == Vowel::I || vowel == Vowel::U)) {
      memory.Replace(writer, Letter::OfVowel(vowel == Vowel::I ? Vowel::AI : Vowel::AU));
      return;
    }
    if (last.IsConsonant(Sign::None) &&
        (vowel == Vowel::A || vowel == Vowel::I || vowel == Vowel::U)) {
      memory.Replace(writer, Letter::Of(last.consonant, vowel == Vowel::A   ? Sign::AA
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
  memory.Write(writer, Letter::OfVowel(vowel));
}

} // namespace

void PhoneticKey(Composition &memory, Writer &writer, char key) {
  KeyContext &context = writer.context();
  const bool unicode = writer.path().unicode;
  std::uint32_t &state = context.process.phoneticState;
  const std::uint32_t before = state;
  state = kPhoneticNone;
  Letter &last = memory.last;

  const bool afterPulli = last.IsConsonant(Sign::Pulli);

  // Keys whose letter depends on the key before.
  switch (key) {
  case 'h':
    if (before == kPhoneticAfterDT && afterPulli && last.consonant == kTta) {
      memory.Replace(writer, Letter::Of(kTa, Sign::Pulli));
    } else if (before == kPhoneticAfterCS && afterPulli && last.consonant == kCa) {
      memory.Replace(writer, Letter::Of(kSsa, Sign::Pulli));
    } else {
      memory.Write(writer, Letter::Of(kHa, Sign::Pulli));
    }
    return;
  case 'n': {
    // NA begins a word; inside one the dental NNNA is far more common. Right after the caret
    // moved the engine cannot tell.
    const bool wordStart =
        last.kind == Kind::kSpace || (last.kind == Kind::kNone && !memory.afterNavigation);
    memory.Write(writer, Letter::Of(wordStart ? kNa : kNnna, Sign::Pulli));
    state = kPhoneticAfterN;
    return;
  }
  case 'g':
    if (before == kPhoneticAfterN && afterPulli) {
      memory.Replace(writer, Letter::Of(kNga, Sign::Pulli));
    } else if (!unicode) {
      writer.Swallow();
    } else {
      last = Letter::OfKind(Kind::kOther); // in UNICODE a lone g passes unchanged
    }
    return;
  case 'j':
    if (before == kPhoneticAfterN && afterPulli) {
      memory.Replace(writer, Letter::Of(kNya, Sign::Pulli));
    } else {
      memory.Write(writer, Letter::Of(kJa, Sign::Pulli));
    }
    return;
  case '-':
    if (before == kPhoneticAfterN && afterPulli && last.consonant == kNnna) {
      memory.Replace(writer, Letter::Of(kNa, Sign::Pulli));
    } else {
      state = before;
      last = Letter::OfKind(Kind::kOther);
    }
    return;
  case 'r':
    if (before == kPhoneticAfterCS && afterPulli && last.consonant == kCa) {
      memory.Replace(writer, Letter::OfKind(Kind::kShri));
    } else {
      memory.Write(writer, Letter::Of(kRa, Sign::Pulli));
    }
    return;
  case 'C': memory.Write(writer, Letter::OfKind(Kind::kShri)); return;
  case 'q': memory.Write(writer, Letter::OfKind(Kind::kAytham)); return;
  case ' ':
  case ',':
  case '.': last = Letter::OfKind(Kind::kSpace); return;
  default: break;
  }

  if (const ConsonantEntry &c = kConsonants[key]; c.isConsonant && (!c.eightBitOnly || !unicode)) {
    memory.Write(writer, Letter::Of(c.consonant, Sign::Pulli));
    if (c.leaves != kPhoneticNone) state = c.leaves;
    return;
  }
  if (const VowelEntry &v = kVowels[key]; v.isVowel) {
    PhoneticVowel(memory, writer, v);
    return;
  }
  // Other punctuation keeps the context.
  if (Untranslated(memory, writer, key)) state = before;
}

} // namespace nalvi::engine::layouts
