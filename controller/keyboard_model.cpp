/*
 * Models the on-screen keyboard and its key labels. kKeys is one flat list in which Row records
 * start each row and Gap records take up space; ForEachKeyRect turns the list into rectangles that
 * HitTest, KeysExtent and KeyUnder search. LabelOf chooses a key's label from the modifier state,
 * whether Tamil is on, and the layout. Special keys get F-names, digraph tops, icons or short
 * names. Character keys show their shifted character or the layout's Tamil key top, encoded to
 * TSCII. SpecialVirtualKey and DigraphLetters tell what pressing a special key should send.
 */
#include "controller/keyboard_model.h"

#include <cstdio>

#include "engine/engine_state.h"
#include "engine/tamil_text.h"

namespace nalvi::controller {
namespace {

// A row marker carries no character and kSpecialNone, with the row number in the third field.
constexpr KeyRecord Row(int n) {
  return {0, kSpecialNone, n};
}
constexpr KeyRecord Gap(int w) {
  return {0, kSpecialGap, w};
}
// Special keys keep their code in the upper field and 0 in lower; LabelOf and the other helpers
// read key.upper for it.
constexpr KeyRecord Special(std::uint8_t code, int w) {
  return {0, code, w};
}
// A character key with its unshifted and shifted characters and a default width of 12.
constexpr KeyRecord Char(char lower, char upper, int w = 12) {
  return {static_cast<std::uint8_t>(lower), static_cast<std::uint8_t>(upper), w};
}

// clang-format off
constexpr KeyRecord kKeys[] = {
  Row(0), Gap(383), // the title band
  Row(1), Special(kSpecialEscape, 20), Gap(6),
    Special(112, 13), Special(113, 13), Special(114, 13), Special(115, 13), Special(116, 13),
    Special(117, 13), Special(118, 13), Special(119, 13), Special(120, 13), Special(121, 13),
    Special(122, 13), Special(123, 13), Gap(3),
    Special(kSpecialDigraph1, 18), Special(kSpecialDigraph2, 18), Special(kSpecialDigraph3, 18),
  Row(2), Char('`', '~'), Char('1', '!'), Char('2', '@'), Char('3', '#'), Char('4', '$'),
    Char('5', '%'), Char('6', '^'), Char('7', '&'), Char('8', '*'), Char('9', '('),
    Char('0', ')'), Char('-', '_'), Char('=', '+'), Special(kSpecialBackspace, 24), Gap(3),
    Special(kSpecialInsert, 18), Special(kSpecialHome, 18), Special(kSpecialPageUp, 18), Gap(3),
  Row(3), Special(kSpecialTab, 21), Char('q', 'Q'), Char('w', 'W'), Char('e', 'E'),
    Char('r', 'R'), Char('t', 'T'), Char('y', 'Y'), Char('u', 'U'), Char('i', 'I'),
    Char('o', 'O'), Char('p', 'P'), Char('[', '{'), Char(']', '}'), Char('\\', '|', 15), Gap(3),
    Special(kSpecialDelete, 18), Special(kSpecialEnd, 18), Special(kSpecialPageDown, 18), Gap(3),
  Row(4), Special(kSpecialCapsLock, 18), Char('a', 'A'), Char('s', 'S'), Char('d', 'D'),
    Char('f', 'F'), Char('g', 'G'), Char('h', 'H'), Char('j', 'J'), Char('k', 'K'),
    Char('l', 'L'), Char(';', ':'), Char('\'', '"'), Special(kSpecialEnter, 30), Gap(45),
  Row(5), Special(kSpecialShift, 30), Char('z', 'Z'), Char('x', 'X'), Char('c', 'C'),
    Char('v', 'V'), Char('b', 'B'), Char('n', 'N'), Char('m', 'M'), Char(',', '<'),
    Char('.', '>'), Char('/', '?'), Special(kSpecialShift, 30), Gap(23),
    Special(kSpecialUp, 15), Gap(15),
  Row(6), Special(kSpecialCtrl, 18), Special(kSpecialWindows, 14), Special(kSpecialAlt, 16),
    Char(' ', ' ', 84), Special(kSpecialAlt, 16), Special(kSpecialWindows, 14),
    Special(kSpecialCtrl, 18), Gap(8), Special(kSpecialLeft, 15), Special(kSpecialDown, 15),
    Special(kSpecialRight, 15), Gap(3),
};

// Key tops with Tamil on, written as Unicode text and drawn through the TSCII encoder.
struct KeyTop {
  // The character after Shift and Caps Lock are applied, the same value LabelOf looks up.
  char key;
  // Unicode text, encoded to TSCII only when a label is built.
  std::u16string_view text;
};

// The Phonetic layout has key tops only for letters; LabelOf gives it an empty table for other
// keys, so they show their own characters.
constexpr KeyTop kPhoneticLetters[] = {
  {'A', u"\u0B86"}, {'C', u"\u0BB8\u0BCD\u0BB0\u0BC0"}, {'E', u"\u0B8F"}, {'I', u"\u0B88"},
  {'L', u"\u0BB3\u0BCD"}, {'N', u"\u0BA3\u0BCD"}, {'O', u"\u0B93"}, {'R', u"\u0BB1\u0BCD"},
  {'S', u"\u0BB8\u0BCD"}, {'U', u"\u0B8A"}, {'a', u"\u0B85"}, {'b', u"\u0BAA\u0BCD"},
  {'c', u"\u0B9A\u0BCD"}, {'d', u"\u0B9F\u0BCD"}, {'e', u"\u0B8E"}, {'h', u"\u0BB9\u0BCD"},
  {'i', u"\u0B87"}, {'j', u"\u0B9C\u0BCD"}, {'k', u"\u0B95\u0BCD"}, {'l', u"\u0BB2\u0BCD"},
  {'m', u"\u0BAE\u0BCD"}, {'n', u"\u0BA9\u0BCD"}, {'o', u"\u0B92"}, {'p', u"\u0BAA\u0BCD"},
  {'q', u"\u0B83"}, {'r', u"\u0BB0\u0BCD"}, {'s', u"\u0B9A\u0BCD"}, {'t', u"\u0B9F\u0BCD"},
  {'u', u"\u0B89"}, {'v', u"\u0BB5\u0BCD"}, {'w', u"\u0BA8\u0BCD"},
  {'x', u"\u0B95\u0BCD\u0BB7\u0BCD"}, {'y', u"\u0BAF\u0BCD"}, {'z', u"\u0BB4\u0BCD"},
};

// Some Tamil99 tops are ASCII punctuation. They pass through the encoder unchanged and do not set
// the label's tamil flag.
constexpr KeyTop kTamil99Letters[] = {
  {'E', u"\u0B9C"}, {'F', u"\u0B83"}, {'K', u"\""}, {'L', u":"}, {'M', u"/"}, {'O', u"["},
  {'P', u"]"}, {'Q', u"\u0BB8"}, {'R', u"\u0BB9"}, {'T', u"\u0B95\u0BCD\u0BB7"},
  {'W', u"\u0BB7"}, {'Y', u"\u0BB8\u0BCD\u0BB0\u0BC0"}, {'a', u"\u0B85"}, {'b', u"\u0B99"},
  {'c', u"\u0B92"}, {'d', u"\u0B89"}, {'e', u"\u0B8A"}, {'f', u"\u0B95\u0BCD"},
  {'g', u"\u0B8E"}, {'h', u"\u0B95"}, {'i', u"\u0BA9"}, {'j', u"\u0BAA"}, {'k', u"\u0BAE"},
  {'l', u"\u0BA4"}, {'m', u"\u0BB0"}, {'n', u"\u0BB2"}, {'o', u"\u0B9F"}, {'p', u"\u0BA3"},
  {'q', u"\u0B86"}, {'r', u"\u0B90"}, {'s', u"\u0B87"}, {'t', u"\u0B8F"}, {'u', u"\u0BB1"},
  {'v', u"\u0BB5"}, {'w', u"\u0B88"}, {'x', u"\u0B93"}, {'y', u"\u0BB3"}, {'z', u"\u0B94"},
};

constexpr KeyTop kTamil99Others[] = {
  {'"', u"'"}, {'\'', u"\u0BAF"}, {'/', u"\u0BB4"}, {':', u";"}, {';', u"\u0BA8"},
  {'[', u"\u0B9A"}, {']', u"\u0B9E"},
};

// Typewriter tables are the default: they are used for every layout that is neither Phonetic nor
// Tamil99.
constexpr KeyTop kTypewriterLetters[] = {
  {'B', u"\u0B95\u0BCD\u0BB7"}, {'C', u"\u0B8A"}, {'D', u"\u0BA9\u0BC1"}, {'E', u"\u0BA8\u0BC1"},
  {'F', u"\u0B95\u0BC1"}, {'G', u"\u0BB4\u0BC1"}, {'H', u"\u0BB4"}, {'I', u"\u0B90"},
  {'J', u"\u0BA4\u0BC1"}, {'K', u"\u0BAE\u0BC1"}, {'L', u"\u0B9F\u0BC1"}, {'M', u"\u0B86"},
  {'N', u"\u0B9A\u0BC2"}, {'O', u"\u0B9F\u0BC0"}, {'P', u"\u0BC0"}, {'R', u"\u0B9A\u0BC1"},
  {'S', u"\u0BB3\u0BC1"}, {'T', u"\u0B95\u0BC2"}, {'U', u"\u0BB0\u0BC1"}, {'V', u"\u0B8F"},
  {'W', u"\u0BB1\u0BC1"}, {'X', u"\u0B93"}, {'Y', u"\u0BB2\u0BC1"}, {'Z', u"\u0BB7"},
  {'a', u"\u0BAF"}, {'b', u"\u0BC6"}, {'c', u"\u0B89"}, {'d', u"\u0BA9"}, {'e', u"\u0BA8"},
  {'f', u"\u0B95"}, {'g', u"\u0BAA"}, {'h', u"\u0BBE"}, {'i', u"\u0BC8"}, {'j', u"\u0BA4"},
  {'k', u"\u0BAE"}, {'l', u"\u0B9F"}, {'m', u"\u0B85"}, {'n', u"\u0BC7"},
  {'o', u"\u0B9F\u0BBF"}, {'p', u"\u0BBF"}, {'q', u"\u0BA3\u0BC1"}, {'r', u"\u0B9A"},
  {'s', u"\u0BB3"}, {'t', u"\u0BB5"}, {'u', u"\u0BB0"}, {'v', u"\u0B8E"}, {'w', u"\u0BB1"},
  {'x', u"\u0B92"}, {'y', u"\u0BB2"}, {'z', u"\u0BA3"},
};

constexpr KeyTop kTypewriterOthers[] = {
  {'!', u"\u0BB8"}, {'"', u"\u0B9E"}, {'#', u"%"}, {'$', u"\u0B9C"}, {'%', u"\u0BC1"},
  {'&', u"\u0BB7"}, {'\'', u"\u0B99"}, {'*', u"'"}, {',', u"\u0B87"}, {'-', u"/"},
  {'.', u","}, {'/', u"."}, {':', u"\u0B8A"}, {';', u"\u0B95\u0BCD"}, {'<', u"\u0B88"},
  {'>', u"?"}, {'?', u"-"}, {'@', u"\""}, {'[', u"\u0B89"}, {']', u"\u0BB9"},
  {'^', u"\u0BC2"}, {'_', u"\u0BB8\u0BCD\u0BB0\u0BC0"}, {'`', u"\u0B83"}, {'{', u"\u0B8A"},
  {'|', u"!"}, {'}', u"\u0B8A"}, {'~', u"*"},
};

// The three digraph keys with Tamil on and the Phonetic layout: the consonant (with pulli)
// that their letter pairs t h, n g and n j type.
constexpr std::u16string_view kDigraphTops[] = {u"\u0BA4\u0BCD", u"\u0B99\u0BCD",
                                                u"\u0B9E\u0BCD"};
// clang-format on

constexpr bool IsLetter(char c) {
  // ASCII letters only; it decides both which table is searched and whether Caps Lock applies.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Linear search that returns the first entry for the key, or nullptr when none matches, including
// on an empty table.
const KeyTop *Find(std::span<const KeyTop> table, char key) {
  for (const KeyTop &top : table) {
    if (top.key == key) return &top;
  }
  return nullptr;
}

void SetText(KeyLabel &label, std::string_view text) {
  label.kind = KeyLabel::Kind::Text;
  label.length = 0;
  for (char c : text) {
    // Leaves room for the terminator, so at most text.size() − 1 characters are kept and the rest
    // is dropped.
    if (label.length + 1u >= label.text.size()) break;
    label.text[label.length++] = c;
  }
  label.text[label.length] = '\0';
}

void SetTamil(KeyLabel &label, std::u16string_view unicode) {
  std::array<std::uint8_t, 5> bytes{};
  // The key top goes through the TSCII encoder. Only r.written bytes are copied into the label.
  const engine::EncodeResult r = engine::EncodeTamilText(unicode, engine::kEncodingTsc, bytes);
  label.kind = KeyLabel::Kind::Text;
  label.length = static_cast<std::uint8_t>(r.written);
  for (std::size_t i = 0; i < r.written; ++i)
    label.text[i] = static_cast<char>(bytes[i]);
  label.text[label.length] = '\0';
  // The label counts as Tamil only when a byte is 0x80 or above. A top such as "[" encodes to
  // ASCII and keeps tamil false.
  for (std::size_t i = 0; i < r.written; ++i) {
    if (bytes[i] >= 0x80) label.tamil = true;
  }
}

// Returns nullptr for specials with no short name, and LabelOf then leaves the label empty.
const char *SpecialName(std::uint8_t special) {
  switch (special) {
  case kSpecialTab: return "tab";
  case kSpecialCapsLock: return "lock";
  case kSpecialShift: return "shift";
  case kSpecialCtrl: return "ctrl";
  case kSpecialBackspace: return "bksp";
  case kSpecialEnter: return "enter";
  case kSpecialAlt: return "alt";
  case kSpecialEscape: return "esc";
  case kSpecialPageUp: return "pgup";
  case kSpecialPageDown: return "pgdn";
  case kSpecialHome: return "home";
  case kSpecialEnd: return "end";
  case kSpecialInsert: return "ins";
  case kSpecialDelete: return "del";
  case kSpecialDigraph1: return "sp1";
  case kSpecialDigraph2: return "sp2";
  case kSpecialDigraph3: return "sp3";
  default: return nullptr;
  }
}

// 0 means no icon, which LabelOf checks before falling back to a name.
int SpecialIcon(std::uint8_t special) {
  switch (special) {
  case kSpecialWindows: return 185;
  case kSpecialLeft: return 183;
  case kSpecialRight: return 182;
  case kSpecialUp: return 180;
  case kSpecialDown: return 181;
  default: return 0;
  }
}

bool IsGreySpecial(std::uint8_t special) {
  switch (special) {
  case kSpecialEscape:
  case kSpecialTab:
  case kSpecialCapsLock:
  case kSpecialShift:
  case kSpecialCtrl:
  case kSpecialWindows:
  case kSpecialAlt:
  case kSpecialEnter:
  case kSpecialBackspace:
  case kSpecialLeft:
  case kSpecialRight:
  case kSpecialUp:
  case kSpecialDown: return true;
  default: return false;
  }
}

} // namespace

std::span<const KeyRecord> KeyList() {
  return kKeys;
}

// Gaps and row markers count too, and the first key in list order whose rectangle holds the point
// wins. KeyUnder discards a gap hit.
std::optional<KeyHit> HitTest(int x, int y) {
  std::optional<KeyHit> hit;
  ForEachKeyRect([&](const KeyRecord &key, KeyRect rect) {
    if (!hit && rect.Contains(x, y)) hit = KeyHit{&key, rect};
  });
  return hit;
}

KeyExtent KeysExtent() {
  KeyExtent extent{0, 0};
  ForEachKeyRect([&](const KeyRecord &key, KeyRect rect) {
    // Gaps are skipped, so a trailing gap such as the 45 units after Enter does not push the right
    // edge out.
    if (key.IsGap()) return;
    if (rect.right > extent.right) extent.right = rect.right;
    if (rect.bottom > extent.bottom) extent.bottom = rect.bottom;
  });
  return extent;
}

std::optional<KeyHit> KeyUnder(int x, int y) {
  std::optional<KeyHit> hit = HitTest(x, y);
  if (hit && hit->key->IsGap()) hit.reset();
  return hit;
}

KeyLabel LabelOf(const KeyRecord &key, ModifierState modifiers, bool tamilOn, int layout) {
  KeyLabel label;
  // Row markers and gaps get the default label.
  if (key.IsRowMarker() || key.IsGap()) return label;
  if (key.IsSpecial()) {
    const std::uint8_t code = key.upper;
    label.grey = IsGreySpecial(code);
    // Only Caps Lock, Shift, Ctrl and Alt can appear pressed, following the live modifier state.
    label.pressed = (code == kSpecialCapsLock && modifiers.Caps()) ||
                    (code == kSpecialShift && modifiers.Shift()) ||
                    (code == kSpecialCtrl && modifiers.Ctrl()) ||
                    (code == kSpecialAlt && modifiers.Alt());
    if (code >= kSpecialF1 && code <= kSpecialF12) {
      char name[6];
      // Code 112 prints "F1" and 123 prints "F12"; six bytes hold "F12" and its terminator.
      std::snprintf(name, sizeof name, "F%d", code - 111);
      SetText(label, name);
    } else if (code >= kSpecialDigraph1 && code <= kSpecialDigraph3 && tamilOn &&
               layout == kLayoutPhonetic) {
      SetTamil(label, kDigraphTops[code - kSpecialDigraph1]);
    } else if (const int icon = SpecialIcon(code); icon != 0) {
      label.kind = KeyLabel::Kind::Icon;
      label.icon = icon;
    } else if (const char *name = SpecialName(code)) {
      SetText(label, name);
    }
    return label;
  }

  const char lower = static_cast<char>(key.lower);
  const char upper = static_cast<char>(key.upper);
  char shown = modifiers.Shift() ? upper : lower;
  // Letters follow Caps Lock XOR Shift: with Caps on and Shift held, 'a' shows lower case. Other
  // keys follow Shift alone, so '1' stays '1' under Caps Lock.
  if (IsLetter(lower)) shown = (modifiers.Caps() != modifiers.Shift()) ? upper : lower;
  if (!tamilOn) {
    SetText(label, std::string_view(&shown, 1));
    return label;
  }
  std::span<const KeyTop> letters = kTypewriterLetters;
  std::span<const KeyTop> others = kTypewriterOthers;
  if (layout == kLayoutPhonetic) {
    letters = kPhoneticLetters;
    others = {};
  } else if (layout == kLayoutTamil99) {
    letters = kTamil99Letters;
    others = kTamil99Others;
  }
  // Letters are looked up in the letters table and everything else in the others table.
  if (const KeyTop *top = Find(IsLetter(shown) ? letters : others, shown)) {
    SetTamil(label, top->text);
    // Only Tamil99's 'f' key, the one whose top is a consonant with pulli, is drawn maroon.
    label.maroon = layout == kLayoutTamil99 && shown == 'f';
  } else {
    // Letters without a Tamil key top are blank; other keys show their own character.
    const char own = IsLetter(shown) ? ' ' : shown;
    SetText(label, std::string_view(&own, 1));
  }
  return label;
}

// F-key codes equal their virtual keys. Specials not listed here, such as Shift, Ctrl, Alt, Tab,
// Enter and the digraph keys, return 0.
std::uint8_t SpecialVirtualKey(std::uint8_t special) {
  if (special >= kSpecialF1 && special <= kSpecialF12) return special;
  switch (special) {
  case kSpecialCapsLock: return vk::kCapital;
  case kSpecialBackspace: return vk::kBack;
  case kSpecialWindows: return vk::kLWin;
  case kSpecialLeft: return vk::kLeft;
  case kSpecialRight: return vk::kRight;
  case kSpecialUp: return vk::kUp;
  case kSpecialDown: return vk::kDown;
  case kSpecialEscape: return vk::kEscape;
  case kSpecialPageUp: return vk::kPrior;
  case kSpecialPageDown: return vk::kNext;
  case kSpecialHome: return vk::kHome;
  case kSpecialEnd: return vk::kEnd;
  case kSpecialInsert: return vk::kInsert;
  case kSpecialDelete: return vk::kDelete;
  default: return 0;
  }
}

// Gives the letter pair each digraph key types, in the same order as kDigraphTops, and an empty
// view for any other code.
std::string_view DigraphLetters(std::uint8_t special) {
  switch (special) {
  case kSpecialDigraph1: return "th";
  case kSpecialDigraph2: return "ng";
  case kSpecialDigraph3: return "nj";
  default: return {};
  }
}

} // namespace nalvi::controller
