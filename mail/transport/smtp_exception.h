// The mail transport's exception: a 32-bit result value and the server's last reply.
//
// Result values follow the Windows convention: the failure bit, a facility and a 16-bit code.
// Facility 4 (interface) carries one of the transport's message numbers, facility 7 (system) a
// Windows Sockets or system error number; a complete system result (out of memory, an SSPI
// failure) is carried unchanged.
//
// The description (message text with "%1" replaced by the last response, or the system's text
// for the value) is built by the SMTP session's library (mail/transport/smtp/smtp_exception.cpp);
// message building alone only raises and inspects codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace nalvi::mail {

using MailResult = std::uint32_t;

inline constexpr MailResult kMailFailureBit = 0x80000000u;
inline constexpr std::uint32_t kFacilityInterface = 4;
inline constexpr std::uint32_t kFacilitySystem = 7;

// The system's out-of-memory result (E_OUTOFMEMORY).
inline constexpr MailResult kMailOutOfMemory = 0x8007000Eu;

// Message numbers of facility-4 failures.
enum class MailMessage : std::uint16_t {
  UnexpectedLoginResponse = 512,
  FailedBodyPartHeader = 513,
  FailedBodyPartBody = 514,
  FailedBodyPartFooter = 515,
  UnexpectedEhloResponse = 516,
  UnexpectedHeloResponse = 517,
  UnexpectedQuitResponse = 518,
  UnexpectedMailFromResponse = 519,
  UnexpectedDataResponse = 520,
  UnexpectedEndOfMessageResponse = 521,
  FileTooLarge = 522,
  ZeroByteFile = 523,
  UnexpectedRcptToResponse = 524,
  UnexpectedAuthLoginResponse = 525,
  UnexpectedAuthLoginUsernameRequest = 526,
  UnexpectedAuthLoginUsernameResponse = 527,
  UnexpectedAuthLoginPasswordRequest = 528,
  UnexpectedAuthLoginPasswordResponse = 529,
  UnexpectedAuthPlainResponse = 530,
  UnexpectedAuthPlainUsernameRequest = 531,
  UnexpectedAuthPlainUsernameResponse = 532,
  UnexpectedAuthPlainPasswordRequest = 533,
  UnexpectedAuthPlainPasswordResponse = 534,
  UnexpectedCramMd5Response = 535,
  UnexpectedCramMd5DigestResponse = 536,
  FailedNtlm = 537,
  FailedBase64Decode = 539,
  FailedBase64Encode = 540,
  FailedSslCreate = 541,
  FailedSslSocks4 = 542,
  FailedSslSocks5 = 543,
  FailedSslHttpProxy = 544,
  FailedSslConnect = 545,
  FailedSslSend = 546,
  FailedSslReceive = 547,
  UnexpectedStartTlsResponse = 548,
  StartTlsNotOffered = 549,
  TimedOut = 550,
  InvalidAddress = 551,
  Cancelled = 552,
};

constexpr MailResult MakeMailResult(std::uint32_t facility, std::uint32_t code) {
  return kMailFailureBit | ((facility & 0x7FFFu) << 16) | (code & 0xFFFFu);
}
constexpr MailResult MakeMailResult(MailMessage message) {
  return MakeMailResult(kFacilityInterface, static_cast<std::uint16_t>(message));
}
constexpr std::uint32_t MailResultFacility(MailResult code) {
  return (code >> 16) & 0x7FFFu;
}
constexpr std::uint32_t MailResultCode(MailResult code) {
  return code & 0xFFFFu;
}

// The text of a message number with "%1" still in it; null for a number not in the table.
const char *MailMessageText(std::uint32_t number);

// Bytes as UTF-16 units of the same values (and back: units above 255 become "?"). Server
// replies are kept this way so that they round-trip unchanged.
std::u16string WidenBytes(std::string_view bytes);
std::string NarrowBytes(std::u16string_view text);

class CMEVRATASMTPException {
public:
  explicit CMEVRATASMTPException(MailResult code, std::u16string lastResponse = {})
      : m_code(code), m_lastResponse(std::move(lastResponse)) {}
  explicit CMEVRATASMTPException(MailMessage message, std::u16string lastResponse = {})
      : CMEVRATASMTPException(MakeMailResult(message), std::move(lastResponse)) {}
  // Facility 7 with a Windows Sockets or system error number.
  static CMEVRATASMTPException FromSystemError(int error, std::u16string lastResponse = {}) {
    return CMEVRATASMTPException(MakeMailResult(kFacilitySystem, static_cast<std::uint32_t>(error)),
                                 std::move(lastResponse));
  }

  MailResult Code() const { return m_code; }
  const std::u16string &LastResponse() const { return m_lastResponse; }

  // The description: with facility 4 the message of the code with "%1" replaced by the last
  // response, otherwise the system's text for the value.
  std::u16string GetErrorMessage() const;
  // The same, cut to the caller's buffer of `size` units and always terminated.
  bool GetErrorMessage(char16_t *buffer, std::size_t size) const;
  // The description as bytes (for consoles and logs).
  std::string Describe() const;

private:
  MailResult m_code;
  std::u16string m_lastResponse;
};

} // namespace nalvi::mail
