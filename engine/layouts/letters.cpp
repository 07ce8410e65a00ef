#include "engine/layouts/letters.h"

#include <algorithm>

namespace nalvi::engine::layouts {
namespace {

// Position of a vowel sign in the 8-bit sign area (AA 125 to AI 132).
constexpr std::size_t EightBitSignPos(Sign sign) {
  switch (sign) {
  case Sign::AA: return pos::kSignAA;
  case Sign::I: return pos::kSignI;
  case Sign::II: return pos::kSignII;
  case Sign::U: return pos::kSignU;
  case Sign::UU: return pos::kSignUU;
  case Sign::E: return pos::kSignE;
  case Sign::EE: return pos::kSignEE;
  case Sign::AI: return pos::kSignAI;
  case Sign::Pulli: return pos::kSeparatePulli;
  default: return pos::kSignAA;
  }
}

// Low byte of a UNICODE vowel sign or the pulli.
std::uint8_t UnicodeSign(const CodeTable &table, Sign sign) {
  if (sign == Sign::Pulli) return table.at[pos::kUniPulli];
  if (sign == Sign::None) return 0;
  return table.at[pos::kUniSigns + static_cast<std::size_t>(sign) - 1];
}

} // namespace

Units Render(const Letter &letter, const OutputPath &path) {
  const CodeTable &t = path.table;
  Units out;
  switch (letter.kind) {
  case Letter::Kind::kConsonant:
    // UNICODE O, OO and AU are the composed signs (text is stored and searched in Normalization
    // Form C), also where a typewriter's AA key completes an E or EE sign written before: the
    // writer then erases the E or EE sign and writes the composed one.
    out.Append(Compose(t, path.unicode, path.rules, letter.consonant, letter.sign));
    break;
  case Letter::Kind::kVowel:
    out.Append(path.unicode ? UnicodeVowel(t, letter.vowel) : EightBitVowel(t, letter.vowel));
    break;
  case Letter::Kind::kAytham: out.Append(Aytham(t, path.unicode)); break;
  case Letter::Kind::kShri: out.Append(Shri(t, path.unicode)); break;
  case Letter::Kind::kLoneSign:
    if (path.unicode) {
      if (letter.joiner) out.Append(kJoinerUnit);
      out.Append(UnicodeSign(t, letter.sign));
    } else if (letter.sign == Sign::O || letter.sign == Sign::OO || letter.sign == Sign::AU) {
      // The two-part signs: the prefix sign and the sign that follows the consonant.
      out.Append(t.at[letter.sign == Sign::OO ? pos::kSignEE : pos::kSignE]);
      out.Append(t.at[letter.sign == Sign::AU ? pos::kAuLength : pos::kSignAA]);
    } else {
      out.Append(t.at[EightBitSignPos(letter.sign)]);
    }
    break;
  default: break;
  }
  return out;
}

void Writer::Rewrite(const Letter &old, const Letter &replacement, const Letter &then) {
  const Units before = old.Written() ? Render(old, path_) : Units{};
  Units after = Render(replacement, path_);
  if (then.Written()) after.Append(Render(then, path_));
  std::uint8_t same = 0;
  while (same < before.length && same < after.length && before.unit[same] == after.unit[same])
    ++same;
  Units rest;
  for (std::uint8_t i = same; i < after.length; ++i)
    rest.Append(after.unit[i]);
  Emit(before.length - same, rest);
}

void Writer::Emit(int erase, const Units &units) {
  if (path_.unicode) {
    EmitUnicode(erase, units);
  } else {
    EmitBytes(erase, units);
  }
}

void Writer::EmitBytes(int erase, const Units &bytes) {
  auto &buffer = context_.process.outputBuffer.code;
  buffer.fill(0);
  const std::size_t n = std::min<std::size_t>(bytes.length, buffer.size() - 1);
  std::copy_n(bytes.unit.begin(), n, buffer.begin());
  if (n == 0 && erase == 0) {
    Swallow();
    return;
  }
  context_.delivery.ByteOutput(std::span<const std::uint8_t>(buffer.data(), n), erase);
  if (echo_ != nullptr) {
    for (std::size_t i = 0; i < n; ++i)
      echo_->Add(buffer[i]);
  }
}

void Writer::EmitUnicode(int erase, const Units &units) {
  Delivery &delivery = context_.delivery;
  auto &buffer = context_.process.outputBuffer.code;
  if (units.length == 0) {
    if (erase == 0) {
      Swallow();
      return;
    }
    for (int i = 1; i < erase; ++i)
      delivery.EraseOne();
    buffer.fill(0);
    delivery.UnicodeOutput(std::span<const std::uint8_t>(buffer.data(), 0), true);
    return;
  }
  // Runs of Tamil code points go through the Unicode output, the joiner on its own; the
  // erasing comes first, and Word's extra backspace only once.
  bool firstRun = true;
  std::uint8_t i = 0;
  while (i < units.length) {
    if (units.unit[i] == kJoinerUnit) {
      for (; erase > 0; --erase)
        delivery.EraseOne();
      delivery.SendWideCharacter(kZeroWidthJoiner);
      if (echo_ != nullptr) echo_->Add(kZeroWidthJoiner);
      ++i;
      continue;
    }
    buffer.fill(0);
    std::size_t n = 0;
    while (i < units.length && units.unit[i] != kJoinerUnit && n < buffer.size() - 1)
      buffer[n++] = units.unit[i++];
    for (; erase > 1; --erase)
      delivery.EraseOne();
    delivery.UnicodeOutput(std::span<const std::uint8_t>(buffer.data(), n), erase == 1, !firstRun);
    if (echo_ != nullptr) {
      for (std::size_t k = 0; k < n; ++k)
        echo_->Add(static_cast<std::uint16_t>(0x0B00u + buffer[k]));
    }
    erase = 0;
    firstRun = false;
  }
}

void Writer::PassAs(char character) {
  if (path_.unicode && context_.process.appClass.isSoffice == 0) {
    context_.message.wParam = static_cast<unsigned char>(character);
    return;
  }
  // The 8-bit paths (and the key-downs of isSoffice, whose wParam is a virtual key) write the
  // character through the byte output, so that it follows the delivery rules of the class.
  Units bytes;
  bytes.Append(static_cast<std::uint8_t>(character));
  auto &buffer = context_.process.outputBuffer.code;
  buffer.fill(0);
  buffer[0] = bytes.unit[0];
  context_.delivery.ByteOutput(std::span<const std::uint8_t>(buffer.data(), 1), 0);
  if (echo_ != nullptr) echo_->Add(buffer[0]);
}

} // namespace nalvi::engine::layouts
