#include "mail/transport/mime_codec.h"

#include "mail/transport/mime_platform.h"
#include "mail/transport/smtp_exception.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace nalvi::mail {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr char ToByte(unsigned value) {
  return static_cast<char>(static_cast<unsigned char>(value));
}

// Windows-1252 bytes 0x80..0x9F; 0 marks the five positions without a character of their own,
// which carry the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes that quoted-printable copies: 33..60, 62..126, tab, LF, CR and space.
constexpr std::array<bool, 256> MakeQpLiteralTable() {
  std::array<bool, 256> table{};
  for (unsigned b = 33; b <= 126; ++b)
    table[b] = b != 61;
  table['\t'] = table['\n'] = table['\r'] = table[' '] = true;
  return table;
}
constexpr std::array<bool, 256> kQpLiteral = MakeQpLiteralTable();

// Two base64 characters for every 12-bit value, so that each three input bytes take two
// table loads.
struct Base64PairTable {
  std::array<char, 8192> chars{};
  constexpr Base64PairTable() {
    for (unsigned v = 0; v < 4096; ++v) {
      chars[2 * v] = kBase64Alphabet[v >> 6];
      chars[2 * v + 1] = kBase64Alphabet[v & 63];
    }
  }
};
constexpr Base64PairTable kBase64Pairs;

inline char *EncodeTriple(const unsigned char *in, char *out) {
  const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  std::memcpy(out, &kBase64Pairs.chars[2 * (v >> 12)], 2);
  std::memcpy(out + 2, &kBase64Pairs.chars[2 * (v & 0xFFF)], 2);
  return out + 4;
}

constexpr std::array<signed char, 256> MakeBase64DecodeTable() {
  std::array<signed char, 256> table{};
  for (auto &entry : table)
    entry = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
  return table;
}
constexpr std::array<signed char, 256> kBase64Decode = MakeBase64DecodeTable();

// Quoted-printable output of every byte: up to three characters and their number.
struct QpEntry {
  char chars[4];
  unsigned char length;
};
struct QpEntryTable {
  std::array<QpEntry, 256> entries{};
  constexpr QpEntryTable() {
    for (unsigned b = 0; b < 256; ++b) {
      QpEntry &e = entries[b];
      if (kQpLiteral[b]) {
        e.chars[0] = ToByte(b);
        e.length = 1;
      } else {
        e.chars[0] = '=';
        e.chars[1] = kHexDigits[b >> 4];
        e.chars[2] = kHexDigits[b & 15];
        e.length = 3;
      }
    }
  }
};
constexpr QpEntryTable kQpEntries;

} // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned c = text[i];
    if (c < 0x80) {
      out += ToByte(c);
    } else if (c < 0x800) {
      out += ToByte(0xC0 | (c >> 6));
      out += ToByte(0x80 | (c & 0x3F));
    } else if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (unsigned{text[i + 1]} - 0xDC00);
      out += ToByte(0xF0 | (cp >> 18));
      out += ToByte(0x80 | ((cp >> 12) & 0x3F));
      out += ToByte(0x80 | ((cp >> 6) & 0x3F));
      out += ToByte(0x80 | (cp & 0x3F));
      ++i;
    } else {
      out += ToByte(0xE0 | (c >> 12));
      out += ToByte(0x80 | ((c >> 6) & 0x3F));
      out += ToByte(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ToWindows1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += ToByte(c);
      continue;
    }
    char byte = '?';
    for (unsigned k = 0; k < kCp1252High.size(); ++k) {
      if (kCp1252High[k] == c || (kCp1252High[k] == 0 && c == 0x80 + k)) {
        byte = ToByte(0x80 + k);
        break;
      }
    }
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out += byte;
  }
  return out;
}

std::string ToAnsi(std::u16string_view text) {
  return MimePlatform().toAnsi(text);
}

bool IsUtf8Charset(std::u16string_view charset) {
  constexpr std::u16string_view kUtf8 = u"utf-8";
  if (charset.size() != kUtf8.size()) return false;
  for (std::size_t i = 0; i < charset.size(); ++i) {
    char16_t c = charset[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kUtf8[i]) return false;
  }
  return true;
}

