// Typing speed of the layouts through the engine core: a Tamil text of a few hundred words, in
// each layout's own keys, goes key by key through the hook procedure of an activated process
// whose platform does nothing. Each iteration is one key, so the reported time is the time per
// key; "allocs_per_key" counts the heap allocations made meanwhile (the goal is none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/bench/quiet_platform.h"
#include "engine/engine.h"
#include "engine/layouts/layouts.h"
#include "engine/tools/typing_session.h"

namespace {
long long g_allocations = 0;
} // namespace

void *operator new(std::size_t size) {
  ++g_allocations;
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  std::free(p);
}

namespace nalvi::engine {
namespace {

using tools::TypingSession;

// A paragraph of Tamil in phonetic keys; the other layouts' keys are derived from the letters
// it gives.
constexpr const char *kPhoneticParagraph =
    "thamiz mozi ulakin mikap pazamaiyaana mozikaLil onRu. ithu iraNdaayiram aaNdukaLukku "
    "mElaana ilakkiya marapu koNdathu. thamiz naadu, ilangkai, singkappoor, malEsiyaa aakiya "
    "naadukaLil makkaL ithaip pEsukiRaarkaL. sangka ilakkiyam, thirukkuRaL, silappathikaaram "
    "pOnRa nUlkaL ulaka aLavil pukaz peRRavai. inRu kaNini, iNaiyam, kaippEsi ellaavaRRilum "
    "thamiz ezuththukkaL payanpaduththappadukinRana. oru nalla visaippalakai amaippu "
    "thattaccu vEkaththai athikarikkum. ";
constexpr int kParagraphCopies = 5; // about three hundred words

// ---- the text as letters ---------------------------------------------------------------------

struct Token {
  enum Kind { kConsonant, kVowel, kAytham, kOther } kind;
  Consonant consonant = kKa;
  Sign sign = Sign::None;
  Vowel vowel = Vowel::A;
  char other = 0;
};

int ConsonantOf(char16_t c) {
  constexpr char16_t kCodes[] = {0xB95, 0xB99, 0xB9A, 0xB9E, 0xB9F, 0xBA3, 0xBA4, 0xBA8,
                                 0xBAA, 0xBAE, 0xBAF, 0xBB0, 0xBB2, 0xBB5, 0xBB4, 0xBB3,
                                 0xBB1, 0xBA9, 0xBB8, 0xBB7, 0xB9C, 0xBB9};
  for (int i = 0; i < 22; ++i) {
    if (kCodes[i] == c) return i;
  }
  return -1;
}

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

int VowelOf(char16_t c) {
  constexpr char16_t kCodes[] = {0xB85, 0xB86, 0xB87, 0xB88, 0xB89, 0xB8A,
                                 0xB8E, 0xB8F, 0xB90, 0xB92, 0xB93, 0xB94};
  for (int i = 0; i < 12; ++i) {
    if (kCodes[i] == c) return i;
  }
  return -1;
}

std::vector<Token> Tokens(const std::u16string &text) {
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

// ---- the letters in each layout's keys -------------------------------------------------------

constexpr const char *kTamil99Consonants = "hb[]opl;jk'mnv/yuiQWER";
constexpr const char *kTamil99Vowels = "aqswdegtrcxz";
constexpr const char *kTypewriterConsonants = "f'r\"lzjegkauytHswd!Z$]";
constexpr const char *kTypewriterVowels = "mM,<cCvVIxXx";

bool AutomaticPulli(Consonant a, Consonant b) {
  return a == b || (a == kNga && b == kKa) || (a == kNya && b == kCa) || (a == kNna && b == kTta) ||
         (a == kNa && b == kTa) || (a == kMa && b == kPa) || (a == kNnna && b == kRra);
}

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
      const bool automatic = afterConsonant && !pulliDone && AutomaticPulli(last, t.consonant);
      keys += kTamil99Consonants[t.consonant];
      pulliDone = automatic;
      afterConsonant = true;
      last = t.consonant;
      if (t.sign == Sign::Pulli) {
        // Left to the automatic pulli where the next consonant brings it.
        if (!(nextConsonant && !pulliDone && AutomaticPulli(t.consonant, next->consonant))) {
          keys += 'f';
          afterConsonant = false;
        }
      } else if (t.sign == Sign::None) {
        if (nextConsonant && AutomaticPulli(t.consonant, next->consonant)) {
          keys += 'a';
          pulliDone = true;
          afterConsonant = false;
        }
      } else {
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
    case Token::kOther: keys += t.other == '.' ? '/' : t.other == ',' ? '.' : t.other; break;
    }
  }
  return keys;
}

struct Texts {
  std::string keys[4]; // by layout id
  bool consistent = true;
};

const Texts &LayoutTexts() {
  static const Texts texts = [] {
    Texts t;
    std::string paragraph;
    for (int i = 0; i < kParagraphCopies; ++i)
      paragraph += kPhoneticParagraph;
    TypingSession unicode(tools::kPhonetic, kEncodingUnicode);
    unicode.Type(paragraph);
    const std::vector<Token> tokens = Tokens(unicode.Text());
    t.keys[tools::kPhonetic] = paragraph;
    t.keys[tools::kTamil99] = Tamil99Keys(tokens);
    t.keys[tools::kNewTypewriter] = TypewriterKeys(tokens, false);
    t.keys[tools::kOldTypewriter] = TypewriterKeys(tokens, true);
    // Every layout's keys must give the same TSCII text as the phonetic paragraph.
    TypingSession reference(tools::kPhonetic, kEncodingTsc);
    reference.Type(paragraph);
    for (int layout = 1; layout < 4; ++layout) {
      TypingSession s(layout, kEncodingTsc);
      s.Type(t.keys[layout]);
      if (s.Text() != reference.Text()) t.consistent = false;
    }
    return t;
  }();
  return texts;
}

void TypeLayout(benchmark::State &state, int layout, int encoding) {
  const Texts &texts = LayoutTexts();
  if (!texts.consistent) {
    state.SkipWithError("the layouts' keys do not give the same text");
    return;
  }
  const std::string &keys = texts.keys[layout];
  EngineSharedState shared{};
  EngineProcessState process{};
  QuietPlatform platform;
  layouts::Layouts handler;
  Engine engine(shared, process, platform, &handler);
  engine.ProcessAttach(0x10000000);
  engine.SetTamilEncodings(encoding);
  engine.SetTamilKeyboard(static_cast<unsigned int>(layout));
  HookMessage hotKey{0x30, kWmKeyDown, kVkF11, 0x00570001};
  engine.GetMessageHook(0, kPmRemove, 0, hotKey);

  std::size_t next = 0;
  const long long before = g_allocations;
  for (auto _ : state) {
    HookMessage m{0x30, kWmChar, static_cast<unsigned char>(keys[next]), 0x00250001};
    benchmark::DoNotOptimize(engine.GetMessageHook(0, kPmRemove, 0, m));
    benchmark::DoNotOptimize(m.wParam);
    if (++next == keys.size()) next = 0;
  }
  state.counters["allocs_per_key"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                        benchmark::Counter::kAvgIterations);
  state.counters["text_keys"] = static_cast<double>(keys.size());
}

const int kRegistered = [] {
  constexpr const char *kLayoutNames[] = {"phonetic", "tamil99", "new-typewriter",
                                          "old-typewriter"};
  for (int layout = 0; layout < 4; ++layout) {
    for (const int encoding : {kEncodingUnicode, kEncodingTsc}) {
      const std::string name = std::string("TypeKey/") + kLayoutNames[layout] + '/' +
                               (encoding == kEncodingUnicode ? "unicode" : "tsc");
      benchmark::RegisterBenchmark(name.c_str(), TypeLayout, layout, encoding);
    }
  }
  return 0;
}();

} // namespace
} // namespace nalvi::engine

BENCHMARK_MAIN();
