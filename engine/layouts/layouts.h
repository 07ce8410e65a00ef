// The four keyboard layouts ("Phonetic", "Tamil99", "New Typewriter", "Old Typewriter") in both
// output paths (UNICODE and the 8-bit glyph encodings): the key handling the engine's hook
// hands every keyboard message of an activated process to. This class takes the message (which
// ones are keys, which reset the composition) and hands each key to its layout's file
// (tamil99.cpp, phonetic.cpp, typewriter.cpp).
//
// One instance per process (the library keeps a static one): besides the composition memory of
// the engine's process state and the typewriter memory of the shared state, it remembers the
// letter written last, which decides how the next key combines. Nothing here allocates.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/layouts/layout.h"
#include "engine/layouts/letters.h"

namespace nalvi::engine::layouts {

class Layouts final : public KeyHandler {
public:
  std::intptr_t HandleKey(KeyContext &context) override;

private:
  void Translate(KeyContext &context, char key);
  // The user's editing: nothing written before may be combined with.
  void Reset(KeyContext &context);
  void ControlCharacter(KeyContext &context, char character);

  Composition memory_{};
  EchoGuard echo_{};
};

} // namespace nalvi::engine::layouts
