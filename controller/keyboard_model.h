// The on-screen keyboard's model: the key list in layout order, the geometry walk, hit testing,
// the modifier state, the key-top labels of every layout, and the key events a click sends.
// The window code paints and sends what this model decides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nalvi::controller {

// Special codes kept in a key record's `upper` when `lower` is 0.
enum KeySpecial : std::uint8_t {
  kSpecialNone = 0, // with lower 0: a row marker
  kSpecialTab = 2,
  kSpecialCapsLock = 3,
  kSpecialShift = 4,
  kSpecialCtrl = 5,
  kSpecialBackspace = 6,
  kSpecialEnter = 7,
  kSpecialAlt = 8,
  kSpecialWindows = 9,
  kSpecialLeft = 10,
  kSpecialRight = 11,
  kSpecialUp = 12,
  kSpecialDown = 13,
  kSpecialEscape = 14,
  kSpecialPageUp = 15,
  kSpecialPageDown = 16,
  kSpecialHome = 17,
  kSpecialEnd = 18,
  kSpecialInsert = 19,
  kSpecialDelete = 20,
  kSpecialGap = 21,
  kSpecialDigraph1 = 22,
  kSpecialDigraph2 = 23,
  kSpecialDigraph3 = 24,
  kSpecialF1 = 112,
  kSpecialF12 = 123,
};

struct KeyRecord {
  std::uint8_t lower; // character typed without Shift; 0 for special keys and row markers
  std::uint8_t upper; // character with Shift, or the special code
  std::int32_t width; // layout units (2.5 pixels); a row marker keeps its row number here

  constexpr bool IsRowMarker() const { return lower == 0 && upper == kSpecialNone; }
  constexpr bool IsSpecial() const { return lower == 0 && upper != kSpecialNone; }
  constexpr bool IsGap() const { return lower == 0 && upper == kSpecialGap; }
  constexpr bool IsCharacter() const { return lower != 0; }
};

// The keys of the keyboard, rows top to bottom, each row opened by its marker.
std::span<const KeyRecord> KeyList();

inline constexpr int kKeyHeight = 25; // pixels per row
inline constexpr int kKeyScale = 25;  // pixels per 10 units

struct KeyRect {
  int left, top, right, bottom;
  constexpr bool Contains(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  constexpr bool operator==(const KeyRect &) const = default;
};

// Walks the list and calls f(const KeyRecord&, KeyRect) for every key and gap (not for row
// markers). Rectangles are recomputed on every walk rather than stored.
template <class F> void ForEachKeyRect(F &&f) {
  int x = 4;
  int y = -kKeyHeight;
  for (const KeyRecord &key : KeyList()) {
    if (key.IsRowMarker()) {
      y += kKeyHeight;
      x = 4;
      continue;
    }
    const int w = (key.width < 0 ? -key.width : key.width) * kKeyScale / 10;
    f(key, KeyRect{x, y, x + w, y + kKeyHeight});
    x += w;
  }
}

struct KeyHit {
  const KeyRecord *key; // points into KeyList()
  KeyRect rect;
};

// The first key or gap whose rectangle holds the point; nothing outside every rectangle.
std::optional<KeyHit> HitTest(int x, int y);

// The right and bottom edges of the keys (gaps left out): the window must be at least this big,
// plus the 4-pixel margin the rows start with, to show every key.
struct KeyExtent {
  int right, bottom;
};
KeyExtent KeysExtent();

// The key under the mouse for hover frames: gaps and the outside count as none.
std::optional<KeyHit> KeyUnder(int x, int y);

// Where the keyboard window goes: above its owner with the right edges aligned, at
// x = |ownerRight - width| and y = |ownerTop - height|, so that it is mirrored into the screen
// when there is no room above (or to the left).
struct KeyboardOrigin {
  int x, y;
  constexpr bool operator==(const KeyboardOrigin &) const = default;
};
constexpr KeyboardOrigin KeyboardOriginFor(int ownerRight, int ownerTop, int width, int height) {
  const int x = ownerRight - width;
  const int y = ownerTop - height;
  return {x < 0 ? -x : x, y < 0 ? -y : y};
}

// Bit 0 Caps Lock toggled on, bit 1 Shift down, bit 2 Ctrl down, bit 3 Alt down.
struct ModifierState {
  std::uint8_t bits = 0;
  static constexpr std::uint8_t kCaps = 1, kShift = 2, kCtrl = 4, kAlt = 8;
  constexpr bool Caps() const { return (bits & kCaps) != 0; }
  constexpr bool Shift() const { return (bits & kShift) != 0; }
  constexpr bool Ctrl() const { return (bits & kCtrl) != 0; }
  constexpr bool Alt() const { return (bits & kAlt) != 0; }
  constexpr bool operator==(const ModifierState &) const = default;
};

// Layout indexes as stored in the settings: 0 Phonetic, 1 Tamil99, 2 and 3 the typewriters.
inline constexpr int kLayoutPhonetic = 0;
inline constexpr int kLayoutTamil99 = 1;

struct KeyLabel {
  enum class Kind { None, Text, Icon };
  Kind kind = Kind::None;
  std::array<char, 6> text{}; // NUL-terminated: a name such as "bksp", a character, or the
                              // TSCII bytes of a Tamil key top
  std::uint8_t length = 0;
  int icon = 0;         // resource number of the icon for Kind::Icon
  bool tamil = false;   // drawn in the Tamil font's glyphs, centred as wide as "M"
  bool maroon = false;  // the Tamil99 f key (pulli)
  bool pressed = false; // a modifier key drawn pressed (white face, black label)
  bool grey = false;    // a special key with the grey face