std::string ConvertText(std::u16string_view text, std::u16string_view charset) {
  return IsUtf8Charset(charset) ? ToUtf8(text) : ToAnsi(text);
}

std::u16string NormaliseLineEnds(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

bool IsPrintableAscii(char16_t c) {
  return c >= 0x20 && c < 0x7F;
}

// Characters that may stand for themselves inside a "q" encoded word in every header position
// (the strictest rule, that of a phrase).
bool IsQWordLiteral(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '!' ||
         b == '*' || b == '+' || b == '-' || b == '/';
}

// The converted bytes cut into characters: a UTF-8 lead byte with its continuation bytes, or one
// byte of a single-byte charset.
template <typename Visit> void ForEachCharacter(std::string_view bytes, bool utf8, Visit visit) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t n = 1;
    if (utf8) {
      while (i + n < bytes.size() && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80 &&
             n < 4)
        ++n;
    }
    visit(bytes.substr(i, n));
    i += n;
  }
}

std::u16string WithoutLineBreaks(std::u16string_view text) {
  std::u16string oneLine(text);
  for (char16_t &c : oneLine) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return oneLine;
}

// Encoded words of the whole text, each at most 75 characters, joined by single spaces.
std::string EncodedWords(std::u16string_view text, std::u16string_view charset,
                         std::size_t firstWordLimit = MimeLineLimits::kEncodedWord) {
  const bool utf8 = IsUtf8Charset(charset);
  const std::string bytes = ConvertText(text, charset);
  const std::string open = "=?" + ToAnsi(charset) + "?q?";
  constexpr std::string_view close = "?=";
  const std::size_t overhead = open.size() + close.size();
  std::size_t room =
      (firstWordLimit > overhead ? firstWordLimit : MimeLineLimits::kEncodedWord) - overhead;
  std::string out;
  std::string word;
  std::string encoded;
  auto flush = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += open;
    out += word;
    out += close;
    word.clear();
    room = MimeLineLimits::kEncodedWord - overhead;
  };
  ForEachCharacter(bytes, utf8, [&](std::string_view character) {
    encoded.clear();
    for (const char c : character) {
      const auto b = static_cast<unsigned char>(c);
      if (b == ' ') {
        encoded += '_';
      } else if (IsQWordLiteral(b)) {
        encoded += c;
      } else {
        encoded += '=';
        encoded += kHexDigits[b >> 4];
        encoded += kHexDigits[b & 15];
      }
    }
    if (word.size() + encoded.size() > room) flush();
    word += encoded;
  });
  flush();
  return out;
}

// True when the text can stand in a header as it is: printable ASCII, and no run without spaces
// so long that its line could not be folded below the limit of any line.
bool IsPlainHeaderText(std::u16string_view text) {
  std::size_t run = 0;
  for (const char16_t c : text) {
    if (!IsPrintableAscii(c)) return false;
    run = c == u' ' ? 0 : run + 1;
    if (run > MimeLineLimits::kAnyLine - 100) return false;
  }
  return true;
}

bool IsAtomText(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"!#$%&'*+-/=?^_`{|}~ ").find(c) != std::u16string_view::npos;
}

} // namespace

std::string EncodeHeaderWord(std::u16string_view text, std::u16string_view charset,
                             std::size_t firstWordLimit) {
  const std::u16string oneLine = WithoutLineBreaks(text);
  if (IsPlainHeaderText(oneLine)) return ToAnsi(oneLine);
  return EncodedWords(oneLine, charset, firstWordLimit);
}

