// Where the notification area is (the end point of the hide and restore animations), where a
// window is centred, and the main window's outline. Platform-free: the Windows layer gathers
// the windows and the shell's answers and passes them in.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nalvi::controller {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

// A child window of the taskbar, in the order the system lists them.
struct TaskbarChild {
  std::string className;
  Rect rect;
};

// The shell's answer about the taskbar: its edge and rectangle.
enum class TaskbarEdge { kLeft, kTop, kRight, kBottom };
struct TaskbarInfo {
  TaskbarEdge edge = TaskbarEdge::kBottom;
  Rect rect;
};

// The notification area: from the taskbar window and its children ("TrayNotifyWnd" gives the
// area, "TrayClockWClass" ends the walk and trims the clock off: its top when the clock's bottom
// lies more than 5 pixels above the area's bottom, else its right edge); without a taskbar
// window, a strip of the taskbar the shell reports, 100 to 16 pixels before its end; without
// either, 150 x 30 pixels at the work area's bottom-right corner.
Rect NotificationAreaRect(const std::optional<Rect> &taskbarWindow,
                          const std::vector<TaskbarChild> &children,
                          const std::optional<TaskbarInfo> &taskbar, const Rect &workArea);

// The top-left corner that centres a window of `width` x `height` in the work area. The work
// area's origin is added, so the window also lands in the middle when the taskbar is at the top
// or at the left.
struct Point {
  int x = 0, y = 0;
  friend constexpr bool operator==(const Point &, const Point &) = default;
};
Point CentredOrigin(const Rect &workArea, int width, int height);

} // namespace nalvi::controller
