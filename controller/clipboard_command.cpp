#include "controller/clipboard_command.h"

#include "controller/clipboard_convert.h"

#include <cstring>
#include <string_view>

namespace nalvi::controller {
namespace {

// Opens the clipboard, waiting a little while another program holds it; closed on destruction.
class CClipboardSession {
public:
  explicit CClipboardSession(HWND owner) {
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      if (attempt > 0) ::Sleep(20);
      open_ = ::OpenClipboard(owner) != FALSE;
    }
  }
  ~CClipboardSession() {
    if (open_) ::CloseClipboard();
  }
  CClipboardSession(const CClipboardSession &) = delete;
  CClipboardSession &operator=(const CClipboardSession &) = delete;
  bool IsOpen() const { return open_; }

private:
  bool open_ = false;
};

// The clipboard's text in `format`, up to its terminating NUL (empty when there is none).
template <typename Char> std::basic_string<Char> ReadText(UINT format) {
  HANDLE data = ::GetClipboardData(format);
  if (data == nullptr) return {};
  const auto *text = static_cast<const Char *>(::GlobalLock(data));
  if (text == nullptr) return {};
  const std::size_t limit = ::GlobalSize(data) / sizeof(Char);
  std::size_t n = 0;
  while (n < limit && text[n] != 0)
    ++n;
  std::basic_string<Char> out(text, n);
  ::GlobalUnlock(data);
  return out;
}

// Replaces the clipboard's content with `text` in `format`; false when the system refuses.
template <typename Char> bool WriteText(UINT format, std::basic_string_view<Char> text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(Char);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  auto *target = static_cast<Char *>(::GlobalLock(memory));
  if (target == nullptr) {
    ::GlobalFree(memory);
    return false;
  }
  std::memcpy(target, text.data(), text.size() * sizeof(Char));
  target[text.size()] = 0;
  ::GlobalUnlock(memory);
  if (!::EmptyClipboard() || ::SetClipboardData(format, memory) == nullptr) {
    ::GlobalFree(memory);
    return false;
  }
  return true; // the memory belongs to the system now
}

} // namespace

std::string ConvertClipboard(HWND owner, int encoding, int language) {
  ClipboardConversion c;
  {
    CClipboardSession clipboard(owner);
    if (!clipboard.IsOpen()) {
      c.outcome = ClipboardOutcome::Busy;
      return ClipboardBalloonText(language, encoding, c);
    }
    const std::u16string unicode = ReadText<char16_t>(CF_UNICODETEXT);
    const std::string ansi = ReadText<char>(CF_TEXT);
    c = ConvertClipboardText(encoding, unicode, ansi);
    if (c.outcome == ClipboardOutcome::Converted) {
      const bool written = c.toUnicode ? WriteText<char16_t>(CF_UNICODETEXT, c.unicode)
                                       : WriteText<char>(CF_TEXT, c.legacy);
      if (!written) {
        // Put the original text back if the clipboard was emptied before the refusal.
        if (::CountClipboardFormats() == 0) WriteText<char16_t>(CF_UNICODETEXT, unicode);
        c.outcome = ClipboardOutcome::Busy;
      }
    }
  }
  return ClipboardBalloonText(language, encoding, c);
}

} // namespace nalvi::controller
