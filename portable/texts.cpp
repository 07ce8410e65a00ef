#include "portable/texts.h"

#include "engine/engine_state.h"
#include "engine/tamil_text.h"

namespace nalvi::portable {
namespace {

std::string Tscii(std::u16string_view text) {
  std::string out(text.size() * 3, '\0');
  auto bytes = std::span(reinterpret_cast<std::uint8_t *>(out.data()), out.size());
  const engine::EncodeResult r = engine::EncodeTamilText(text, engine::kEncodingTsc, bytes);
  out.resize(r.written);
  return out;
}

} // namespace

TextSet TextsFor(int language) {
  if (language == kLanguageEnglish) {
    return TextSet{"Encoding",
                   "Keyboard",
                   "Display Language",
                   "Toggle Key",
                   "Stop",
                   {"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"},
                   {"Phonetic", "Tamil99", "New Typewriter", "Old Typewriter"},
                   {"Tamil", "English"},
                   "Verdana"};
  }
  return TextSet{
      Tscii(u"குறியீடு"),
      Tscii(u"விசைப்பலகை"),
      Tscii(u"காட்சி மொழி"),
      Tscii(u"மாற்று விசை"),
      Tscii(u"நிறுத்துக"),
      {Tscii(u"யுனிகோட்"), Tscii(u"திஸ்கி"), Tscii(u"டாப்"), Tscii(u"டாம்"), Tscii(u"லிபி"),
       Tscii(u"பழைய")},
      {Tscii(u"ஒலியியல்"), Tscii(u"தமிழ்99"), Tscii(u"புதிய தட்டச்சு"), Tscii(u"பழைய தட்டச்சு")},
      {Tscii(u"தமிழ்"), Tscii(u"ஆங்கிலம்")},
      "TSCNalvi"};
}

std::array<std::string, 38> ToggleKeyNames() {
  std::array<std::string, 38> names;
  for (int i = 0; i < 26; ++i)
    names[static_cast<std::size_t>(i)] = std::string(1, char('A' + i));
  for (int i = 0; i < 12; ++i)
    names[static_cast<std::size_t>(26 + i)] = "F" + std::to_string(i + 1);
  return names;
}

} // namespace nalvi::portable
