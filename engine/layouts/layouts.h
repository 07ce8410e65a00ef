// The four keyboard layouts ("Phonetic", "Tamil99", "New Typewriter", "Old Typewriter") in both
// output paths (UNICODE and the 8-bit glyph encodings): the key handling the engine's hook
// hands every keyboard message of an activated process to.
//
// One instance per process (the library keeps a static one): besides the composition memory of
// the engine's process state and the typewriter memory of the shared state, it remembers the
// letter written last, which decides how the next key combines. Nothing here allocates.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/layouts/letters.h"

namespace nalvi::engine::layouts {

// Sign-key states of the typewriter layouts (`pendingPrefix`, `activePrefix`).
enum SignKey : std::int32_t {
  kSignKeyNone = 0,
  kSignKeyPulli = 1,
  kSignKeyI = 3,
  kSignKeyII = 4,
  kSignKeyU = 5,
  kSignKeyUU = 6,
};

// `phoneticState` values.
enum PhoneticState : std::uint32_t {
  kPhoneticNone = 0,
  kPhoneticAfterN = 1,  // after 'n' or 'S'
  kPhoneticAfterDT = 2, // after 'd' or 't'
  kPhoneticAfterCS = 3, // after 'c' or 's'
};

class Layouts final : public KeyHandler {
public:
  std::intptr_t HandleKey(KeyContext &context) override;

  // The letter written last, as the next key sees it.
  const Letter &last() const { return last_; }
  // Forgets the letter written last (the caret may have moved).
  void Forget() { last_ = Letter{}; }

private:
  void Translate(KeyContext &context, char key);
  void Tamil99(Writer &writer, char key);
  void Typewriter(Writer &writer, char key);
  void Phonetic(Writer &writer, char key);
  // Lets a key pass unchanged (not a letter) or swallows it (an ASCII letter).
  void Untranslated(Writer &writer, char key);

  Letter last_{};
  bool caretPending_ = false;    // Tamil99: a caret is waiting for its key
  bool afterNavigation_ = false; // a navigation key came since the last character
  EchoGuard echo_{};
};

} // namespace nalvi::engine::layouts
