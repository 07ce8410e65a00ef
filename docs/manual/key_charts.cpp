// Dumps the on-screen keyboard's geometry and the key tops of every layout, for the key charts
// of the user manual. The key tops come from the keyboard model (TSCII bytes, as the keyboard
// draws them in the TSCII font) and are turned back into Unicode here, by matching them
// against what the engine's own encoder writes for every Tamil letter.
//
// Usage: nalvi_key_charts [output file]   (standard output without one)
// Output lines:
//   key <index> <left> <top> <right> <bottom> <type>        type: char, special or gap
//   top <layout> <index> <plain|shift> <kind> <flags> <code points, hex>...
//       (for kind icon: the icon's resource number in place of the code points)
//       kind: text, icon or none; flags: '-' or letters t (Tamil), m (maroon), g (grey face)
// Exit status 1 when a key top does not decode to Unicode or the file cannot be written.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller/keyboard_model.h"
#include "engine/engine_state.h"
#include "engine/tamil_text.h"

namespace {

using nalvi::controller::KeyLabel;
using nalvi::controller::KeyRecord;
using nalvi::controller::KeyRect;
using nalvi::controller::ModifierState;

struct Candidate {
  std::u16string text;
  std::string bytes;
};

// Every Tamil letter a key top can show, with its TSCII bytes: single characters of the Tamil
// block first (independent vowels, consonants, lone signs), then each consonant with each sign,
// then the conjuncts KSSA (also with pulli) and SHRI. The first match wins, so a letter is
// found in its shortest spelling.
std::vector<Candidate> Candidates() {
  std::vector<std::u16string> texts;
  for (char16_t c = 0x0B80; c <= 0x0BFF; ++c)
    texts.emplace_back(1, c);
  const std::u16string kssa = u"\u0B95\u0BCD\u0BB7";
  std::vector<std::u16string> consonants;
  for (char16_t c = 0x0B95; c <= 0x0BB9; ++c)
    consonants.emplace_back(1, c);
  consonants.push_back(kssa);
  for (const std::u16string &consonant : consonants) {
    for (char16_t sign = 0x0BBE; sign <= 0x0BCD; ++sign)
      texts.push_back(consonant + sign);
  }
  texts.push_back(kssa);
  texts.push_back(u"\u0BB8\u0BCD\u0BB0\u0BC0");
  std::vector<Candidate> out;
  for (const std::u16string &text : texts) {
    const nalvi::engine::EncodeResult probe =
        nalvi::engine::EncodeTamilText(text, nalvi::engine::kEncodingTsc, {});
    std::string bytes(probe.needed, '\0');
    const nalvi::engine::EncodeResult r = nalvi::engine::EncodeTamilText(
        text, nalvi::engine::kEncodingTsc,
        std::span(reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size()));
    if (r.unknown == 0 && r.written > 0) out.push_back({text, bytes});
  }
  return out;
}

// The Unicode text of a label: Latin text as it is, a Tamil key top by its letter.
bool Decode(const std::vector<Candidate> &candidates, const KeyLabel &label, std::u16string &text) {
  const std::string_view bytes = label.View();
  text.clear();
  if (!label.tamil) {
    for (const char c : bytes)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return true;
  }
  for (const Candidate &candidate : candidates) {
    if (candidate.bytes == bytes) {
      text = candidate.text;
      return true;
    }
  }
  return false;
}

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

const char *TypeOf(const KeyRecord &key) {
  if (key.IsGap()) return "gap";
  return key.IsSpecial() ? "special" : "char";
}

const char *KindOf(const KeyLabel &label) {
  switch (label.kind) {
  case KeyLabel::Kind::Text: return "text";
  case KeyLabel::Kind::Icon: return "icon";
  default: return "none";
  }
}

} // namespace

int main(int argc, char **argv) {
  File file;
  if (argc > 1) {
    file.reset(std::fopen(argv[1], "w"));
    if (!file) {
      std::fprintf(stderr, "nalvi_key_charts: cannot write %s\n", argv[1]);
      return 1;
    }
  }
  std::FILE *out = file ? file.get() : stdout;
  const std::vector<Candidate> candidates = Candidates();

  std::vector<const KeyRecord *> keys;
  nalvi::controller::ForEachKeyRect([&](const KeyRecord &key, KeyRect rect) {
    std::fprintf(out, "key %zu %d %d %d %d %s\n", keys.size(), rect.left, rect.top, rect.right,
                 rect.bottom, TypeOf(key));
    keys.push_back(&key);
  });

  int status = 0;
  for (int layout = 0; layout <= 3; ++layout) {
    for (std::size_t index = 0; index < keys.size(); ++index) {
      for (const bool shift : {false, true}) {
        ModifierState modifiers;
        if (shift) modifiers.bits = ModifierState::kShift;
        const KeyLabel label = nalvi::controller::LabelOf(*keys[index], modifiers, true, layout);
        std::u16string text;
        if (!Decode(candidates, label, text)) {
          std::fprintf(stderr, "layout %d key %zu: key top does not decode\n", layout, index);
          status = 1;
        }
        std::string flags;
        if (label.tamil) flags += 't';
        if (label.maroon) flags += 'm';
        if (label.grey) flags += 'g';
        if (flags.empty()) flags = "-";
        std::fprintf(out, "top %d %zu %s %s %s", layout, index, shift ? "shift" : "plain",
                     KindOf(label), flags.c_str());
        if (label.kind == KeyLabel::Kind::Icon) std::fprintf(out, " %d", label.icon);
        for (const char16_t c : text)
          std::fprintf(out, " %04X", static_cast<unsigned>(c));
        std::fprintf(out, "\n");
      }
    }
  }
  if (std::fflush(out) != 0) status = 1;
  return status;
}
