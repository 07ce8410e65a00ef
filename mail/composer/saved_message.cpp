/*
 * Handles the text layout of a saved message. BuildHeaderString and SplitHeaderString convert
 * between the five fields and the "~"-joined header, and SplitSavedMessage cuts a whole file text
 * at the marker. When writing, the text-mode helpers add carriage returns; when reading, they turn
 * line ends into "\r\n". No function keeps state.
 */
#include "mail/composer/saved_message.h"

#include <array>
#include <vector>

namespace nalvi::composer {

// Each field is followed by "~". With to = "a" and the other four empty, the result is
// "a~~~~~__MEVRATA__", which SplitHeaderString splits back into six pieces and five fields.
std::wstring BuildHeaderString(const HeaderFields &fields) {
  std::wstring header;
  for (const std::wstring *field :
       {&fields.to, &fields.cc, &fields.bcc, &fields.subject, &fields.attachments}) {
    header += *field;
    header += kHeaderDelimiter;
  }
  header += kSavedMessageMarker;
  return header;
}

HeaderFields SplitHeaderString(std::wstring_view header) {
  std::vector<std::wstring_view> pieces;
  std::size_t start = 0;
  while (start < header.size()) {
    const std::size_t end = header.find(kHeaderDelimiter, start);
    if (end == std::wstring_view::npos) {
      pieces.push_back(header.substr(start));
      start = header.size();
      break;
    }
    pieces.push_back(header.substr(start, end - start));
    start = end + 1;
    // For example, "a~b~" gives the pieces "a", "b" and "", so to = "a" and cc = "b".
    if (start == header.size()) pieces.push_back({}); // the delimiter at the very end
  }
  HeaderFields fields;
  const std::array<std::wstring *, 5> targets{&fields.to, &fields.cc, &fields.bcc, &fields.subject,
                                              &fields.attachments};
  // The last field is never used: a complete header ends with "~", so it is the empty one.
  for (std::size_t i = 0; i + 1 < pieces.size() && i < targets.size(); ++i)
    targets[i]->assign(pieces[i]);
  return fields;
}

std::optional<SavedMessageText> SplitSavedMessage(std::wstring_view text) {
  // Only the first marker counts, so marker text inside the RTF body stays part of the body.
  const std::size_t at = text.find(kSavedMessageMarker);
  if (at == std::wstring_view::npos) return std::nullopt;
  return SavedMessageText{std::wstring(text.substr(0, at)),
                          std::wstring(text.substr(at + kSavedMessageMarker.size()))};
}

std::string EncodeTextModeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

template <typename Char>
std::basic_string<Char> JoinTextModeLines(std::basic_string_view<Char> text, bool crlfIsOneEnd) {
  const Char cr = static_cast<Char>('\r');
  const Char lf = static_cast<Char>('\n');
  std::basic_string<Char> out;
  out.reserve(text.size() + 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(lf, start);
    const bool last = end == std::basic_string_view<Char>::npos;
    if (last) end = text.size();
    std::basic_string_view<Char> line = text.substr(start, end - start);
    // In text mode "\r\n" arrives as "\n", so the line's own "\r" before it goes as well; a
    // single trailing carriage return is removed too.
    if (!line.empty() && line.back() == cr) line.remove_suffix(1);
    // With crlfIsOneEnd, a line ending in "\r\r" loses both, so "ab\r\r\nc" becomes "ab\r\nc\r\n".
    // Without it, the result is "ab\r\r\nc\r\n".
    if (crlfIsOneEnd && !last && !line.empty() && line.back() == cr) line.remove_suffix(1);
    out.append(line);
    out += cr;
    out += lf;
    // A text ending in "\n" stops without an extra empty line, and a last line without "\n" still
    // gets "\r\n", so "x\n" and "x" both give "x\r\n". An empty text gives an empty result.
    start = end + 1;
  }
  return out;
}

template std::string JoinTextModeLines(std::string_view, bool);
template std::wstring JoinTextModeLines(std::wstring_view, bool);

bool HasUtf16ByteOrderMark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

} // namespace nalvi::composer
