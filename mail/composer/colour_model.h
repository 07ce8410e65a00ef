// The colour picker's platform-free part: the 40 named colours, the drop-down's layout and its
// place on the screen, keyboard navigation between the cells, and the notifications the picker
// sends its parent when the drop-down ends.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nalvi::composer {

// A colour as the system stores it: red in the low byte, then green, then blue.
using ColourValue = std::uint32_t;
constexpr ColourValue MakeColour(int r, int g, int b) {
  return static_cast<ColourValue>(r) | (static_cast<ColourValue>(g) << 8) |
         (static_cast<ColourValue>(b) << 16);
}
// The value of the "Automatic" box.
inline constexpr ColourValue kAutomaticColour = 0xFF000000u;

struct NamedColour {
  std::wstring_view name; // also the swatch's tool tip
  ColourValue colour;
};

inline constexpr int kColourColumns = 8;
inline constexpr int kColourRows = 5;
inline constexpr int kColourCount = kColourColumns * kColourRows;
extern const std::array<NamedColour, kColourCount> kColourTable;

// Cell indices of the drop-down: 0..39 the swatches, and these.
inline constexpr int kCellNone = -1;
inline constexpr int kCellCustom = -2;
inline constexpr int kCellDefault = -3;

// Picker notifications to the parent (colour as first parameter, control id as second).
inline constexpr unsigned kColourSelChange = 2025;
inline constexpr unsigned kColourDropDown = 2026;
inline constexpr unsigned kColourCloseUp = 2027;
inline constexpr unsigned kColourSelEndOk = 2028;
inline constexpr unsigned kColourSelEndCancel = 2029;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const Rect &, const Rect &) = default;
};

struct PopupMetrics {
  int edge = 2;              // the system's edge width
  int textHeight = 13;       // height of the message font's text
  int defaultTextWidth = 0;  // width of "Automatic", 0 when the box has no text
  int customTextWidth = 0;   // width of "More Colours...", 0 when the box has no text
  bool hasDefaultBox = true; // its text is not empty
  bool hasCustomBox = true;
};

// The drop-down's rectangles in its own client coordinates.
struct PopupLayout {
  int cellSize = 18;
  int margin = 2;
  Rect window;     // (0, 0, width, height)
  Rect defaultBox; // empty when absent
  Rect customBox;  // empty when absent
  int gridLeft = 0;
  int gridTop = 0;
  Rect Cell(int index) const;
  // The cell under a point of the client area, or kCellNone.
  int HitTest(int x, int y) const;
};

PopupLayout LayoutPopup(const PopupMetrics &metrics);

// The drop-down's top-left corner on the screen: at the button's bottom-left corner, moved left
// when it would cross the right edge, right when it starts left of the screen, and above the
// button when it would cross the bottom edge.
struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point &, const Point &) = default;
};
Point PlacePopup(const Rect &button, int width, int height, const Rect &screen);

enum class NavKey { Left, Right, Up, Down };
// The highlight after an arrow key. Within the grid the keys move by one cell (left and right
// run on through the rows); up from the top row reaches the default box and down from the last
// row the custom box, and back. With nothing highlighted any arrow starts at the first cell.
int NavigateCell(int current, NavKey key, bool hasDefaultBox, bool hasCustomBox);

// The index of a colour in the table, or kCellNone.
int CellOfColour(ColourValue colour);

struct Notification {
  unsigned code;
  ColourValue colour;
  friend bool operator==(const Notification &, const Notification &) = default;
};
// What the picker sends its parent when the drop-down ends: with a choice, close-up and
// selection-ended, and selection-changed as well when the colour differs from the one before;
// on a cancel, close-up and cancelled with the colour restored.
std::vector<Notification> PickerEndNotifications(bool chosen, ColourValue before,
                                                 ColourValue colour);

} // namespace nalvi::composer
