// Tamil99 (layout 1): the standard Tamil keyboard with automatic pulli. A vowel key gives the
// vowel alone or, right after a consonant, its sign; a consonant typed after the same consonant
// or after its nasal partner puts the pulli on the one before; a caret prefixes a few
// punctuation characters.
#include "engine/layouts/layout.h"

namespace nalvi::engine::layouts {
namespace {

using Kind = Letter::Kind;

struct Tamil99Entry {
  enum Action : std::uint8_t {
    kNone,      // not a key of the layout
    kVowel,     // `vowel` alone, or its sign after a consonant
    kPulli,     // aytham alone, the pulli after a consonant
    kConsonant, // `consonant`
    kShri,      // SHRI, which combines with nothing
    kAytham,    // aytham, whatever came before
    kPass,      // passes as `passes` (punctuation moved to another key)
    kCaret,     // the caret prefix
  };
  char key = 0;
  Action action = kNone;
  Vowel vowel = Vowel::A;
  Consonant consonant = kKa;
  char passes = 0;
};

constexpr Tamil99Entry VowelKey(char key, Vowel v) {
  return {key, Tamil99Entry::kVowel, v};
}
constexpr Tamil99Entry ConsonantKey(char key, Consonant c) {
  return {key, Tamil99Entry::kConsonant, Vowel::A, c};
}
constexpr Tamil99Entry Passes(char key, char c) {
  return {key, Tamil99Entry::kPass, Vowel::A, kKa, c};
}

constexpr Tamil99Entry kKeys[] = {
    // vowels, alone or as the sign of the consonant before
    VowelKey('a', Vowel::A),
    VowelKey('q', Vowel::AA),
    VowelKey('s', Vowel::I),
    VowelKey('w', Vowel::II),
    VowelKey('d', Vowel::U),
    VowelKey('e', Vowel::UU),
    VowelKey('g', Vowel::E),
    VowelKey('t', Vowel::EE),
    VowelKey('r', Vowel::AI),
    VowelKey('c', Vowel::O),
    VowelKey('x', Vowel::OO),
    VowelKey('z', Vowel::AU),
    {'f', Tamil99Entry::kPulli},
    // consonants
    ConsonantKey('h', kKa),
    ConsonantKey('b', kNga),
    ConsonantKey('[', kCa),
    ConsonantKey(']', kNya),
    ConsonantKey('o', kTta),
    ConsonantKey('p', kNna),
    ConsonantKey('l', kTa),
    ConsonantKey(';', kNa),
    ConsonantKey('j', kPa),
    ConsonantKey('k', kMa),
    ConsonantKey('\'', kYa),
    ConsonantKey('m', kRa),
    ConsonantKey('n', kLa),
    ConsonantKey('v', kVa),
    ConsonantKey('/', kLlla),
    ConsonantKey('y', kLla),
    ConsonantKey('u', kRra),
    ConsonantKey('i', kNnna),
    ConsonantKey('Q', kSa),
    ConsonantKey('W', kSsa),
    ConsonantKey('E', kJa),
    ConsonantKey('R', kHa),
    ConsonantKey('T', kKssa),
    // letters that combine with nothing
    {'Y', Tamil99Entry::kShri},
    {'F', Tamil99Entry::kAytham},
    // punctuation the layout moves to other keys
    Passes('K', '"'),
    Passes('L', ':'),
    Passes('M', '/'),
    Passes('O', '['),
    Passes('P', ']'),
    Passes(':', ';'),
    Passes('"', '\''),
    {'^', Tamil99Entry::kCaret},
};
constexpr KeyTable<Tamil99Entry> kTable = MakeKeyTable(kKeys);

// What the caret gives before a key (written in place of the space the caret left).
struct CaretEntry {
  char key = 0;
  std::uint8_t character = 0;
};
constexpr CaretEntry kCaretKeys[] = {
    {'.', 0xB7},                                                    // middle dot
    {'0', '"'},  {'9', '"'}, {'7', '\''}, {'8', '\''}, {'C', 0xA9}, // copyright sign
    {'S', 0xA0},                                                    // no-break space
};
constexpr KeyTable<CaretEntry> kCaretTable = MakeKeyTable(kCaretKeys);

// A consonant followed by this one gets the automatic pulli.
constexpr bool TakesAutomaticPulli(Consonant last, Consonant next) {
  return last == next || (last == kNga && next == kKa) || (last == kNya && next == kCa) ||
         (last == kNna && next == kTta) || (last == kNa && next == kTa) ||
         (last == kMa && next == kPa) || (last == kNnna && next == kRra);
}

} // namespace

void Tamil99Key(Composition &memory, Writer &writer, char key) {
  KeyContext &context = writer.context();
  const bool unicode = writer.path().unicode;
  OutputBuffer::Tamil99Flags &flags = unicode ? context.process.outputBuffer.tamil99Unicode
                                              : context.process.outputBuffer.tamil99EightBit;
  Letter &last = memory.last;
  const Tamil99Entry &k = kTable[key];
  const bool vowelKey = k.action == Tamil99Entry::kVowel || k.action == Tamil99Entry::kPulli;

  // Word wants a backspace after an explicit a.
  if (context.process.appClass.word != 0 && last.explicitA) context.delivery.PostBackspace();

  if (memory.caretPending) {
    memory.caretPending = false;
    if (const std::uint8_t special = kCaretTable[key].character; special != 0) {
      Units bytes;
      bytes.Append(special);
      writer.EmitBytes(1, bytes); // in place of the space the caret left
      last = Letter::OfKind(Kind::kOther);
      flags = {0, 1};
      return;
    }
    if (k.action == Tamil99Entry::kCaret) {
      last = Letter::OfKind(Kind::kOther);
      flags = {0, 1};
      return;
    }
    if (vowelKey) {
      // The sign alone, behind the space.
      const Sign sign = k.action == Tamil99Entry::kPulli ? Sign::Pulli : SignOf(k.vowel);
      if (sign == Sign::None) {
        writer.Swallow();
        return;
      }
      memory.Write(writer, Letter::LoneSign(sign, false));
      flags = {0, 0};
      return;
    }
  }

  switch (k.action) {
  case Tamil99Entry::kCaret:
    memory.caretPending = true;
    writer.PassAs(' ');
    last = Letter::OfKind(Kind::kSpace);
    flags = {1, 1};
    return;

  case Tamil99Entry::kVowel:
  case Tamil99Entry::kPulli:
    if (flags.afterConsonant != 0 && last.IsConsonant(Sign::None)) {
      if (k.action == Tamil99Entry::kVowel && k.vowel == Vowel::A) {
        // The consonant keeps its inherent a; the next consonant gets no pulli.
        last.explicitA = true;
        flags = {0, 1};
        writer.Swallow();
        return;
      }
      memory.Replace(writer,
                     Letter::Of(last.consonant,
                                k.action == Tamil99Entry::kPulli ? Sign::Pulli : SignOf(k.vowel)));
    } else {
      memory.Write(writer, k.action == Tamil99Entry::kPulli ? Letter::OfKind(Kind::kAytham)
                                                            : Letter::OfVowel(k.vowel));
    }
    flags = {0, 0};
    return;

  case Tamil99Entry::kConsonant: {
    const Letter next = Letter::Of(k.consonant);
    if (flags.afterConsonant != 0 && flags.pulliDone == 0 && last.IsConsonant(Sign::None) &&
        !last.explicitA && TakesAutomaticPulli(last.consonant, k.consonant)) {
      writer.Rewrite(last, Letter::Of(last.consonant, Sign::Pulli), next);
      flags = {1, 1};
    } else {
      writer.Write(next);
      flags = {1, 0};
    }
    last = next;
    return;
  }

  case Tamil99Entry::kShri:
  case Tamil99Entry::kAytham:
    memory.Write(writer,
                 Letter::OfKind(k.action == Tamil99Entry::kShri ? Kind::kShri : Kind::kAytham));
    flags = {0, 0};
    return;

  case Tamil99Entry::kPass:
    writer.PassAs(k.passes);
    last = Letter::OfKind(Kind::kOther);
    flags = {0, 1};
    return;

  case Tamil99Entry::kNone: break;
  }

  if (Untranslated(memory, writer, key)) flags = {0, 1};
}

} // namespace nalvi::engine::layouts
