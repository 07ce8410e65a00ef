/*
 * Turns Tamil text into the key sequence that types it in one of the layouts. Tokens splits UTF-16
 * text into consonants with an optional following sign, independent vowels, the aytham and other
 * characters. LayoutKeys hands those tokens to the Tamil99, typewriter (new or old order) or
 * phonetic writer. Each writer walks the tokens once and appends keys from tables indexed by
 * Consonant, Vowel or Sign values, so every table must follow the enum order.
 */
#include "engine/tools/layout_keys.h"

#include "engine/layouts/layout.h"

namespace nalvi::engine::tools {
namespace {

// Returns the position in kCodes, used as the Consonant value; -1 for any other code.
int ConsonantOf(char16_t c) {
  constexpr char16_t kCodes[] = {0xB95, 0xB99, 0xB9A, 0xB9E, 0xB9F, 0xBA3, 0xBA4, 0xBA8,
                                 0xBAA, 0xBAE, 0xBAF, 0xBB0, 0xBB2, 0xBB5, 0xBB4, 0xBB3,
                                 0xBB1, 0xBA9, 0xBB8, 0xBB7, 0xB9C, 0xBB9};
  for (int i = 0; i < 22; ++i) {
    if (kCodes[i] == c) return i;
  }
  return -1;
}

// Only the listed signs map to a Sign; any other code gives -1.
int SignOf(char16_t c) {
  switch (c) {
  case 0xBBE: return static_cast<int>(Sign::AA);
  case 0xBBF: return static_cast<int>(Sign::I);
  case 0xBC0: return static_cast<int>(Sign::II);
  case 0xBC1: return static_cast<int>(Sign::U);
  case 0xBC2: return static_cast<int>(Sign::UU);
  case 0xBC6: return static_cast<int>(Sign::E);
  case 0xBC7: return static_cast<int>(Sign::EE);
  case 0xBC8: return static_cast<int>(Sign::AI);
  case 0xBCA: return static_cast<int>(Sign::O);
  case 0xBCB: return static_cast<int>(Sign::OO);
  case 0xBCC: return static_cast<int>(Sign::AU);
  case 0xBCD: return static_cast<int>(Sign::Pulli);
  default: return -1;
  }
}

// Returns the position among the 12 independent vowels, used as the Vowel value; -1 otherwise.
int VowelOf(char16_t c) {
  constexpr char16_t kCodes[] = {0xB85, 0xB86, 0xB87, 0xB88, 0xB89, 0xB8A,
                                 0xB8E, 0xB8F, 0xB90, 0xB92, 0xB93, 0xB94};
  for (int i = 0; i < 12; ++i) {
    if (kCodes[i] == c) return i;
  }
  return -1;
}

} // namespace

std::vector<Token> Tokens(std::u16string_view text) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    Token t{Token::kOther};
    if (const int c = ConsonantOf(text[i]); c >= 0) {
      t.kind = Token::kConsonant;
      t.consonant = static_cast<Consonant>(c);
      if (i + 1 < text.size() && SignOf(text[i + 1]) >= 0)
        t.sign = static_cast<Sign>(SignOf(text[++i]));
    } else if (const int v = VowelOf(text[i]); v >= 0) {
      t.kind = Token::kVowel;
      t.vowel = static_cast<Vowel>(v);
    } else if (text[i] == 0xB83) {
      t.kind = Token::kAytham;
    } else {
      t.other = static_cast<char>(text[i]);
    }
    out.push_back(t);
  }
  return out;
}

namespace {

constexpr const char *kTamil99Consonants = "hb[]opl;jk'mnv/yuiQWER";
constexpr const char *kTamil99Vowels = "aqswdegtrcxz";
constexpr const char *kTypewriterConsonants = "f'r\"lzjegkauytHswd!Z$]";
constexpr const char *kTypewriterVowels = "mM,<cCvVIxXx";

// True when consonant b typed right after a bare a gives a its pulli automatically: a doubled
// consonant or one of the six listed pairs.
bool AutomaticPulli(Consonant a, Consonant b) {
  return a == b || (a == kNga && b == kKa) || (a == kNya && b == kCa) || (a == kNna && b == kTta) ||
         (a == kNa && b == kTa) || (a == kMa && b == kPa) || (a == kNnna && b == kRra);
}

} // namespace

