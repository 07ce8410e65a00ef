// Overwriting memory that held a secret (passwords and what is derived from them) before it is
// freed or reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nalvi::mail {

// Through volatile stores, so that they are not dropped as dead.
inline void SecureZero(void *data, std::size_t size) {
  volatile auto *p = static_cast<volatile std::uint8_t *>(data);
  for (std::size_t i = 0; i < size; ++i)
    p[i] = 0;
}

// Overwrites a string's characters, then empties it.
template <typename Char> void WipeString(std::basic_string<Char> &text) {
  SecureZero(text.data(), text.size() * sizeof(Char));
  text.clear();
}

} // namespace nalvi::mail
