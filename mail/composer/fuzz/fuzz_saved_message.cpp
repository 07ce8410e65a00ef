// libFuzzer target: the saved-message loader. Any bytes, read as the composer reads a file (as
// UTF-16 with a byte-order mark, else as narrow text, line ends in text mode), split into the
// compose fields and the body, then the fields made into a message whose addresses are
// checked. Every file either is refused as not a saved message or loads; a loaded message is
// either sendable or refused with the invalid-address error, never anything else.
#include "mail/composer/saved_message.h"
#include "mail/transport/mime_message.h"
#include "mail/transport/smtp_exception.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace nalvi;

std::u16string Utf16(std::wstring_view text) {
  std::u16string out;
  for (const wchar_t c : text)
    out += static_cast<char16_t>(static_cast<std::uint32_t>(c) & 0xFFFF);
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::wstring text;
  if (composer::HasUtf16ByteOrderMark(bytes)) {
    for (std::size_t i = 2; i + 1 < size; i += 2)
      text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  } else {
    for (const char c : bytes)
      text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  text = composer::JoinTextModeLines<wchar_t>(text, true);
  const auto saved = composer::SplitSavedMessage(text);
  if (!saved) return 0;
  const composer::HeaderFields fields = composer::SplitHeaderString(saved->header);
  // What Save writes back loads to the same fields (fields without the delimiter).
  if (fields.to.find(composer::kHeaderDelimiter) != std::wstring::npos) std::abort();
  const composer::HeaderFields again =
      composer::SplitHeaderString(composer::BuildHeaderString(fields));
  if (!(again == fields)) std::abort();

  mail::CMEVRATASMTPMessage message;
  message.SetCharset(u"utf-8");
  message.SetFrom(mail::CMEVRATASMTPAddress(u"Me", u"me@example.test"));
  message.AddMultipleRecipients(Utf16(fields.to), mail::RecipientType::To);
  message.AddMultipleRecipients(Utf16(fields.cc), mail::RecipientType::Cc);
  message.AddMultipleRecipients(Utf16(fields.bcc), mail::RecipientType::Bcc);
  message.SetSubject(Utf16(fields.subject));
  try {
    message.CheckAddresses();
  } catch (const mail::CMEVRATASMTPException &e) {
    if (e.Code() != mail::MakeMailResult(mail::MailMessage::InvalidAddress)) std::abort();
    return 0;
  }
  // A message that passed the check renders a header without a stray line break.
  const std::string header = message.GetHeader();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == '\n' && (i == 0 || header[i - 1] != '\r')) std::abort();
    if (header[i] == '\r' && (i + 1 >= header.size() || header[i + 1] != '\n')) std::abort();
  }
  return 0;
}
