// The mail transport's exception: a 32-bit result value and the server's last reply.
//
// Result values follow the Windows convention: the failure bit, a facility and a 16-bit code.
// Facility 4 (interface) carries one of the transport's message numbers, facility 7 (system) a
// Windows Sockets or system error number; a complete system result (out of memory) is carried
// unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace nalvi::mail {

using MailResult = std::uint32_t;

inline constexpr MailResult kMailFailureBit = 0x80000000u;
inline constexpr std::uint32_t kFacilityInterface = 4;
inline constexpr std::uint32_t kFacilitySystem = 7;

// The system's out-of-memory result (E_OUTOFMEMORY).
inline constexpr MailResult kMailOutOfMemory = 0x8007000Eu;

// Message numbers of facility-4 failures raised while building messages.
enum class MailMessage : std::uint16_t {
  FailedBodyPartHeader = 513,
  FailedBodyPartBody = 514,
  FailedBodyPartFooter = 515,
  FailedBase64Decode = 539,
  FailedBase64Encode = 540,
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

class CMEVRATASMTPException {
public:
  explicit CMEVRATASMTPException(MailResult code, std::u16string lastResponse = {})
      : m_code(code), m_lastResponse(std::move(lastResponse)) {}
  explicit CMEVRATASMTPException(MailMessage message, std::u16string lastResponse = {})
      : CMEVRATASMTPException(MakeMailResult(message), std::move(lastResponse)) {}

  MailResult Code() const { return m_code; }
  const std::u16string &LastResponse() const { return m_lastResponse; }

private:
  MailResult m_code;
  std::u16string m_lastResponse;
};

} // namespace nalvi::mail
