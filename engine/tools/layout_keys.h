// The keys each layout needs to type a given Tamil text: the text (UTF-16, Unicode Tamil and
// ASCII punctuation) is read as letters, and the letters are spelled in the keys of Tamil99,
// the two typewriters and Phonetic, so that typing them gives the text back. Used by the
// benchmark and by the tests that type whole corpora. Test-side code: this allocates freely.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/code_table.h"

namespace nalvi::engine::tools {

// One letter of the text: a consonant with its sign (None: the inherent a), an independent
// vowel, aytham, or any other character.
struct Token {
  enum Kind { kConsonant, kVowel, kAytham, kOther } kind;
  Consonant consonant = kKa;
  Sign sign = Sign::None;
  Vowel vowel = Vowel::A;
  char other = 0;
};

std::vector<Token> Tokens(std::u16string_view text);

// Tamil99 keys, leaving the pulli to the layout where it comes by itself and typing an
// explicit a where it would come unwanted.
std::string Tamil99Keys(const std::vector<Token> &tokens);
// Typewriter keys (`old`: the sign keys before the consonant). AU is typed as O: the
// typewriters have no key for the AU length mark.
std::string TypewriterKeys(const std::vector<Token> &tokens, bool old);
// Phonetic keys: each consonant by a key that no context rule changes (NA as 'w', TA as "th",
// SSA as "sh", NGA as "ng" and NYA as "nj" after the n they replace).
std::string PhoneticKeys(const std::vector<Token> &tokens);
// The keys of `layout` (0 Phonetic, 1 Tamil99, 2 New Typewriter, 3 Old Typewriter).
std::string LayoutKeys(int layout, std::u16string_view text);

} // namespace nalvi::engine::tools
