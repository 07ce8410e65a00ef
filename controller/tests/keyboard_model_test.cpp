/*
 * Checks the on-screen keyboard model: the key list, the rectangles walked from it, hit testing,
 * key tops under each layout and modifier state, and the keystrokes a click sends. FindKey and
 * FindSpecial look records up in KeyList by their lower character or, for special keys, their
 * upper code. RectOf recovers a key's rectangle by walking ForEachKeyRect and matching record
 * addresses, so it works only because the walk hands out references into KeyList itself. Expected
 * Tamil tops are kept as hex strings, so non-ASCII label bytes compare readably and mismatches
 * print legibly.
 */
#include "controller/keyboard_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace nalvi::controller {
namespace {

// Throws when no record has this lower character, so a mistyped key fails loudly instead of being
// compared as some default record.
const KeyRecord &FindKey(char lower) {
  for (const KeyRecord &k : KeyList()) {
    if (k.lower == static_cast<std::uint8_t>(lower)) return k;
  }
  throw std::runtime_error("no such key");
}

// Only special records are checked, since character keys also carry an upper value that could
// equal a special code.
const KeyRecord &FindSpecial(std::uint8_t code) {
  for (const KeyRecord &k : KeyList()) {
    if (k.IsSpecial() && k.upper == code) return k;
  }
  throw std::runtime_error("no such key");
}

// Matches by address, not by value; a record the walk never reaches leaves the zero rectangle.
KeyRect RectOf(const KeyRecord &wanted) {
  KeyRect found{};
  ForEachKeyRect([&](const KeyRecord &k, KeyRect r) {
    if (&k == &wanted) found = r;
  });
  return found;
}

TEST(KeyboardModel, GeometryWalk) {
  // An ordinary key is 30 pixels wide, the space bar 210; rows are 25 pixels from y = 0.
  EXPECT_EQ(RectOf(FindKey('q')).right - RectOf(FindKey('q')).left, 30);
  // The space bar lies in row 6, so its top is 6 * 25 = 150.
  const KeyRect space = RectOf(FindKey(' '));
  EXPECT_EQ(space.right - space.left, 210);
  EXPECT_EQ(space.top, 6 * 25);
  // Escape starts 4 pixels in, on row 1 at y = 25, and is 50 pixels wide.
  const KeyRect esc = RectOf(FindSpecial(kSpecialEscape));
  EXPECT_EQ(esc.left, 4);
  EXPECT_EQ(esc.top, 25);
  EXPECT_EQ(esc.right, 4 + 50);
  // Tab is 21 units: 52 pixels by integer division; q starts right after it.
  EXPECT_EQ(RectOf(FindKey('q')).left, 4 + 52);
  // F1 follows Esc and a 6-unit gap (15 pixels).
  EXPECT_EQ(RectOf(FindSpecial(kSpecialF1)).left, 4 + 50 + 15);
  // Row markers and gaps are entries in KeyList too; everything else is a real key, giving 7 rows
  // and 86 keys in all.
  int rows = 0, keys = 0;
  for (const KeyRecord &k : KeyList()) {
    rows += k.IsRowMarker() ? 1 : 0;
    keys += k.IsRowMarker() || k.IsGap() ? 0 : 1;
  }
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(keys, 16 + 17 + 17 + 13 + 13 + 10);
}

TEST(KeyboardModel, HitTesting) {
  // A key rectangle includes its left and top edges and excludes its right and bottom, so both
  // inner corners hit '1'.
  const KeyRect one = RectOf(FindKey('1'));
  auto hit = HitTest(one.left, one.top);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->key->lower, '1');
  hit = HitTest(one.right - 1, one.bottom - 1);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->key->lower, '1');
  // The right edge belongs to the next key.
  hit = HitTest(one.right, one.top);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->key->lower, '2');
  // The empty top row is a gap: a click there drags the window.
  hit = HitTest(200, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_TRUE(hit->key->IsGap());
  // Left of every key and below the last row: nothing.
  EXPECT_FALSE(HitTest(2, 60).has_value());
  // 7 * 25 + 1 = 176 is one pixel below the seventh row, which ends at 175.
  EXPECT_FALSE(HitTest(100, 7 * 25 + 1).has_value());
}

