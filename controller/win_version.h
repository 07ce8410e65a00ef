// The Windows-version codes the controller compares with: from the version numbers the system
// reports.
#pragma once

namespace nalvi::controller {

// 101 Windows 3.1 with Win32s, 102 Windows 95, 103 Windows 98 and Me, 104 Windows XP and every
// later NT version (icons with 256-colour images), 105 Windows NT 4.0 and 2000 (and earlier NT);
// 0 when the platform is unknown. platformId: 0 Win32s, 1 Windows 9x, 2 NT.
int WinVerCode(unsigned platformId, unsigned major, unsigned minor);

} // namespace nalvi::controller