  std::string_view View() const { return {text.data(), length}; }
};

// What a key shows for the given modifier state, Tamil state and layout.
KeyLabel LabelOf(const KeyRecord &key, ModifierState modifiers, bool tamilOn, int layout);

// One synthesised key event.
struct KeyEvent {
  std::uint8_t virtualKey;
  bool up;
  constexpr bool operator==(const KeyEvent &) const = default;
};

// Up to eight events for one click.
struct KeyEvents {
  std::array<KeyEvent, 8> event{};
  std::size_t count = 0;
  constexpr void Add(std::uint8_t vk, bool up) {
    if (count < event.size()) event[count++] = KeyEvent{vk, up};
  }
  std::span<const KeyEvent> View() const { return {event.data(), count}; }
};

// The key events a click on `key` sends. `virtualKeyOf` maps a character to the virtual key
// of the target's keyboard layout (the low byte of the system's translation).
template <class VkOf>
KeyEvents EventsForClick(const KeyRecord &key, ModifierState modifiers, bool tamilOn, int layout,
                         VkOf &&virtualKeyOf);

// Virtual-key codes the keyboard sends.
namespace vk {
inline constexpr std::uint8_t kBack = 0x08, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
                              kCapital = 0x14, kEscape = 0x1B, kPrior = 0x21, kNext = 0x22,
                              kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27,
                              kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E, kLWin = 0x5B;
} // namespace vk

// The fixed virtual key of a special key that sends a plain press (0 for keys that do not:
// gaps, the latching modifiers, Tab, Enter and the digraph keys).
std::uint8_t SpecialVirtualKey(std::uint8_t special);

// The letter pairs of the three digraph keys with Tamil on and the Phonetic layout.
std::string_view DigraphLetters(std::uint8_t special);

template <class VkOf>
KeyEvents EventsForClick(const KeyRecord &key, ModifierState modifiers, bool tamilOn, int layout,
                         VkOf &&virtualKeyOf) {
  KeyEvents out;
  auto press = [&](std::uint8_t v) {
    out.Add(v, false);
    out.Add(v, true);
  };
  if (key.IsCharacter()) {
    press(virtualKeyOf(static_cast<char>(key.lower)));
    // A latched modifier applies to exactly one character.
    if (modifiers.Shift()) out.Add(vk::kShift, true);
    if (modifiers.Ctrl()) out.Add(vk::kControl, true);
    if (modifiers.Alt()) out.Add(vk::kMenu, true);
    return out;
  }
  switch (key.upper) {
  case kSpecialShift:
    if (!modifiers.Shift()) out.Add(vk::kShift, false);
    break;
  case kSpecialCtrl:
    if (!modifiers.Ctrl()) out.Add(vk::kControl, false);
    break;
  case kSpecialAlt:
    if (!modifiers.Alt()) out.Add(vk::kMenu, false);
    break;
  case kSpecialTab: press(virtualKeyOf('\t')); break;
  case kSpecialEnter: press(virtualKeyOf('\r')); break;
  case kSpecialDigraph1:
  case kSpecialDigraph2:
  case kSpecialDigraph3:
    if (tamilOn && layout == kLayoutPhonetic) {
      for (char c : DigraphLetters(key.upper))
        press(virtualKeyOf(c));
    }
    break;
  default:
    if (const std::uint8_t v = SpecialVirtualKey(key.upper); v != 0) press(v);
    break;
  }
  return out;
}

} // namespace nalvi::controller
