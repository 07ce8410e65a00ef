// The mail transport's one exception type: a 32-bit result value (failure bit, facility, code)
// and the server's last reply at the time of failure.
//   facility 4 (interface): the code is a message number of the table in smtp_exception.cpp;
//   facility 7 (system):    the code is a Windows Sockets or system error number;
//   any other value is a complete result handed over unchanged (an SSPI failure, out of memory).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace nalvi::mail {

class CMEVRATASMTPException : public std::exception {
public:
  static constexpr std::uint32_t kFacilityInterface = 4;
  static constexpr std::uint32_t kFacilitySystem = 7;

  CMEVRATASMTPException(std::uint32_t code, std::string lastResponse);
  // Facility 4 with a message number.
  static CMEVRATASMTPException Message(int number, std::string lastResponse = {});
  // Facility 7 with a system or Windows Sockets error number.
  static CMEVRATASMTPException System(int error, std::string lastResponse = {});

  std::uint32_t code() const { return code_; }
  std::uint32_t facility() const { return (code_ >> 16) & 0x1FFF; }
  int number() const { return static_cast<int>(code_ & 0xFFFF); }
  const std::string &lastResponse() const { return lastResponse_; }

  // The description: a facility-4 message with "%1" replaced by the last response, else the
  // system's text for the value; cut to the caller's buffer (always terminated).
  bool GetErrorMessage(char *buffer, std::size_t size) const;
  std::string Text() const;
  const char *what() const noexcept override { return text_.c_str(); }

private:
  std::uint32_t code_;
  std::string lastResponse_;
  std::string text_;
};

// Message numbers (the code of a facility-4 exception).
enum SmtpMessage : int {
  kSmtpLoginResponse = 512,
  kSmtpPartHeader = 513,
  kSmtpPartBody = 514,
  kSmtpPartFooter = 515,
  kSmtpEhloResponse = 516,
  kSmtpHeloResponse = 517,
  kSmtpQuitResponse = 518,
  kSmtpMailFromResponse = 519,
  kSmtpDataResponse = 520,
  kSmtpEndOfMessageResponse = 521,
  kSmtpFileTooLarge = 522,
  kSmtpEmptyFile = 523,
  kSmtpRcptToResponse = 524,
  kSmtpAuthLoginResponse = 525,
  kSmtpAuthLoginUserRequest = 526,
  kSmtpAuthLoginUserResponse = 527,
  kSmtpAuthLoginPasswordRequest = 528,
  kSmtpAuthLoginPasswordResponse = 529,
  kSmtpAuthPlainResponse = 530,
  kSmtpAuthPlainUserRequest = 531,
  kSmtpAuthPlainUserResponse = 532,
  kSmtpAuthPlainPasswordRequest = 533,
  kSmtpAuthPlainPasswordResponse = 534,
  kSmtpCramMd5Response = 535,
  kSmtpCramMd5DigestResponse = 536,
  kSmtpNtlmFailed = 537,
  kSmtpBase64Decode = 539,
  kSmtpBase64Encode = 540,
  kSmtpSslCreate = 541,
  kSmtpSslSocks4 = 542,
  kSmtpSslSocks5 = 543,
  kSmtpSslHttpProxy = 544,
  kSmtpSslConnect = 545,
  kSmtpSslSend = 546,
  kSmtpSslReceive = 547,
};

// The text of a message number, "%1" not yet replaced; null for an unknown number.
const char *SmtpMessageText(int number);

} // namespace nalvi::mail
