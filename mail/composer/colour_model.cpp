/*
 * Holds the picker's 40 named swatches and the window-free arithmetic behind the drop-down.
 * LayoutPopup turns system metrics into client-area rectangles, and PopupLayout::Cell and HitTest
 * map between cell indices and those rectangles. PlacePopup positions the window within a screen
 * rectangle, NavigateCell moves the highlight for arrow keys, and PickerEndNotifications lists
 * what the picker reports when the drop-down ends. Grid cells are numbered 0..39 row by row across
 * 8 columns, with negative values for the none, custom and default cells, and the grid functions
 * all share that numbering.
 */
#include "mail/composer/colour_model.h"

#include <algorithm>

namespace nalvi::composer {

// Table order is grid order: entry i is drawn in row i / kColourColumns and column i %
// kColourColumns. Reordering entries moves swatches, changes their tool tips and changes which
// cell CellOfColour returns for a colour.
const std::array<NamedColour, kColourCount> kColourTable{{
    {L"Black", MakeColour(0, 0, 0)},
    {L"Brown", MakeColour(165, 42, 0)},
    {L"Dark Olive Green", MakeColour(0, 64, 64)},
    {L"Dark Green", MakeColour(0, 85, 0)},
    {L"Dark Teal", MakeColour(0, 0, 94)},
    {L"Dark blue", MakeColour(0, 0, 139)},
    {L"Indigo", MakeColour(75, 0, 130)},
    {L"Dark grey", MakeColour(40, 40, 40)},
    {L"Dark red", MakeColour(139, 0, 0)},
    {L"Orange", MakeColour(255, 104, 32)},
    {L"Dark yellow", MakeColour(139, 139, 0)},
    {L"Green", MakeColour(0, 147, 0)},
    {L"Teal", MakeColour(56, 142, 142)},
    {L"Blue", MakeColour(0, 0, 255)},
    {L"Blue-grey", MakeColour(123, 123, 192)},
    {L"Grey - 40", MakeColour(102, 102, 102)},
    {L"Red", MakeColour(255, 0, 0)},
    {L"Light orange", MakeColour(255, 173, 91)},
    {L"Lime", MakeColour(50, 205, 50)},
    {L"Sea green", MakeColour(60, 179, 113)},
    {L"Aqua", MakeColour(127, 255, 212)},
    {L"Light blue", MakeColour(125, 158, 192)},
    {L"Violet", MakeColour(128, 0, 128)},
    {L"Grey - 50", MakeColour(127, 127, 127)},
    {L"Pink", MakeColour(255, 192, 203)},
    {L"Gold", MakeColour(255, 215, 0)},
    {L"Yellow", MakeColour(255, 255, 0)},
    {L"Bright green", MakeColour(0, 255, 0)},
    {L"Turquoise", MakeColour(64, 224, 208)},
    {L"Skyblue", MakeColour(192, 255, 255)},
    {L"Plum", MakeColour(72, 0, 72)},
    {L"Light grey", MakeColour(192, 192, 192)},
    {L"Rose", MakeColour(255, 228, 225)},
    {L"Tan", MakeColour(210, 180, 140)},
    {L"Light yellow", MakeColour(255, 255, 224)},
    {L"Pale green ", MakeColour(152, 251, 152)},
    {L"Pale turquoise", MakeColour(175, 238, 238)},
    {L"Pale blue", MakeColour(104, 131, 139)},
    {L"Lavender", MakeColour(230, 230, 250)},
    {L"White", MakeColour(255, 255, 255)},
}};

// Out-of-range indices, including the negative special cells, give an empty rectangle. Example:
// with cellSize 18 and gridLeft 2, index 10 is row 1, column 2, so left = 2 + 2*18 = 38 and top =
// gridTop + 18.
Rect PopupLayout::Cell(int index) const {
  if (index < 0 || index >= kColourCount) return {};
  const int left = gridLeft + (index % kColourColumns) * cellSize;
  const int top = gridTop + (index / kColourColumns) * cellSize;
  return {left, top, left + cellSize, top + cellSize};
}

// The boxes are tested first because they lie outside the grid, and the Width() test skips a box
// that was left empty because it is absent. Points left of or above the grid are rejected before
// dividing, because integer division truncates toward zero and would map x = gridLeft - 5 to
// column 0. Example: with gridLeft 5, gridTop 30 and cellSize 18, the point (50, 70) gives column
// 2, row 2, cell 18.
int PopupLayout::HitTest(int x, int y) const {
  if (defaultBox.Width() > 0 && defaultBox.Contains(x, y)) return kCellDefault;
  if (customBox.Width() > 0 && customBox.Contains(x, y)) return kCellCustom;
  if (x < gridLeft || y < gridTop) return kCellNone;
  const int column = (x - gridLeft) / cellSize;
  const int row = (y - gridTop) / cellSize;
  if (column >= kColourColumns || row >= kColourRows) return kCellNone;
  return row * kColourColumns + column;
}

// Stacks an optional default box, the 8x5 grid, and then an optional separator gap and custom box,
// with margins between them. The window is as wide as the wider of the grid and the box texts.
// Example with edge 2, textHeight 13 and text widths 60 and 90: cellSize 18, gridWidth 144, width
// 148, boxHeight 23. The default box spans y 2..25, the grid spans 27..117, the custom box spans
// 121..144, and the window height is 146.
PopupLayout LayoutPopup(const PopupMetrics &m) {
  PopupLayout layout;
  layout.margin = m.edge;
  // Cells grow with the edge width only once it exceeds 5 (2*6+7 = 19). At smaller widths they
  // stay 18.
  layout.cellSize = std::max(18, 2 * m.edge + 7);
  const int gridWidth = kColourColumns * layout.cellSize;
  const int textWidth =
      std::max(m.hasDefaultBox ? m.defaultTextWidth : 0, m.hasCustomBox ? m.customTextWidth : 0);
  const int width = std::max(gridWidth, textWidth) + 2 * layout.margin;
  const int boxHeight = m.textHeight + 4 * layout.margin + 2;
  int y = layout.margin;
  if (m.hasDefaultBox) {
    layout.defaultBox = {layout.margin, y, width - layout.margin, y + boxHeight};
    y += boxHeight + layout.margin;
  }
  // The grid is centred horizontally, so it shifts right when a box text is wider than the grid.
  layout.gridLeft = (width - gridWidth) / 2;
  layout.gridTop = y;
  y += kColourRows * layout.cellSize;
  if (m.hasCustomBox) {
    y += 2 * layout.margin; // room for the etched separator line
    layout.customBox = {layout.margin, y, width - layout.margin, y + boxHeight};
    y += boxHeight;
  }
  layout.window = {0, 0, width, y + layout.margin};
  return layout;
}

// The right-edge test runs before the left-edge test, so a popup wider than the screen ends up
// aligned to screen.left. Example: for button (100, 500, 180, 520), height 200 and screen bottom
// 600, 520+200 exceeds 600, so y becomes 500-200 = 300.
Point PlacePopup(const Rect &button, int width, int height, const Rect &screen) {
  Point p{button.left, button.bottom};
  if (p.x + width > screen.right) p.x = screen.right - width;
  if (p.x < screen.left) p.x = screen.left;
  if (p.y + height > screen.bottom) p.y = button.top - height;
  return p;
}

// Leaving the grid gives a special cell only when that box exists; otherwise the highlight stays
// put. From the custom box, Up or Left enters kLastRowStart (32), the first cell of the last row,
// not the cell the highlight came from.
int NavigateCell(int current, NavKey key, bool hasDefaultBox, bool hasCustomBox) {
  constexpr int kLastRowStart = kColourCount - kColourColumns;
  // From no highlight, every key starts at cell 0, even Up or Left.
  if (current == kCellNone) return 0;
  if (current == kCellDefault) {
    return key == NavKey::Down || key == NavKey::Right ? 0 : current;
  }
  if (current == kCellCustom) {
    return key == NavKey::Up || key == NavKey::Left ? kLastRowStart : current;
  }
  switch (key) {
  case NavKey::Left:
    if (current > 0) return current - 1;
    return hasDefaultBox ? kCellDefault : current;
  case NavKey::Right:
    if (current < kColourCount - 1) return current + 1;
    return hasCustomBox ? kCellCustom : current;
  case NavKey::Up:
    if (current >= kColourColumns) return current - kColourColumns;
    return hasDefaultBox ? kCellDefault : current;
  case NavKey::Down:
    if (current < kLastRowStart) return current + kColourColumns;
    return hasCustomBox ? kCellCustom : current;
  }
  return current;
}

// A linear search that returns the first match. A colour absent from the table, kAutomaticColour
// included, gives kCellNone.
int CellOfColour(ColourValue colour) {
  for (int i = 0; i < kColourCount; ++i)
    if (kColourTable[static_cast<std::size_t>(i)].colour == colour) return i;
  return kCellNone;
}

// The order is fixed: close-up first, then the end code, then the change. Example: a choice with
// before = red and colour = blue gives CloseUp, SelEndOk and SelChange, all carrying blue. A
// cancel carries before in both entries so the receiver can restore it.
std::vector<Notification> PickerEndNotifications(bool chosen, ColourValue before,
                                                 ColourValue colour) {
  if (!chosen) return {{kColourCloseUp, before}, {kColourSelEndCancel, before}};
  std::vector<Notification> out{{kColourCloseUp, colour}, {kColourSelEndOk, colour}};
  if (colour != before) out.push_back({kColourSelChange, colour});
  return out;
}

} // namespace nalvi::composer
