/*
 * Writes and reads the text of a saved message through Win32 file handles, which CFileHandle
 * closes on every return path. Write replaces any existing file and stores either the UTF-16
 * byte-order mark followed by the raw wide characters, or the text converted to the system code
 * page and passed through EncodeTextModeBytes. Read loads the whole file in 64 KiB pieces, chooses
 * UTF-16 or code-page decoding with HasUtf16ByteOrderMark, and joins lines with JoinTextModeLines.
 * A failure to open or write stores the system's message in lastError_ and returns false; an empty
 * path returns false and leaves lastError_ unchanged.
 */
#include "mail/composer/text_file.h"

#include "common/ui/system.h"
#include "mail/composer/saved_message.h"

#include <windows.h>

#include <cstring>

namespace nalvi::composer {
namespace {

// Owns a file handle.
class CFileHandle {
public:
  // Also accepts INVALID_HANDLE_VALUE, which CreateFileW returns on failure, and then closes
  // nothing; copying is deleted so one handle can never be closed twice.
  explicit CFileHandle(HANDLE handle) : handle_(handle) {}
  ~CFileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  CFileHandle(const CFileHandle &) = delete;
  CFileHandle &operator=(const CFileHandle &) = delete;
  HANDLE Get() const { return handle_; }
  bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};

// Decomposed letters are composed first where the code page has the composed one.
std::string ToCodePage(std::wstring_view text) {
  return ui::NarrowFromWide(text, CP_ACP, nullptr, WC_COMPOSITECHECK);
}

} // namespace

bool TextFileHelper::FitsCodePage(std::wstring_view text) {
  bool lossy = false;
  ui::NarrowFromWide(text, CP_ACP, &lossy);
  return !lossy;
}

void TextFileHelper::StoreSystemError(unsigned long code) {
  // The buffer holds one more element than FormatMessageW may fill; when the call fails, n is 0
  // and an empty message is stored.
  wchar_t buffer[257] = {};
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, buffer, 256, nullptr);
  lastError_.assign(buffer, n);
}

bool TextFileHelper::Write(const std::wstring &path, std::wstring_view text, bool unicode) {
  if (path.empty()) return false;
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Ok()) {
    StoreSystemError(::GetLastError());
    return false;
  }
  std::string bytes;
  if (unicode) {
    bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(wchar_t));
  } else {
    bytes = EncodeTextModeBytes(ToCodePage(text));
  }
  DWORD written = 0;
  if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    StoreSystemError(::GetLastError());
    return false;
  }
  return true;
}

bool TextFileHelper::Read(const std::wstring &path, std::wstring &text) {
  if (path.empty()) return false;
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Ok()) {
    StoreSystemError(::GetLastError());
    return false;
  }
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  if (HasUtf16ByteOrderMark(bytes)) {
    // Example: a 7-byte file gives (7 − 2) / 2 = 2 characters, and its last odd byte is dropped.
    std::wstring wide((bytes.size() - 2) / 2, L'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * sizeof(wchar_t));
    text = JoinTextModeLines<wchar_t>(wide, false);
  } else {
    text = ui::WideFromNarrow(JoinTextModeLines<char>(bytes, true));
  }
  return true;
}

} // namespace nalvi::composer
