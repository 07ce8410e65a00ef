// What every layout file shares: the composition memory the layouts keep between keys, key
// tables written as data, and the entry point of each layout. A layout reads one key, decides in
// letters and writes them through the Writer (letters.h), which turns them into the code units of
// the active output path. Nothing here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/layouts/letters.h"

namespace nalvi::engine::layouts {

// Sign-key states of the typewriter layouts (`pendingPrefix`).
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

// What the layouts remember between keys, besides the engine's process and shared state.
struct Composition {
  Letter last{};                // the letter written last, as the next key sees it
  bool caretPending = false;    // Tamil99: a caret is waiting for its key
  bool afterNavigation = false; // a navigation key came since the last character

  // Forgets the letter written last (the caret may have moved).
  void Forget() { last = Letter{}; }
  // Writes `letter` and remembers it as the letter written last.
  void Write(Writer &writer, const Letter &letter) {
    last = letter;
    writer.Write(last);
  }
  // Turns the letter written last into `replacement`, on the screen and here.
  void Replace(Writer &writer, const Letter &replacement) {
    writer.Rewrite(last, replacement);
    last = replacement;
  }
};

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The vowel sign of a vowel (None for A: the inherent a).
constexpr Sign SignOf(Vowel v) {
  switch (v) {
  case Vowel::A: return Sign::None;
  case Vowel::AA: return Sign::AA;
  case Vowel::I: return Sign::I;
  case Vowel::II: return Sign::II;
  case Vowel::U: return Sign::U;
  case Vowel::UU: return Sign::UU;
  case Vowel::E: return Sign::E;
  case Vowel::EE: return Sign::EE;
  case Vowel::AI: return Sign::AI;
  case Vowel::O: return Sign::O;
  case Vowel::OO: return Sign::OO;
  case Vowel::AU: return Sign::AU;
  }
  return Sign::None;
}

// A layout's keys, listed as entries that each name their `key`, looked up by the key's
// character. Keys that have no entry find a default-constructed one.
template <typename Entry> struct KeyTable {
  std::array<Entry, 128> byKey{};

  constexpr const Entry &operator[](char key) const {
    return byKey[static_cast<unsigned char>(key) & 0x7Fu];
  }
};

template <typename Entry, std::size_t N>
constexpr KeyTable<Entry> MakeKeyTable(const Entry (&entries)[N]) {
  KeyTable<Entry> table;
  for (const Entry &entry : entries)
    table.byKey[static_cast<unsigned char>(entry.key) & 0x7Fu] = entry;
  return table;
}

// Lets a key that no layout rule takes pass unchanged (not a letter: true) or swallows it (an
// ASCII letter: false).
bool Untranslated(Composition &memory, Writer &writer, char key);

// The layouts, one file each: `key` is a printable ASCII character.
void Tamil99Key(Composition &memory, Writer &writer, char key);
void TypewriterKey(Composition &memory, Writer &writer, char key);
void PhoneticKey(Composition &memory, Writer &writer, char key);

} // namespace nalvi::engine::layouts
