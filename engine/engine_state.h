// The engine's two kinds of state. Both are plain fixed-size data: the shared part lives in
// one data section that every process mapping the library sees, the process part in each
// process's own copy of the library. Nothing here is ever allocated on the heap.
#pragma once

#include <cstdint>

namespace nalvi::engine {

// Encoding ids as the controllers store them and pass them to SetTamilEncodings.
enum EncodingId : int {
  kEncodingUnicode = 0,
  kEncodingTsc = 1,
  kEncodingTab = 2,
  kEncodingTam = 3,
  kEncodingLipi = 4,
  kEncodingTOld = 5,
};

// Maps any integer to a valid encoding id: every unknown id means TSC.
constexpr EncodingId NormalizeEncodingId(int id) {
  switch (id) {
  case kEncodingUnicode:
  case kEncodingTab:
  case kEncodingTam:
  case kEncodingLipi:
  case kEncodingTOld: return static_cast<EncodingId>(id);
  default: return kEncodingTsc;
  }
}

// Settings seen by every process at once. Field order and widths are fixed: the library's
// shared section holds exactly one of these. Window and hook handles are kept as integers
// wide enough for a pointer so that the portable core needs no Windows types.
struct EngineSharedState {
  std::uintptr_t hookHandle = 0;
  std::uint8_t tamilOn = 1;
  std::uint8_t encodingTsc = 1;
  std::uint8_t encodingTab = 0;
  std::uint8_t encodingTam = 0;
  std::uint8_t extendedGlyph = 0;
  std::uint8_t encodingLipi = 0;
  std::uint8_t encodingTOld = 0;
  std::uint8_t encodingUnicode = 0;
  std::uint32_t hotKeyWithAlt = 0; // only the low byte is written and read
  std::int32_t keyboard = 0;       // 0 Phonetic, 1 Tamil99, 2 Typewriter
  std::int32_t pendingPrefix = 0;
  std::uint8_t oldTypewriter = 0;
  std::uint8_t hotKeyCode = 0x7A; // VK_F11
  std::uintptr_t notifyWindow = 0;
};

// Clears the six encoding flags and sets the one for `id` (unknown ids select TSC).
constexpr void SelectEncoding(EngineSharedState &state, int id) {
  state.encodingUnicode = 0;
  state.encodingTsc = 0;
  state.encodingTab = 0;
  state.encodingTam = 0;
  state.encodingLipi = 0;
  state.encodingTOld = 0;
  switch (NormalizeEncodingId(id)) {
  case kEncodingUnicode: state.encodingUnicode = 1; break;
  case kEncodingTsc: state.encodingTsc = 1; break;
  case kEncodingTab: state.encodingTab = 1; break;
  case kEncodingTam: state.encodingTam = 1; break;
  case kEncodingLipi: state.encodingLipi = 1; break;
  case kEncodingTOld: state.encodingTOld = 1; break;
  }
}

// The encoding whose flag is set, or -1 when none is.
constexpr int SelectedEncoding(const EngineSharedState &state) {
  if (state.encodingUnicode != 0) return kEncodingUnicode;
  if (state.encodingTsc != 0) return kEncodingTsc;
  if (state.encodingTab != 0) return kEncodingTab;
  if (state.encodingTam != 0) return kEncodingTam;
  if (state.encodingLipi != 0) return kEncodingLipi;
  if (state.encodingTOld != 0) return kEncodingTOld;
  return -1;
}

} // namespace nalvi::engine
