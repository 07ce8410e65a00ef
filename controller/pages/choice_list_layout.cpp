/*
 * Computes the drop-down list's geometry and converts between item vectors, check flags and
 * ";"-joined text. LayoutChoiceList is pure arithmetic on the anchor box. The other functions work
 * on parallel vectors, where flag i belongs to item i.
 */
#include "controller/pages/choice_list_layout.h"

#include "common/ui/text.h"

#include <algorithm>
#include <cstddef>

namespace nalvi::controller::pages {

ChoiceListLayout LayoutChoiceList(const Box &anchor, int rowHeight, int itemCount,
                                  int longestTextWidth) {
  ChoiceListLayout out;
  const int width = anchor.Width();
  int height = anchor.Height();
  // Computed in 64 bits: a huge item count must not wrap into a small height.
  const long long rows = static_cast<long long>(std::max(rowHeight, 0)) * std::max(itemCount, 0);
  // The comparison is strict, so rows that exactly fill the anchor count as overflow. Example:
  // anchor 200 by 99, rows of 15, 10 items: 150 is not below 99, so height stays 99 and the list
  // becomes 181 by 80, with bars at x 181..197 and y 80..96.
  if (rows < height)
    height = static_cast<int>(rows);
  else
    out.overflowsVertically = true;
  out.overflowsHorizontally = width < longestTextWidth;
  out.popup = {anchor.left, anchor.top, anchor.left + width, anchor.top + height};
  out.list = {0, 0, width, height};
  out.scrollBars = out.overflowsVertically || out.overflowsHorizontally;
  if (out.scrollBars) {
    // Clamped at 0, so an anchor smaller than the inset gives an empty list rather than a negative
    // box.
    out.list.right = std::max(0, width - kChoiceScrollBarInset);
    out.list.bottom = std::max(0, height - kChoiceScrollBarInset);
    out.verticalBar = {out.list.right, 0, out.list.right + kChoiceScrollBarThickness,
                       out.list.bottom};
    out.horizontalBar = {0, out.list.bottom, out.list.right,
                         out.list.bottom + kChoiceScrollBarThickness};
  }
  return out;
}

int LongestItem(const std::vector<std::string> &items) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // best < 0 makes the first item the starting choice even when its text is empty.
    if (best < 0 || items[i].size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = items[i].size();
    }
  }
  return best;
}

std::vector<bool> PreCheckedItems(const std::vector<std::string> &items,
                                  const std::vector<std::string> &checked) {
  std::vector<bool> out(items.size(), false);
  for (std::size_t i = 0; i < items.size(); ++i)
    out[i] = std::any_of(checked.begin(), checked.end(), [&](const std::string &c) {
      return ui::EqualIgnoringAsciiCase(items[i], c);
    });
  return out;
}

std::string JoinCheckedItems(const std::vector<std::string> &items,
                             const std::vector<bool> &checked) {
  std::string out;
  bool first = true;
  for (std::size_t i = 0; i < items.size() && i < checked.size(); ++i) {
    if (!checked[i]) continue;
    // Unlike JoinFontList, there is no name or length limit and no filtering of empty names.
    if (!first) out += ';';
    out += items[i];
    first = false;
  }
  return out;
}

std::vector<std::string> SplitJoinedItems(std::string_view joined) {
  std::vector<std::string> out;
  if (joined.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t cut = joined.find(';', start);
    // Empty pieces are kept: "a;;b" gives "a", "", "b", and "a;" gives "a", "".
    out.emplace_back(
        joined.substr(start, cut == std::string_view::npos ? joined.npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return out;
}

} // namespace nalvi::controller::pages