std::string Tamil99Keys(const std::vector<Token> &tokens) {
  std::string keys;
  bool pulliDone = false; // as the layout keeps it after the consonant key just typed
  bool afterConsonant = false;
  Consonant last = kKa;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token &t = tokens[i];
    const Token *next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
    const bool nextConsonant = next != nullptr && next->kind == Token::kConsonant;
    switch (t.kind) {
    case Token::kConsonant: {
      // The automatic pulli fires only right after a bare consonant key whose own pulli was not
      // automatic. For example, KA+pulli then KA: the first KA adds no 'f' (the next brings the
      // pulli), and the second is automatic, giving "hh".
      const bool automatic = afterConsonant && !pulliDone && AutomaticPulli(last, t.consonant);
      keys += kTamil99Consonants[t.consonant];
      pulliDone = automatic;
      afterConsonant = true;
      last = t.consonant;
      if (t.sign == Sign::Pulli) {
        // Left to the automatic pulli where the next consonant brings it.
        if (!(nextConsonant && !pulliDone && AutomaticPulli(t.consonant, next->consonant))) {
          // Explicit pulli key; afterConsonant turns false so the next consonant cannot count as
          // an automatic pulli.
          keys += 'f';
          afterConsonant = false;
        }
      } else if (t.sign == Sign::None) {
        // A bare consonant before one that would add its pulli gets 'a' first, so the layout adds
        // none.
        if (nextConsonant && AutomaticPulli(t.consonant, next->consonant)) {
          keys += 'a';
          pulliDone = true;
          afterConsonant = false;
        }
      } else {
        // The key of a sign is the vowel key one position before the Sign's value.
        keys += kTamil99Vowels[static_cast<int>(t.sign) - 1];
        afterConsonant = false;
      }
      break;
    }
    case Token::kVowel:
      keys += kTamil99Vowels[static_cast<int>(t.vowel)];
      afterConsonant = false;
      break;
    case Token::kAytham:
      keys += 'F';
      afterConsonant = false;
      break;
    case Token::kOther:
      keys += t.other;
      afterConsonant = false;
      pulliDone = true;
      break;
    }
  }
  return keys;
}

// E, EE and AI put a prefix key before the consonant, and AA, O, OO and AU add 'h' after it. The
// sign keys of I, II, U, UU and pulli come after the consonant, or before it when `old` is set.
// For example, KA+O gives "bfh".
std::string TypewriterKeys(const std::vector<Token> &tokens, bool old) {
  std::string keys;
  for (const Token &t : tokens) {
    switch (t.kind) {
    case Token::kConsonant: {
      const char consonant = kTypewriterConsonants[t.consonant];
      const char *after = "";
      char prefix = 0;
      char signKey = 0;
      switch (t.sign) {
      case Sign::AA: after = "h"; break;
      case Sign::I: signKey = 'p'; break;
      case Sign::II: signKey = 'P'; break;
      case Sign::U: signKey = '['; break;
      case Sign::UU: signKey = ':'; break;
      case Sign::Pulli: signKey = ';'; break;
      case Sign::E: prefix = 'b'; break;
      case Sign::EE: prefix = 'n'; break;
      case Sign::AI: prefix = 'i'; break;
      case Sign::O:
      case Sign::AU:
        prefix = 'b';
        after = "h";
        break;
      case Sign::OO:
        prefix = 'n';
        after = "h";
        break;
      case Sign::None: break;
      }
      if (prefix != 0) keys += prefix;
      if (old && signKey != 0) keys += signKey;
      keys += consonant;
      if (!old && signKey != 0) keys += signKey;
      keys += after;
      break;
    }
    case Token::kVowel: keys += kTypewriterVowels[static_cast<int>(t.vowel)]; break;
    case Token::kAytham: keys += '`'; break;
    // '.' becomes '/' and ',' becomes '.'; every other character passes as it is.
    case Token::kOther: keys += t.other == '.' ? '/' : t.other == ',' ? '.' : t.other; break;
    }
  }
  return keys;
}

namespace {

// Phonetic keys of the 22 consonants in table order; KSSA never appears (the text spells it KA,
// pulli, SSA). NNNA as 'n' is right inside a word, where the layout's n gives it.
constexpr const char *kPhoneticConsonants[] = {"k", "ng", "c", "nj", "t", "N", "th", "w",
                                               "p", "m",  "y", "r",  "l", "v", "z",  "L",
                                               "R", "n",  "S", "sh", "J", "h"};
// Vowel keys after a consonant with pulli (the sign) and alone (the vowel), by Vowel.
constexpr const char *kPhoneticVowels[] = {"a", "A", "i",  "I", "u", "U",
                                           "e", "E", "ai", "o", "O", "au"};

} // namespace

std::string PhoneticKeys(const std::vector<Token> &tokens) {
  std::string keys;
  for (const Token &t : tokens) {
    switch (t.kind) {
    case Token::kConsonant:
      // The consonant comes with its pulli; a vowel key replaces the pulli by its sign.
      keys += kPhoneticConsonants[t.consonant];
      // A bare consonant adds 'a' to leave no pulli, so KA gives "k" then "a", while KA with pulli
      // gives just "k".
      if (t.sign == Sign::None) {
        keys += 'a';
      } else if (t.sign != Sign::Pulli) {
        // Searches the Vowel values from 1 for the one whose sign equals t.sign and appends that
        // vowel's key.
        for (int v = 1; v < 12; ++v) {
          if (layouts::SignOf(static_cast<Vowel>(v)) == t.sign) keys += kPhoneticVowels[v];
        }
      }
      break;
    case Token::kVowel: keys += kPhoneticVowels[static_cast<int>(t.vowel)]; break;
    case Token::kAytham: keys += 'q'; break;
    case Token::kOther: keys += t.other; break;
    }
  }
  return keys;
}

std::string LayoutKeys(int layout, std::u16string_view text) {
  const std::vector<Token> tokens = Tokens(text);
  // 1 is Tamil99, 2 the typewriter in the new order, 3 in the old order; any other number is
  // phonetic.
  switch (layout) {
  case 1: return Tamil99Keys(tokens);
  case 2: return TypewriterKeys(tokens, false);
  case 3: return TypewriterKeys(tokens, true);
  default: return PhoneticKeys(tokens);
  }
}

} // namespace nalvi::engine::tools