std::string EncodePhrase(std::u16string_view name, std::u16string_view charset, bool encode) {
  const std::u16string oneLine = WithoutLineBreaks(name);
  if (!IsPlainHeaderText(oneLine)) {
    if (encode) return EncodedWords(oneLine, charset);
  } else {
    bool atoms = true;
    for (const char16_t c : oneLine)
      atoms = atoms && IsAtomText(c);
    // Text that looks like an encoded word would be decoded by the reader: quote it.
    if (atoms && oneLine.find(u"=?") == std::u16string::npos) return ToAnsi(oneLine);
  }
  std::string quoted = "\"";
  for (const char c : ToAnsi(oneLine)) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string EncodeParameter(std::string_view name, std::u16string_view value) {
  bool plain = value.size() <= 60;
  for (const char16_t c : value)
    plain = plain && IsPrintableAscii(c) && c != u'"' && c != u'\\';
  if (plain) return std::string(name) + "=\"" + ToAnsi(value) + "\"";
  // RFC 2231: charset, empty language, percent escapes; continuations of whole characters.
  constexpr std::size_t kSegment = 48;
  std::string out;
  std::string segment = "utf-8''";
  std::size_t index = 0;
  auto flush = [&] {
    if (!out.empty()) out += "; ";
    out += std::string(name) + "*" + std::to_string(index++) + "*=" + segment;
    segment.clear();
  };
  std::string encoded;
  ForEachCharacter(ToUtf8(WithoutLineBreaks(value)), true, [&](std::string_view character) {
    encoded.clear();
    for (const char c : character) {
      const auto b = static_cast<unsigned char>(c);
      if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
          b == '.' || b == '_' || b == '~') {
        encoded += c;
      } else {
        encoded += '%';
        encoded += kHexDigits[b >> 4];
        encoded += kHexDigits[b & 15];
      }
    }
    if (segment.size() + encoded.size() > kSegment) flush();
    segment += encoded;
  });
  if (!segment.empty() || index == 0) flush();
  return out;
}

std::string FoldHeaderLine(std::string_view line, bool addressList) {
  constexpr std::size_t kLimit = MimeLineLimits::kHeaderLine;
  if (line.size() <= kLimit) return std::string(line);
  // In unstructured values no break before the first word: readers differ on the white space
  // that would then begin the value. Between an address header's name and its value it is
  // plain folding white space.
  const std::size_t colon = line.find(':');
  const std::size_t firstBreak =
      colon == std::string_view::npos ? 0 : (addressList ? colon : colon + 1);
  std::string out;
  out.reserve(line.size() + line.size() / 32);
  std::size_t lineStart = 0; // in `line`: where the current output line's text begins
  std::size_t column = 0;    // characters already on the current output line
  std::size_t breakAt = 0;   // a position where a break can go (0: none yet)
  bool breakAddsSpace = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (addressList && c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
    if (i > firstBreak && i > lineStart && (c == ' ' || c == '\t')) {
      breakAt = i;
      breakAddsSpace = false;
    } else if (addressList && !quoted && i > firstBreak && line[i - 1] == ',' && c != ' ') {
      breakAt = i;
      breakAddsSpace = true;
    }
    if (column + (i - lineStart) + 1 > kLimit && breakAt > lineStart) {
      out.append(line.substr(lineStart, breakAt - lineStart));
      out += "\r\n";
      if (breakAddsSpace) out += ' ';
      column = breakAddsSpace ? 1 : 0;
      lineStart = breakAt;
      breakAt = 0;
    }
  }
  out.append(line.substr(lineStart));
  return out;
}

bool NeedsQuotedPrintable(std::string_view bytes) {
  std::size_t lineLength = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lineLength = 0;
      ++i;
      continue;
    }
    if (b >= 0x80 || b == 0x7F || (b < 0x20 && b != '\t')) return true;
    if (++lineLength > MimeLineLimits::kAnyLine) return true;
  }
  return false;
}

