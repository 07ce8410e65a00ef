// Text conversions and transfer encodings used to render mail messages: UTF-8 and ANSI
// conversion, line-end normalisation, header-word encoding, quoted-printable, base64 and
// dot-stuffing. The encoders are incremental so that large bodies pass through in chunks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nalvi::mail {

// UTF-16 to UTF-8; a surrogate that is not part of a pair is written as the three bytes of its
// own value.
std::string ToUtf8(std::u16string_view text);
// UTF-16 to Windows-1252; characters it cannot represent become "?".
std::string ToWindows1252(std::u16string_view text);
// UTF-16 to the platform's ANSI code page (through the platform hook).
std::string ToAnsi(std::u16string_view text);
// True when the charset names UTF-8 ("UTF-8" in any case).
bool IsUtf8Charset(std::u16string_view charset);
// UTF-8 for a UTF-8 charset, else the ANSI code page.
std::string ConvertText(std::u16string_view text, std::u16string_view charset);

// Every "\r\n", then every remaining "\r", becomes "\n"; then every "\n" becomes "\r\n".
std::u16string NormaliseLineEnds(std::u16string_view text);

// The line-length policy every encoder and header writer of a message follows.
struct MimeLineLimits {
  static constexpr std::size_t kAnyLine = 998;    // octets of any line, line end excluded
  static constexpr std::size_t kEncodedLine = 76; // quoted-printable and base64 lines
  static constexpr std::size_t kHeaderLine = 78;  // header lines, where folding allows
  static constexpr std::size_t kEncodedWord = 75; // one "=?charset?q?...?=" word
};

// Header-word encoding of an unstructured value (a subject). Line breaks in the text become
// spaces first, so that a value cannot start a header of its own. Printable ASCII text is kept
// as it is; any other text becomes encoded words ("=?charset?q?...?="), each at most 68
// characters (under the limit of 75, so that a header's name and its first word fit a line),
// separated by single spaces (which readers drop between encoded words) and never splitting a UTF-8
// character between two words.
std::string EncodeHeaderWord(std::u16string_view text, std::u16string_view charset,
                             std::size_t firstWordLimit = MimeLineLimits::kEncodedWord);
// A display name as a header phrase: kept as it is when made of atoms and spaces, quoted when it
// holds specials (such as "." or ","), encoded words when it holds anything beyond printable
// ASCII (quoted, not encoded, when `encode` is false).
std::string EncodePhrase(std::u16string_view name, std::u16string_view charset, bool encode);
// One MIME parameter: name="value" for short printable ASCII values, otherwise the value in
// UTF-8 with percent escapes as numbered continuations (name*0*=utf-8''...; name*1*=...), each
// short enough for a header line of its own.
std::string EncodeParameter(std::string_view name, std::u16string_view value);
// Folds one complete header line (without its line end) so that its lines are at most 78
// characters where white space allows: a line end is put before a space (never inside an
// encoded word), never before the value's first word. With `addressList`, a break may also follow a
// comma outside quotes (the space that brings then is white space between two addresses).
std::string FoldHeaderLine(std::string_view line, bool addressList = false);

// Quoted-printable (RFC 2045): printable ASCII except "=" stays, everything else becomes "="
// and two upper-case hexadecimal digits; "\r\n" pairs are the text's line ends and stay; a
// space or tab before a line end or at the end of the text is escaped so that no line ends in
// white space; lines are folded with soft breaks ("=\r\n") so that no line is longer than 76
// characters, never inside an escape.
class CQuotedPrintableEncoder {
public:
  // Appends the encoding of `input` to `out`. A trailing space, tab or carriage return is held
  // back until the next call shows what follows it; `final` flushes it.
  void Encode(std::string_view input, bool final, std::string &out);

private:
  std::size_t m_column = 0; // characters on the current output line
  char m_held = 0;          // a space, tab or CR waiting for the next byte (0: none)
};
std::string QuotedPrintableEncode(std::string_view input);
// Whether text needs quoted-printable to travel as 7-bit lines: any byte of 0x80 or above, a
// control character other than tab and the "\r\n" line ends, or a line over 998 octets.
bool NeedsQuotedPrintable(std::string_view bytes);

enum Base64Flags : unsigned {
  kBase64Default = 0,
  kBase64NoPadding = 1,  // no "=" on the last group
  kBase64NoLineEnds = 2, // one unbroken line
};

// Base64 with lines of 76 characters separated by "\r\n" and no line end after the last line.
class CBase64Encoder {
public:
  explicit CBase64Encoder(unsigned flags = kBase64Default) : m_flags(flags) {}
  // Input whose size is a multiple of InputUnit() passes straight through; other sizes are
  // carried over to the next call. `final` writes the last, partial group.
  void Encode(std::string_view input, bool final, std::string &out);
  std::size_t InputUnit() const { return (m_flags & kBase64NoLineEnds) ? 3 : 57; }

private:
  void EncodeUnits(const char *data, std::size_t size, std::string &out);
  void EncodeTail(const char *data, std::size_t size, std::string &out);
  unsigned m_flags;
  bool m_lineWritten = false;
  std::string m_carry;
};

// Whole-buffer base64. These raise "Failed to base64 encode data" / "Failed to base64 decode
// data" (CMEVRATASMTPException) when the result cannot be made. Decoding skips characters
// outside the alphabet and yields whole bytes only.
std::string Base64Encode(std::string_view input, unsigned flags = kBase64Default);
std::string Base64Decode(std::string_view input);

// SMTP dot-stuffing: a "." that begins the text or follows "\r\n" gets a second ".".
class CDotStuffer {
public:
  void Apply(std::string_view input, std::string &out);

private:
  bool m_atLineStart = true;
  bool m_afterCr = false;
};
std::string DotStuff(std::string_view input);

} // namespace nalvi::mail
