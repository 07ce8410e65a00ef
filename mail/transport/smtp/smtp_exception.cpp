// The description of the transport's exception: the message table and the system texts.
#include "mail/transport/smtp_exception.h"

#include "mail/transport/net/socket_shim.h"

#include <cstdio>

namespace nalvi::mail {

namespace {

// One row of the message table: a facility-4 message number and its text, which may hold a single
// "%1" placeholder for the server's last reply.
struct MessageEntry {
  std::uint32_t number;
  const char *text;
};

// Listed in ascending number order, but the lookup is a linear search, so neither the order nor
// gaps in the numbering affect the result.
constexpr MessageEntry kMessages[] = {
    {512, "Unexpected SMTP Login response, Last Response: %1"},
    {513, "Failed to get header of body part"},
    {514, "Failed to get body of body part"},
    {515, "Failed to ger footer of body part"},
    {516, "Unexpected EHLO response, Last Response: %1"},
    {517, "Unexpected HELO response, Last Response: %1"},
    {518, "Unexpected QUIT response, Last Response: %1"},
    {519, "Unexpected MAIL FROM response, Last Response: %1"},
    {520, "Unexpected DATA response, Last Response: %1"},
    {521, "Unexpected End of Message response, Last Response: %1"},
    {522, "File too large to mail"},
    {523, "Cannot mail 0 byte length file"},
    {524, "Unexpected RCPT TO response, Last Response: %1"},
    {525, "Unexpected AUTH LOGIN response, Last Response: %1"},
    {526, "Unexpected AUTH LOGIN username request, Last Response: %1"},
    {527, "Unexpected AUTH LOGIN username response, Last Response: %1"},
    {528, "Unexpected AUTH LOGIN password request, Last Response: %1"},
    {529, "Unexpected AUTH LOGIN password response, Last Response: %1"},
    {530, "Unexpected AUTH PLAIN response, Last Response: %1"},
    {531, "Unexpected AUTH PLAIN username request, Last Response: %1"},
    {532, "Unexpected AUTH PLAIN username response, Last Response: %1"},
    {533, "Unexpected AUTH PLAIN password request, Last Response: %1"},
    {534, "Unexpected AUTH PLAIN password response, Last Response: %1"},
    {535, "Unexpected CRAM-MD5 response, Last Response: %1"},
    {536, "Unexpected CRAM-MD5 digest response, Last Response: %1"},
    {537, "Failed to perform NTLM authentication"},
    {539, "Failed to base64 decode data"},
    {540, "Failed to base64 encode data"},
    {541, "Failed to create SSL socket, Details: %1"},
    {542, "Failed to connect to Socks 4 proxy via SSL: Details:%1"},
    {543, "Failed to connect to Socks 5 proxy via SSL: Details:%1"},
    {544, "Failed to connect to HTTP proxy via SSL:Details:%1"},
    {545, "Failed to connect via SSL: Details:%1"},
    {546, "Failed to send data via SSL: Details:%1"},
    {547, "Failed to receive data via SSL: Details:%1"},
    {548, "Unexpected STARTTLS response, Last Response: %1"},
    {549, "The server does not offer STARTTLS, which this account requires, Last Response: %1"},
    {550, "Timed out: the server did not answer within the time limit, Last Response: %1"},
    {551,
     "Invalid character (line break, NUL or angle bracket) in an address, name or user name: %1"},
    {552, "Sending was cancelled"},
};

} // namespace

// Scans every row and returns the first text whose number matches. It returns null for any number
// not in the table, which Describe treats as "not a known message".
const char *MailMessageText(std::uint32_t number) {
  for (const MessageEntry &m : kMessages)
    if (m.number == number) return m.text;
  return nullptr;
}

std::u16string WidenBytes(std::string_view bytes) {
  // Each byte becomes one UTF-16 unit, so the result always has exactly as many units as the input
  // has bytes.
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::string NarrowBytes(std::u16string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = text[i] < 256 ? static_cast<char>(text[i]) : '?';
  return out;
}

// Picks the text by facility. A known facility-4 number gives its table text; facility 7 gives the
// system's text for the number alone. Any other value, including a facility-4 number missing from
// the table, falls through to the platform branch below.
std::string CMEVRATASMTPException::Describe() const {
  const std::uint32_t facility = MailResultFacility(m_code);
  const std::uint32_t number = MailResultCode(m_code);
  if (facility == kFacilityInterface) {
    if (const char *text = MailMessageText(number)) {
      std::string out = text;
      // Only the first "%1" is replaced. With an empty last response, "…Last Response: %1" ends in
      // ": ".
      if (const std::size_t at = out.find("%1"); at != std::string::npos)
        out.replace(at, 2, NarrowBytes(m_lastResponse));
      return out;
    }
  }
  // Only the low number is passed here, not the whole value.
  if (facility == kFacilitySystem) return shim::ErrorText(static_cast<long>(number));
#ifdef _WIN32
  // The system message table knows the SSPI results and the other complete values too.
  return shim::ErrorText(static_cast<long>(m_code));
#else
  // Two whole values get fixed texts; every other value is shown in hexadecimal.
  switch (m_code) {
  case 0x80090302u: return "The function requested is not supported";
  case 0x80090300u: return "Not enough memory is available to complete this request";
  default: break;
  }
  char buffer[32];
  // For example, 0x80070000 prints as "Error 0x80070000". That is 16 characters plus the
  // terminator, well within 32.
  std::snprintf(buffer, sizeof buffer, "Error 0x%08X", m_code);
  return buffer;
#endif
}

std::u16string CMEVRATASMTPException::GetErrorMessage() const {
  // Goes through WidenBytes, so each byte of the description becomes one UTF-16 unit.
  return WidenBytes(Describe());
}

bool CMEVRATASMTPException::GetErrorMessage(char16_t *buffer, std::size_t size) const {
  // Returns false without writing for a null or zero-sized buffer, because there would be no room
  // even for the terminator.
  if (buffer == nullptr || size == 0) return false;
  const std::u16string text = GetErrorMessage();
  // At most size - 1 units are copied. With size 4 and the text "Error", the buffer receives "Err"
  // followed by the terminator.
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = u'\0';
  return true;
}

} // namespace nalvi::mail
