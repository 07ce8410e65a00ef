#include "controller/launcher.h"

namespace nalvi::controller {
namespace {
std::vector<std::string> &Families() {
  static std::vector<std::string> families;
  return families;
}
} // namespace

void InstallSuiteFonts(const std::string &) {}
void CollectFontFamilies() {}
const std::vector<std::string> &InstalledFontFamilies() {
  return Families();
}
void StartCompanion(HWND, const std::string &, Companion) {}
void OpenUserManual(HWND, const std::string &, int) {}

} // namespace nalvi::controller
