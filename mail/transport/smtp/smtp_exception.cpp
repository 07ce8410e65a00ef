#include "mail/transport/smtp/smtp_exception.h"

#include "mail/transport/net/socket_shim.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace nalvi::mail {

namespace {

struct MessageEntry {
  int number;
  const char *text;
};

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
};

constexpr std::uint32_t MakeCode(std::uint32_t facility, std::uint32_t code) {
  return 0x80000000u | (facility << 16) | (code & 0xFFFFu);
}

std::string Describe(std::uint32_t code, const std::string &lastResponse) {
  const std::uint32_t facility = (code >> 16) & 0x1FFF;
  const int number = static_cast<int>(code & 0xFFFF);
  if (facility == CMEVRATASMTPException::kFacilityInterface) {
    if (const char *text = SmtpMessageText(number)) {
      std::string out = text;
      if (const std::size_t at = out.find("%1"); at != std::string::npos)
        out.replace(at, 2, lastResponse);
      return out;
    }
  }
#ifdef _WIN32
  // The system message table knows facility-7 values and the SSPI results alike.
  return shim::ErrorText(static_cast<long>(code));
#else
  if (facility == CMEVRATASMTPException::kFacilitySystem) return shim::ErrorText(number);
  switch (code) {
  case 0x80090302u: return "The function requested is not supported";
  case 0x80090300u: return "Not enough memory is available to complete this request";
  default: break;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "Error 0x%08X", code);
  return buffer;
#endif
}

} // namespace

const char *SmtpMessageText(int number) {
  for (const MessageEntry &m : kMessages)
    if (m.number == number) return m.text;
  return nullptr;
}

CMEVRATASMTPException::CMEVRATASMTPException(std::uint32_t code, std::string lastResponse)
    : code_(code), lastResponse_(std::move(lastResponse)), text_(Describe(code_, lastResponse_)) {}

CMEVRATASMTPException CMEVRATASMTPException::Message(int number, std::string lastResponse) {
  return {MakeCode(kFacilityInterface, static_cast<std::uint32_t>(number)),
          std::move(lastResponse)};
}

CMEVRATASMTPException CMEVRATASMTPException::System(int error, std::string lastResponse) {
  return {MakeCode(kFacilitySystem, static_cast<std::uint32_t>(error)), std::move(lastResponse)};
}

std::string CMEVRATASMTPException::Text() const {
  return text_;
}

bool CMEVRATASMTPException::GetErrorMessage(char *buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return false;
  const std::size_t n = text_.size() < size - 1 ? text_.size() : size - 1;
  std::memcpy(buffer, text_.data(), n);
  buffer[n] = '\0';
  return true;
}

} // namespace nalvi::mail
