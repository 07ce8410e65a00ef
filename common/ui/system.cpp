/*
 * Answers the suite's questions to the system through narrow and wide Win32 calls: the running
 * module's path, grown until it fits, and its folder; the Windows folder; whether a path is a file
 * or a folder, judged by its attributes; and UTF-16 text to and from a code page. The string
 * functions return empty text when the system cannot answer, so callers test for empty.
 */
#include "common/ui/system.h"

#include <climits>

namespace nalvi::ui {
namespace {

// The module file name through the narrow or the wide call, growing the buffer until the whole
// path fits (paths longer than MAX_PATH exist where long paths are enabled).
template <typename String, typename Get> String ModulePath(Get get) {
  // Example: a 300-character path first meets a 260-slot buffer. The call returns 260, which means
  // the path was cut short, so the buffer doubles to 520. The second call returns 300, which fits.
  String path(MAX_PATH, typename String::value_type{});
  for (;;) {
    const DWORD n = get(path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A count equal to the buffer size means the path was cut short; only a smaller count is the
    // whole path.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    // The loop gives up at 32768 slots, so it ends even if every call reports truncation.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

DWORD Attributes(const std::string &path) {
  // An empty path is never passed to the system and counts as absent.
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
}

} // namespace

std::string OwnProgramPath() {
  return ModulePath<std::string>(
      [](char *buffer, DWORD size) { return ::GetModuleFileNameA(nullptr, buffer, size); });
}

std::wstring OwnProgramPathWide() {
  return ModulePath<std::wstring>(
      [](wchar_t *buffer, DWORD size) { return ::GetModuleFileNameW(nullptr, buffer, size); });
}

std::string OwnProgramFolder() {
  const std::string path = OwnProgramPath();
  // The folder ends at the last backslash; a path without one gives an empty folder.
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string WindowsFolder() {
  char dir[MAX_PATH + 1] = {};
  const UINT n = ::GetWindowsDirectoryA(dir, MAX_PATH);
  // A result above MAX_PATH is the size the folder would need, not a count of characters written,
  // so it counts as failure.
  return n == 0 || n > MAX_PATH ? std::string() : std::string(dir, n);
}

bool FileExists(const std::string &path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string &path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string NarrowFromWide(std::wstring_view text, UINT codePage, bool *lossy, DWORD flags) {
  if (lossy != nullptr) *lossy = false;
  if (text.empty()) return {};
  // The call takes an int length; longer text is reported as lossy and yields nothing.
  if (text.size() > INT_MAX) {
    if (lossy != nullptr) *lossy = true;
    return {};
  }
  // UTF-8 (also as the system code page, where Windows is set to use it) holds every character;
  // the call refuses the default-character question and most flags for it.
  const UINT resolved = codePage == CP_ACP ? ::GetACP() : codePage;
  const bool unicode = resolved == CP_UTF8 || resolved == CP_UTF7;
  BOOL defaulted = FALSE;
  // For UTF-8 and UTF-7 the default-character pointer and the flags must be left out. There,
  // `lossy` depends only on whether the call succeeds.
  BOOL *asked = lossy != nullptr && !unicode ? &defaulted : nullptr;
  const DWORD usedFlags = unicode ? 0 : flags;
  const int length = static_cast<int>(text.size());
  const int n =
      ::WideCharToMultiByte(codePage, usedFlags, text.data(), length, nullptr, 0, nullptr, asked);
  // The first call only measures; zero or less means the conversion failed.
  if (n <= 0) {
    if (lossy != nullptr) *lossy = true;
    return {};
  }
  std::string out(static_cast<std::size_t>(n), '\0');
  const int written = ::WideCharToMultiByte(codePage, usedFlags, text.data(), length, out.data(), n,
                                            nullptr, asked);
  out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  // Lossy when a default character was put in or the second call failed.
  if (lossy != nullptr) *lossy = defaulted != FALSE || written <= 0;
  return out;
}

std::wstring WideFromNarrow(std::string_view bytes, UINT codePage) {
  // Empty or over-long input yields empty text.
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int length = static_cast<int>(bytes.size());
  const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  const int written = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), n);
  out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return out;
}

} // namespace nalvi::ui
