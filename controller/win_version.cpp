/*
 * Maps the reported platform id and version to the controller's codes; on NT, 5.1 is the first
 * version coded 104.
 */
#include "controller/win_version.h"

namespace nalvi::controller {

int WinVerCode(unsigned platformId, unsigned major, unsigned minor) {
  switch (platformId) {
  case 0: return 101;
  case 1: return major == 4 && minor == 0 ? 102 : 103;
  case 2: return major > 5 || (major == 5 && minor >= 1) ? 104 : 105;
  default: return 0;
  }
}

} // namespace nalvi::controller
