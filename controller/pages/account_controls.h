// The look of the edits on the account pages. A disabled or read-only edit asks its page for
// static-control colours, which the pages give as transparent text on the skin; an edit needs an
// opaque background instead, or a changed text would be drawn over the old one.
#pragma once

#include <windows.h>

namespace nalvi::controller {

inline bool IsEditControl(HWND control) {
  char name[16] = {};
  ::GetClassNameA(control, name, sizeof name);
  return ::lstrcmpiA(name, "Edit") == 0;
}

// The colours of an edit that cannot be typed into: grey text on the system's face colour.
inline INT_PTR InactiveEditColours(HDC dc) {
  ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  ::SetBkMode(dc, OPAQUE);
  return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace nalvi::controller
