// libFuzzer target: base64 decoding of server challenges (and of any text). Decoding never
// fails, yields at most three bytes for every four characters, and re-encoding the result
// decodes to the same bytes.
#include "mail/transport/net/wsocket.h"
#include "mail/transport/smtp/smtp_auth.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const std::string decoded = nalvi::mail::DecodeChallenge(text);
  if (decoded.size() > size / 4 * 3 + 3) std::abort();
  const std::string again = nalvi::mail::DecodeChallenge(nalvi::mail::Base64OneLine(decoded));
  if (again != decoded) std::abort();
  (void)nalvi::mail::IsLoginPrompt(decoded, size % 2 == 0);
  return 0;
}
