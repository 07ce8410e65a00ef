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
#include "engine/tools/layout_keys.h"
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

using tools::Token;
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
    const std::vector<Token> tokens = tools::Tokens(unicode.Text());
    t.keys[tools::kPhonetic] = paragraph;
    t.keys[tools::kTamil99] = tools::Tamil99Keys(tokens);
    t.keys[tools::kNewTypewriter] = tools::TypewriterKeys(tokens, false);
    t.keys[tools::kOldTypewriter] = tools::TypewriterKeys(tokens, true);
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
