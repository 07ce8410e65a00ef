/*
 * Keeps one shared set of platform hooks, filled from the platform's defaults on first use.
 */
#include "mail/transport/mime_platform.h"

namespace nalvi::mail {

CMimePlatform &MimePlatform() {
  // Built once, on the first call. Each later call returns this same object, so hooks replaced
  // through the reference stay in place for every caller.
  static CMimePlatform platform = DefaultMimePlatform();
  return platform;
}

} // namespace nalvi::mail