void CQuotedPrintableEncoder::Encode(std::string_view input, bool final, std::string &out) {
  // Written through a pointer into room made beforehand. At most three characters a byte and a
  // soft break ("=" CRLF) after every 25 escapes: 78 characters for 25 bytes, under four a
  // byte. The rest covers a held byte and the four bytes every token copies.
  const std::size_t start = out.size();
  out.resize(start + input.size() * 4 + 16);
  char *w = out.data() + start;
  std::size_t column = m_column;
  // Appends one token (a byte or its escape), with a soft break first when the line, with the
  // break's "=", would pass 76 characters.
  auto put = [&](const char *token, std::size_t length) {
    if (column + length > MimeLineLimits::kEncodedLine - 1) {
      std::memcpy(w, "=\r\n", 3);
      w += 3;
      column = 0;
    }
    std::memcpy(w, token, 4); // entries are four bytes long; `length` of them count
    w += length;
    column += length;
  };
  static constexpr char kEscapedSpace[4] = {'=', '2', '0', 0};
  static constexpr char kEscapedTab[4] = {'=', '0', '9', 0};
  static constexpr char kEscapedCr[4] = {'=', '0', 'D', 0};
  static constexpr char kEscapedLf[4] = {'=', '0', 'A', 0};
  char held = m_held;
  for (const char c : input) {
    if (held != 0) {
      const char was = held;
      held = 0;
      if (was == '\r') {
        if (c == '\n') {
          std::memcpy(w, "\r\n", 2);
          w += 2;
          column = 0;
          continue;
        }
        put(kEscapedCr, 3);
      } else if (c == '\r') {
        // White space before a line end is escaped: readers drop it otherwise.
        put(was == ' ' ? kEscapedSpace : kEscapedTab, 3);
        held = '\r';
        continue;
      } else {
        const char literal[4] = {was, 0, 0, 0};
        put(literal, 1);
      }
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      held = c;
    } else if (c == '\n') {
      put(kEscapedLf, 3); // a line feed that is not part of a line end
    } else {
      const QpEntry &entry = kQpEntries.entries[static_cast<unsigned char>(c)];
      put(entry.chars, entry.length);
    }
  }
  if (final && held != 0) {
    put(held == ' ' ? kEscapedSpace : (held == '\t' ? kEscapedTab : kEscapedCr), 3);
    held = 0;
  }
  m_held = held;
  m_column = column;
  out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string QuotedPrintableEncode(std::string_view input) {
  std::string out;
  CQuotedPrintableEncoder encoder;
  encoder.Encode(input, true, out);
  return out;
}

// Six input bytes give eight characters, written with one store. `in` must have eight bytes
// readable (the last two are ignored).
inline char *EncodeSextet(const unsigned char *in, char *out) {
  std::uint64_t v;
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(&v, in, 8);
  v = __builtin_bswap64(v) >> 16;
#else
  v = 0;
  for (int k = 0; k < 6; ++k)
    v = (v << 8) | in[k];
#endif
  const char *t = kBase64Pairs.chars.data();
  char group[8];
  std::memcpy(group, t + 2 * ((v >> 36) & 0xFFF), 2);
  std::memcpy(group + 2, t + 2 * ((v >> 24) & 0xFFF), 2);
  std::memcpy(group + 4, t + 2 * ((v >> 12) & 0xFFF), 2);
  std::memcpy(group + 6, t + 2 * (v & 0xFFF), 2);
  std::memcpy(out, group, 8);
  return out + 8;
}

void CBase64Encoder::EncodeUnits(const char *data, std::size_t size, std::string &out) {
  // Encoded into a small buffer that stays in the cache, then appended: this spares the output
  // a pass of zero-filling that growing it in place would cost.
  constexpr std::size_t kLinesPerBlock = 32;
  char block[kLinesPerBlock * 78];
  const auto *in = reinterpret_cast<const unsigned char *>(data);
  out.reserve(out.size() + size / 3 * 4 + size / 57 * 2);
  if (m_flags & kBase64NoLineEnds) {
    std::size_t k = 0;
    while (k < size) {
      char *o = block;
      const std::size_t stop = std::min(size, k + sizeof block / 4 * 3);
      for (; k + 8 <= stop; k += 6)
        o = EncodeSextet(in + k, o);
      for (; k < stop; k += 3)
        o = EncodeTriple(in + k, o);
      out.append(block, static_cast<std::size_t>(o - block));
    }
    return;
  }
  std::size_t lines = size / 57;
  while (lines > 0) {
    const std::size_t now = std::min(lines, kLinesPerBlock);
    lines -= now;
    char *o = block;
    for (std::size_t line = 0; line < now; ++line) {
      if (m_lineWritten) {
        o[0] = '\r';
        o[1] = '\n';
        o += 2;
      }
      m_lineWritten = true;
      // 57 bytes: nine groups of six, then one of three.
      for (int group = 0; group < 9; ++group) {
        o = EncodeSextet(in, o);
        in += 6;
      }
      o = EncodeTriple(in, o);
      in += 3;
    }
    out.append(block, static_cast<std::size_t>(o - block));
  }
}

void CBase64Encoder::EncodeTail(const char *data, std::size_t size, std::string &out) {
  if (size == 0) return;
  const auto *in = reinterpret_cast<const unsigned char *>(data);
  if (!(m_flags & kBase64NoLineEnds) && m_lineWritten) out += "\r\n";
  m_lineWritten = true;
  std::size_t k = 0;
  char group[4];
  for (; k + 3 <= size; k += 3) {
    EncodeTriple(in + k, group);
    out.append(group, 4);
  }
  const std::size_t rest = size - k;
  if (rest == 0) return;
  const unsigned v = (unsigned{in[k]} << 16) | (rest == 2 ? unsigned{in[k + 1]} << 8 : 0u);
  out += kBase64Alphabet[v >> 18];
  out += kBase64Alphabet[(v >> 12) & 63];
  if (rest == 2) out += kBase64Alphabet[(v >> 6) & 63];
  if (!(m_flags & kBase64NoPadding)) out.append(rest == 2 ? 1 : 2, '=');
}

void CBase64Encoder::Encode(std::string_view input, bool final, std::string &out) {
  const std::size_t unit = InputUnit();
  if (!m_carry.empty()) {
    const std::size_t take = std::min(unit - m_carry.size(), input.size());
    m_carry.append(input.substr(0, take));
    input.remove_prefix(take);
    if (m_carry.size() == unit) {
      EncodeUnits(m_carry.data(), unit, out);
      m_carry.clear();
    }
  }
  const std::size_t whole = input.size() / unit * unit;
  EncodeUnits(input.data(), whole, out);
  input.remove_prefix(whole);
  m_carry.append(input);
  if (final) {
    EncodeTail(m_carry.data(), m_carry.size(), out);
    m_carry.clear();
  }
}

std::string Base64Encode(std::string_view input, unsigned flags) {
  try {
    std::string out;
    out.reserve(input.size() / 3 * 4 + input.size() / 57 * 2 + 8);
    CBase64Encoder encoder(flags);
    encoder.Encode(input, true, out);
    return out;
  } catch (const std::bad_alloc &) {
    throw CMEVRATASMTPException(MailMessage::FailedBase64Encode);
  }
}

std::string Base64Decode(std::string_view input) {
  try {
    std::string out;
    out.reserve(input.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : input) {
      const int value = kBase64Decode[static_cast<unsigned char>(c)];
      if (value < 0) continue;
      bits = (bits << 6) | static_cast<std::uint32_t>(value);
      if (++count == 4) {
        out += ToByte(bits >> 16);
        out += ToByte((bits >> 8) & 0xFF);
        out += ToByte(bits & 0xFF);
        bits = 0;
        count = 0;
      }
    }
    if (count == 2) {
      out += ToByte(bits >> 4);
    } else if (count == 3) {
      out += ToByte(bits >> 10);
      out += ToByte((bits >> 2) & 0xFF);
    }
    return out;
  } catch (const std::bad_alloc &) {
    throw CMEVRATASMTPException(MailMessage::FailedBase64Decode);
  }
}

void CDotStuffer::Apply(std::string_view input, std::string &out) {
  std::size_t from = 0;
  while (from < input.size()) {
    const void *hit = std::memchr(input.data() + from, '.', input.size() - from);
    const std::size_t dot =
        hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - input.data())
            : input.size();
    bool lineStart;
    if (dot == 0) {
      lineStart = m_atLineStart;
    } else if (dot == 1) {
      lineStart = input[0] == '\n' && m_afterCr;
    } else {
      lineStart = input[dot - 1] == '\n' && input[dot - 2] == '\r';
    }
    out.append(input.data() + from, dot - from);
    if (dot == input.size()) break;
    if (lineStart) out += '.';
    out += '.';
    from = dot + 1;
  }
  if (input.size() >= 2) {
    m_atLineStart = input[input.size() - 2] == '\r' && input.back() == '\n';
  } else if (input.size() == 1) {
    m_atLineStart = m_afterCr && input.back() == '\n';
  }
  if (!input.empty()) m_afterCr = input.back() == '\r';
}

std::string DotStuff(std::string_view input) {
  std::string out;
  CDotStuffer stuffer;
  stuffer.Apply(input, out);
  return out;
}

} // namespace nalvi::mail
