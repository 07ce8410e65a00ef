// The rules of the drop-down choice list that the settings pages open under their buttons: its
// size and overflow for a given anchor, which item is the longest, which items start checked,
// and how a multiple choice is handed back. Platform-free, so that the window code stays thin.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nalvi::controller::pages {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  friend constexpr bool operator==(const Box &, const Box &) = default;
};

// Thickness of the list's own scroll bars and how much the list gives up for them.
inline constexpr int kChoiceScrollBarThickness = 16;
inline constexpr int kChoiceScrollBarInset = 19;
// The width of the list's one column.
inline constexpr int kChoiceColumnWidth = 255;

struct ChoiceListLayout {
  Box popup; // screen coordinates
  Box list;  // popup client coordinates
  bool overflowsVertically = false;
  bool overflowsHorizontally = false;
  bool scrollBars = false; // when either overflow is marked
  Box verticalBar;         // along the list's right edge (popup client coordinates)
  Box horizontalBar;       // along the list's bottom edge
};

// The popup takes the anchor's left, top and width. It is `rowHeight` × `itemCount` high when
// that is less than the anchor's height; otherwise it keeps the anchor's height and overflows
// vertically. It overflows horizontally when the anchor is narrower than `longestTextWidth`.
// With either overflow the list is 19 pixels narrower and lower and 16-pixel scroll bars run
// along its right and bottom edges.
ChoiceListLayout LayoutChoiceList(const Box &anchor, int rowHeight, int itemCount,
                                  int longestTextWidth);

// Row height of the list: font height plus external leading plus 2.
constexpr int ChoiceRowHeight(int fontHeight, int externalLeading) {
  return fontHeight + externalLeading + 2;
}

// The index of the longest text by length in bytes (the first of equal lengths); -1 when empty.
int LongestItem(const std::vector<std::string> &items);

// Which items start checked: those equal to one of `checked`, ignoring the case of ASCII letters.
std::vector<bool> PreCheckedItems(const std::vector<std::string> &items,
                                  const std::vector<std::string> &checked);

// The texts of the checked items in list order, joined with ";" (none before the first or after
// the last); empty when nothing is checked.
std::string JoinCheckedItems(const std::vector<std::string> &items,
                             const std::vector<bool> &checked);

// Splits a ";"-joined list into its names, first name first; an empty text gives no names.
std::vector<std::string> SplitJoinedItems(std::string_view joined);

// The anchor the pages pass for a button with screen rectangle `button`: the button's left and
// right edges, top = its bottom + 1, bottom = its bottom + `depth` (100 for most lists, 110 for
// the toggle-key list).
constexpr Box AnchorBelow(const Box &button, int depth) {
  return {button.left, button.bottom + 1, button.right, button.bottom + depth};
}

} // namespace nalvi::controller::pages