TEST(KeyboardModel, HoverExtentAndPlace) {
  // Hover frames only go to keys: the title band and the other gaps count as nothing.
  EXPECT_FALSE(KeyUnder(200, 10).has_value());
  const KeyRect up = RectOf(FindSpecial(kSpecialUp));
  EXPECT_FALSE(KeyUnder(up.left - 1, up.top + 1).has_value()); // the gap left of Up
  ASSERT_TRUE(KeyUnder(up.left, up.top).has_value());
  EXPECT_EQ(KeyUnder(up.left, up.top)->key->upper, kSpecialUp);
  // The keys reach 596 pixels to the right (Page Up's row) and 175 down (seven rows).
  EXPECT_EQ(KeysExtent().right, 4 + 13 * 30 + 60 + 7 + 3 * 45);
  EXPECT_EQ(KeysExtent().bottom, 7 * 25);
  // Above the owner with the right edges aligned; mirrored when there is no room above.
  EXPECT_EQ(KeyboardOriginFor(900, 400, 600, 180), (KeyboardOrigin{300, 220}));
  EXPECT_EQ(KeyboardOriginFor(900, 100, 600, 180), (KeyboardOrigin{300, 80}));
  EXPECT_EQ(KeyboardOriginFor(500, 0, 600, 180), (KeyboardOrigin{100, 180}));
}

// Writes the label's first length bytes as two lowercase hex digits each; bytes past length are
// ignored, so the text needs no terminator.
std::string Hex(const KeyLabel &l) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < l.length; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(l.text[i]));
    out += buf;
  }
  return out;
}

// The key tops of each layout with Tamil on, as TSCII codes.
TEST(KeyboardModel, TamilKeyTops) {
  // Only characters whose Tamil top differs from the fallback rule further down are listed; every
  // other character key must match that rule.
  const std::map<char, std::string> phonetic = {
      {'A', "ac"}, {'C', "82"}, {'E', "b2"}, {'I', "ae"}, {'L', "fb"}, {'N', "f1"}, {'O', "b5"},
      {'R', "fc"}, {'S', "8a"}, {'U', "b0"}, {'a', "ab"}, {'b', "f4"}, {'c', "ee"}, {'d', "f0"},
      {'e', "b1"}, {'h', "8b"}, {'i', "fe"}, {'j', "88"}, {'k', "ec"}, {'l', "f8"}, {'m', "f5"},
      {'n', "fd"}, {'o', "b4"}, {'p', "f4"}, {'q', "b7"}, {'r', "f7"}, {'s', "ee"}, {'t', "f0"},
      {'u', "af"}, {'v', "f9"}, {'w', "f3"}, {'x', "8c"}, {'y', "f6"}, {'z', "fa"}};
  const std::map<char, std::string> tamil99 = {
      {'E', "83"}, {'F', "b7"}, {'K', "22"},   {'L', "3a"}, {'M', "2f"},  {'O', "5b"}, {'P', "5d"},
      {'Q', "85"}, {'R', "86"}, {'T', "87"},   {'W', "84"}, {'Y', "82"},  {'a', "ab"}, {'b', "b9"},
      {'c', "b4"}, {'d', "af"}, {'e', "b0"},   {'f', "ec"}, {'g', "b1"},  {'h', "b8"}, {'i', "c9"},
      {'j', "c0"}, {'k', "c1"}, {'l', "be"},   {'m', "c3"}, {'n', "c4"},  {'o', "bc"}, {'p', "bd"},
      {'q', "ac"}, {'r', "b3"}, {'s', "fe"},   {'t', "b2"}, {'u', "c8"},  {'v', "c5"}, {'w', "ae"},
      {'x', "b5"}, {'y', "c7"}, {'z', "b4aa"}, {'"', "27"}, {'\'', "c2"}, {'/', "c6"}, {':', "3b"},
      {';', "bf"}, {'[', "ba"}, {']', "bb"}};
  const std::map<char, std::string> typewriter = {
      {'B', "87"},  {'C', "b0"}, {'D', "db"}, {'E', "d1"}, {'F', "cc"}, {'G', "d8"}, {'H', "c6"},
      {'I', "b3"},  {'J', "d0"}, {'K', "d3"}, {'L', "ce"}, {'M', "ac"}, {'N', "dd"}, {'O', "cb"},
      {'P', "a3"},  {'R', "cd"}, {'S', "d9"}, {'T', "dc"}, {'U', "d5"}, {'V', "b2"}, {'W', "da"},
      {'X', "b5"},  {'Y', "d6"}, {'Z', "84"}, {'a', "c2"}, {'b', "a6"}, {'c', "af"}, {'d', "c9"},
      {'e', "bf"},  {'f', "b8"}, {'g', "c0"}, {'h', "a1"}, {'i', "a8"}, {'j', "be"}, {'k', "c1"},
      {'l', "bc"},  {'m', "ab"}, {'n', "a7"}, {'o', "ca"}, {'p', "a2"}, {'q', "cf"}, {'r', "ba"},
      {'s', "c7"},  {'t', "c5"}, {'u', "c3"}, {'v', "b1"}, {'w', "c8"}, {'x', "b4"}, {'y', "c4"},
      {'z', "bd"},  {'!', "85"}, {'"', "bb"}, {'#', "25"}, {'$', "83"}, {'%', "a4"}, {'&', "84"},
      {'\'', "b9"}, {'*', "27"}, {',', "fe"}, {'-', "2f"}, {'.', "2c"}, {'/', "2e"}, {':', "b0"},
      {';', "ec"},  {'<', "ae"}, {'>', "3f"}, {'?', "2d"}, {'@', "22"}, {'[', "af"}, {']', "86"},
      {'^', "a5"},  {'_', "82"}, {'`', "b7"}, {'{', "b0"}, {'|', "21"}, {'}', "b0"}, {'~', "2a"}};
  // Layouts 2 and 3 must show identical tops, both checked against the same table.
  const std::pair<int, const std::map<char, std::string> *> layouts[] = {
      {0, &phonetic}, {1, &tamil99}, {2, &typewriter}, {3, &typewriter}};
  for (const auto &[layout, table] : layouts) {
    for (const KeyRecord &k : KeyList()) {
      if (!k.IsCharacter()) continue;
      // Each character key is checked unshifted and with Shift latched, showing its lower or upper
      // character.
      for (const ModifierState m : {ModifierState{0}, ModifierState{ModifierState::kShift}}) {
        const char shown = static_cast<char>(m.Shift() ? k.upper : k.lower);
        const bool letter = std::isalpha(static_cast<unsigned char>(shown)) != 0;
        std::string expected;
        if (auto it = table->find(shown); it != table->end()) {
          expected = it->second;
        } else {
          char buf[3];
          // Fallback: an unlisted letter shows a space and an unlisted non-letter shows itself.
          std::snprintf(buf, sizeof buf, "%02x", letter ? ' ' : static_cast<unsigned char>(shown));
          expected = buf;
        }
        const KeyLabel label = LabelOf(k, m, true, layout);
        EXPECT_EQ(Hex(label), expected) << "layout " << layout << " key " << shown;
        // Only the unshifted 'f' key in layout 1 is drawn maroon; every other key, shift state and
        // layout has the flag clear.
        EXPECT_EQ(label.maroon, layout == 1 && shown == 'f');
      }
    }
  }
}

