// The toggle-key list both controllers offer: index 0 to 25 are Alt with the letters A to Z,
// 26 to 37 Alt with F1 to F12; any other index means Alt+K.
#pragma once

#include <cstdint>

namespace nalvi::engine {

inline constexpr int kToggleKeyCount = 38;

constexpr std::uint8_t ToggleKeyVirtualKey(int index) {
  if (index >= 0 && index <= 25) return static_cast<std::uint8_t>(65 + index);  // 'A'..'Z'
  if (index >= 26 && index <= 37) return static_cast<std::uint8_t>(86 + index); // VK_F1..VK_F12
  return 75;                                                                    // 'K'
}

static_assert(ToggleKeyVirtualKey(0) == 'A' && ToggleKeyVirtualKey(19) == 'T' &&
              ToggleKeyVirtualKey(25) == 'Z' && ToggleKeyVirtualKey(26) == 0x70 &&
              ToggleKeyVirtualKey(37) == 0x7B && ToggleKeyVirtualKey(38) == 'K' &&
              ToggleKeyVirtualKey(-1) == 'K');

} // namespace nalvi::engine
