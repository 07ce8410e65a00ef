// NTLM authentication through the system's security package (SSPI) with the credentials of the
// logged-on Windows user. The derived class moves the tokens over its connection through the
// three operations below. Where the package is not available (any system but Windows, or a
// security DLL without the five entry points) the exchange fails with SEC_E_UNSUPPORTED_FUNCTION.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nalvi::mail {

inline constexpr std::uint32_t kSecUnsupportedFunction = 0x80090302u;
inline constexpr std::uint32_t kSecInsufficientMemory = 0x80090300u;

class NtlmClient {
public:
  static constexpr std::size_t kTokenSize = 12000;

  NtlmClient() = default;
  NtlmClient(const NtlmClient &) = delete;
  NtlmClient &operator=(const NtlmClient &) = delete;

  // Runs the whole exchange; 0 on success, else the failing result value.
  std::uint32_t NtlmAuthenticate();

  // Each returns 0 or the failing result value.
  virtual std::uint32_t NtlmAuthPhase1(const std::uint8_t *token, std::size_t length) = 0;
  // Receives the server's challenge into buffer; its length goes to `length`.
  virtual std::uint32_t NtlmAuthPhase2(std::uint8_t *buffer, std::size_t size,
                                       std::size_t &length) = 0;
  virtual std::uint32_t NtlmAuthPhase3(const std::uint8_t *token, std::size_t length) = 0;

protected:
  virtual ~NtlmClient() = default;
};

} // namespace nalvi::mail
