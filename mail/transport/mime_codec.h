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

// Header-word encoding: the converted bytes are cut into pieces of 70 bytes; a piece without a
// byte of 0x80 or above is kept, any other becomes one "=?charset?q?...?=" word. Line breaks in
// the text are replaced by spaces first so that a value cannot start a header of its own.
std::string EncodeHeaderWord(std::u16string_view text, std::u16string_view charset);

// Quoted-printable: escapes everything but printable ASCII (except "="), tab, space, CR and LF,
// then folds lines longer than 76 characters with "=\r\n".
class CQuotedPrintableEncoder {
public:
  // Appends the encoding of `input` to `out`. Output of the last line is held back until the
  // next call; `final` flushes it.
  void Encode(std::string_view input, bool final, std::string &out);

private:
  std::string m_buffer;      // the current line, not yet written, then room for a chunk
  std::size_t m_pending = 0; // characters of the current line at the start of m_buffer
};
std::string QuotedPrintableEncode(std::string_view input);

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