TEST(KeyboardModel, LatinKeyTopsFollowCapsAndShift) {
  const KeyRecord &a = FindKey('a');
  const KeyRecord &one = FindKey('1');
  struct Case {
    std::uint8_t bits;
    char letter, digit;
  };
  // Caps Lock changes only letters and Shift changes letters and digits, so both together cancel
  // for a letter while the digit stays shifted.
  const Case cases[] = {{0, 'a', '1'},
                        {ModifierState::kCaps, 'A', '1'},
                        {ModifierState::kShift, 'A', '!'},
                        {ModifierState::kCaps | ModifierState::kShift, 'a', '!'}};
  for (const Case &c : cases) {
    EXPECT_EQ(LabelOf(a, {c.bits}, false, 0).View(), std::string(1, c.letter)) << int{c.bits};
    EXPECT_EQ(LabelOf(one, {c.bits}, false, 0).View(), std::string(1, c.digit)) << int{c.bits};
  }
  // Caps Lock and a latched Shift together show the lower character with Tamil on too.
  EXPECT_EQ(Hex(LabelOf(FindKey('a'), {ModifierState::kCaps | ModifierState::kShift}, true, 0)),
            "ab");
}

TEST(KeyboardModel, SpecialKeyLabels) {
  // Backspace shows its plain text even with Tamil on; among special keys only the digraph keys
  // follow the Tamil flag.
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialBackspace), {}, true, 0).View(), "bksp");
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialF12), {}, false, 0).View(), "F12");
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialF1), {}, false, 0).View(), "F1");
  // Up gives icon 180 and the Windows key icon 185 instead of text.
  const KeyLabel up = LabelOf(FindSpecial(kSpecialUp), {}, false, 0);
  EXPECT_EQ(up.kind, KeyLabel::Kind::Icon);
  EXPECT_EQ(up.icon, 180);
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialWindows), {}, false, 0).icon, 185);
  // The digraph keys show their consonant only with Tamil on in the Phonetic layout.
  EXPECT_EQ(Hex(LabelOf(FindSpecial(kSpecialDigraph1), {}, true, 0)), "f2");
  EXPECT_EQ(Hex(LabelOf(FindSpecial(kSpecialDigraph2), {}, true, 0)), "ed");
  EXPECT_EQ(Hex(LabelOf(FindSpecial(kSpecialDigraph3), {}, true, 0)), "ef");
  // Tamil off, or any layout other than 0, gives the plain text sp1.
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialDigraph1), {}, false, 0).View(), "sp1");
  EXPECT_EQ(LabelOf(FindSpecial(kSpecialDigraph1), {}, true, 1).View(), "sp1");
  // Modifiers are drawn pressed while they are active.
  const ModifierState all{15};
  for (std::uint8_t code : {kSpecialCapsLock, kSpecialShift, kSpecialCtrl, kSpecialAlt}) {
    EXPECT_TRUE(LabelOf(FindSpecial(code), all, false, 0).pressed) << int{code};
    EXPECT_FALSE(LabelOf(FindSpecial(code), {}, false, 0).pressed) << int{code};
  }
  // Escape is drawn grey and Home is not.
  EXPECT_TRUE(LabelOf(FindSpecial(kSpecialEscape), {}, false, 0).grey);
  EXPECT_FALSE(LabelOf(FindSpecial(kSpecialHome), {}, false, 0).grey);
}

