// TextFileHelper: writes and reads the saved-message file as text. Writing converts to the
// system code page and writes line feeds as carriage return and line feed (text mode); in its
// Unicode mode it writes the UTF-16 byte-order mark and UTF-16 instead. Reading takes a file
// that starts with the byte-order mark as UTF-16 and any other as code-page text, and joins its
// lines with "\r\n".
#pragma once

#include <string>
#include <string_view>

namespace nalvi::composer {

class TextFileHelper {
public:
  bool Write(const std::wstring &path, std::wstring_view text, bool unicode = false);
  bool Read(const std::wstring &path, std::wstring &text);

  // True when every character of `text` has a code in the system code page.
  static bool FitsCodePage(std::wstring_view text);

  const std::wstring &LastError() const { return lastError_; }
  void SetDefaultExtension(std::wstring extension) { extension_ = std::move(extension); }
  const std::wstring &DefaultExtension() const { return extension_; }

private:
  void StoreSystemError(unsigned long code);

  std::wstring lastError_;
  std::wstring extension_ = L"rtf";
};

} // namespace nalvi::composer
