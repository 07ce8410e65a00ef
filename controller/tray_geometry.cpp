/*
 * Computes the notification-area rectangle and a centred window origin from plain rectangles.
 */
#include "controller/tray_geometry.h"

namespace nalvi::controller {

Rect NotificationAreaRect(const std::optional<Rect> &taskbarWindow,
                          const std::vector<TaskbarChild> &children,
                          const std::optional<TaskbarInfo> &taskbar, const Rect &workArea) {
  if (taskbarWindow) {
    Rect area = *taskbarWindow;
    for (const TaskbarChild &child : children) {
      if (child.className == "TrayNotifyWnd") {
        // The clock's trim applies to whatever area stands when the clock is met: the notify
        // window's rectangle, or the whole taskbar window if the clock is listed first.
        area = child.rect;
      } else if (child.className == "TrayClockWClass") {
        // For example, with the area's bottom at 1040, a clock ending at 1040 trims the right
        // edge, and one ending at 1020 trims the top.
        if (child.rect.bottom < area.bottom - 5)
          area.top = child.rect.bottom; // vertical taskbar: the clock sits on top
        else
          area.right = child.rect.left;
        break;
      }
    }
    return area;
  }
  if (taskbar) {
    const Rect &t = taskbar->rect;
    if (taskbar->edge == TaskbarEdge::kLeft || taskbar->edge == TaskbarEdge::kRight)
      return {t.left, t.bottom - 100, t.right, t.bottom - 16};
    return {t.right - 100, t.top, t.right - 16, t.bottom};
  }
  return {workArea.right - 150, workArea.bottom - 30, workArea.right, workArea.bottom};
}

Point CentredOrigin(const Rect &workArea, int width, int height) {
  return {workArea.left + (workArea.Width() - width) / 2,
          workArea.top + (workArea.Height() - height) / 2};
}

} // namespace nalvi::controller