// Maps characters the way a US layout would: letters to their capital, digits to themselves, tab
// to 9, return to 13 and everything else to the one code 0xBA.
std::uint8_t UsVirtualKey(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c);
  if (c == '\t') return 9;
  if (c == '\r') return 13;
  return 0xBA; // punctuation: whatever the layout says
}

// Copies the events from View() into a vector so whole sequences compare with one EXPECT_EQ.
std::vector<KeyEvent> Click(const KeyRecord &key, std::uint8_t bits, bool tamil = false,
                            int layout = 0) {
  const KeyEvents e = EventsForClick(key, ModifierState{bits}, tamil, layout, UsVirtualKey);
  return {e.View().begin(), e.View().end()};
}

TEST(KeyboardModel, KeystrokesOfAClick) {
  using V = std::vector<KeyEvent>;
  // Shift latches: key-down only, nothing while it is down; it is released after one character.
  EXPECT_EQ(Click(FindSpecial(kSpecialShift), 0), (V{{vk::kShift, false}}));
  // Clicking Shift while it is already latched sends nothing.
  EXPECT_EQ(Click(FindSpecial(kSpecialShift), ModifierState::kShift), V{});
  // A latched Shift is released after the character: '1' down, '1' up, then Shift up.
  EXPECT_EQ(Click(FindKey('1'), ModifierState::kShift),
            (V{{'1', false}, {'1', true}, {vk::kShift, true}}));
  // Latched Ctrl and Alt are released after the key, Ctrl before Alt.
  EXPECT_EQ(Click(FindKey('q'), ModifierState::kCtrl | ModifierState::kAlt),
            (V{{'Q', false}, {'Q', true}, {vk::kControl, true}, {vk::kMenu, true}}));
  EXPECT_EQ(Click(FindSpecial(kSpecialEscape), 0), (V{{vk::kEscape, false}, {vk::kEscape, true}}));
  EXPECT_EQ(Click(FindSpecial(kSpecialCapsLock), 0),
            (V{{vk::kCapital, false}, {vk::kCapital, true}}));
  // Enter goes out as code 13 and kSpecialF1 + 4, the fifth function key, as 116.
  EXPECT_EQ(Click(FindSpecial(kSpecialEnter), 0), (V{{13, false}, {13, true}}));
  EXPECT_EQ(Click(FindSpecial(kSpecialF1 + 4), 0), (V{{116, false}, {116, true}}));
  // The digraph keys type their letter pairs only with Tamil on in the Phonetic layout.
  EXPECT_EQ(Click(FindSpecial(kSpecialDigraph1), 0, true, 0),
            (V{{'T', false}, {'T', true}, {'H', false}, {'H', true}}));
  EXPECT_EQ(Click(FindSpecial(kSpecialDigraph3), 0, true, 0),
            (V{{'N', false}, {'N', true}, {'J', false}, {'J', true}}));
  // With Tamil off, or in layout 2, a digraph key sends no keystrokes at all.
  EXPECT_EQ(Click(FindSpecial(kSpecialDigraph1), 0, false, 0), V{});
  EXPECT_EQ(Click(FindSpecial(kSpecialDigraph1), 0, true, 2), V{});
}

} // namespace
} // namespace nalvi::controller
