// The saved-message file (".mmf"): a header string with the five compose fields, the marker
// "__MEVRATA__", then the body as RTF. This part is platform-free: building and splitting the
// header string, finding the marker, and the text-mode line handling the file is written and
// read with. The Windows layer converts between the system code page and wide text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nalvi::composer {

inline constexpr std::wstring_view kSavedMessageMarker = L"__MEVRATA__";
inline constexpr wchar_t kHeaderDelimiter = L'~';

// The five header fields of the compose window, in file order.
struct HeaderFields {
  std::wstring to;
  std::wstring cc;
  std::wstring bcc;
  std::wstring subject;
  std::wstring attachments;
  friend bool operator==(const HeaderFields &, const HeaderFields &) = default;
};

// to "~" cc "~" bcc "~" subject "~" attachments "~" "__MEVRATA__".
std::wstring BuildHeaderString(const HeaderFields &fields);

// Splits the text before the marker at every "~" (no quoting); a "~" at the very end adds one
// empty field. Every field except the last one fills, in order, to, cc, bcc, subject and
// attachments; fields beyond the fifth are ignored. A field typed with a "~" in it therefore
// comes back split, and a header without its closing "~" loses its last field.
HeaderFields SplitHeaderString(std::wstring_view header);

struct SavedMessageText {
  std::wstring header; // everything before the first marker
  std::wstring body;   // everything after it (the RTF document)
};

// Splits a file's text at the first marker. A text without the marker is not a saved message:
// nothing comes back, and the caller leaves the compose window as it was.
std::optional<SavedMessageText> SplitSavedMessage(std::wstring_view text);

// Text mode of the file, as bytes: every line feed is written as carriage return and line feed.
std::string EncodeTextModeBytes(std::string_view text);

// Reading in text mode: carriage return and line feed pairs count as one line end; the text is
// taken line by line, a trailing carriage return of a line is dropped as well, and each line is
// followed by "\r\n" when the lines are joined. Works for narrow bytes and UTF-16 alike.
template <typename Char>
std::basic_string<Char> JoinTextModeLines(std::basic_string_view<Char> text, bool crlfIsOneEnd);

// True when the bytes start with the little-endian byte-order mark of UTF-16.
bool HasUtf16ByteOrderMark(std::string_view bytes);

} // namespace nalvi::composer
