/*
 * Works out which way the clipboard's text should be converted, converts it, and words the balloon
 * that reports the result. ConvertClipboardText first looks for Tamil in the Unicode view and then
 * in the ANSI bytes. It turns down the UNICODE encoding, then converts in one direction through
 * the engine into a worst-case buffer that is trimmed afterwards. A FirstProblem sink gathers the
 * conversion issues, and any issue throws the output away. ClipboardBalloonText reads the
 * resulting ClipboardConversion and builds the matching English or TSCII message.
 */
#include "controller/clipboard_convert.h"

#include "controller/startup.h"
#include "controller/texts.h"
#include "engine/convert/legacy_convert.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nalvi::controller {
namespace {

namespace cv = engine::convert;

// Counts the problems and keeps the first one's position.
struct FirstProblem : cv::IssueSink {
  // Offset of the first reported issue, as the engine gives it; it is kept 0-based here.
  std::size_t offset = 0;
  // Total number of issues reported, which becomes ClipboardConversion::problems.
  std::size_t count = 0;
  void Report(const cv::Issue &issue) override {
    // The post-increment sees 0 only on the first report, so later issues never overwrite the
    // stored offset.
    if (count++ == 0) offset = issue.offset;
  }
};

// Decimal digits are ASCII, so widening each char gives the same digits as UTF-16, ready to join
// the balloon's u16 strings.
std::u16string Number(std::size_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Widens byte by byte, which is only correct for ASCII input such as encoding captions.
std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

} // namespace

ClipboardConversion ConvertClipboardText(int encoding, std::u16string_view unicode,
                                         std::string_view ansi) {
  ClipboardConversion c;
  // With both views empty, the default outcome NoText is returned.
  if (unicode.empty() && ansi.empty()) return c;
  // Views the ANSI text as unsigned bytes for IsTamilGlyph and LegacyToUtf16.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(ansi.data()), ansi.size());
  const bool unicodeTamil = cv::HoldsUnicodeTamil(unicode);
  bool legacyTamil = false;
  // A single byte that is a Tamil glyph of the encoding is enough to mark the text as 8-bit Tamil.
  for (const std::uint8_t b : bytes)
    legacyTamil = legacyTamil || cv::IsTamilGlyph(encoding, b);
  if (!unicodeTamil && !legacyTamil) {
    c.outcome = ClipboardOutcome::NothingToConvert;
    return c;
  }
  // This check comes after the Tamil checks, so text without Tamil reports NothingToConvert even
  // while UNICODE is selected.
  if (!cv::IsLegacyEncoding(encoding)) {
    c.outcome = ClipboardOutcome::UnicodeChosen;
    return c;
  }
  FirstProblem problems;
  // Unicode Tamil takes precedence: when both views hold Tamil, the text is converted to 8-bit.
  if (unicodeTamil) {
    // Sized for the worst case: 10 UTF-16 units get 10 × kMaxLegacyPerUtf16Unit bytes, trimmed to
    // r.written afterwards.
    std::string out(unicode.size() * cv::kMaxLegacyPerUtf16Unit, '\0');
    const cv::Result r = cv::Utf16ToLegacy(
        encoding, unicode, std::span(reinterpret_cast<std::uint8_t *>(out.data()), out.size()),
        &problems);
    out.resize(r.written);
    c.legacy = std::move(out);
  } else {
    c.toUnicode = true;
    // Same worst-case sizing in the other direction, kMaxUtf16PerLegacyByte units per input byte.
    std::u16string out(ansi.size() * cv::kMaxUtf16PerLegacyByte, u'\0');
    const cv::Result r =
        cv::LegacyToUtf16(encoding, bytes, std::span(out.data(), out.size()), &problems);
    out.resize(r.written);
    c.unicode = std::move(out);
  }
  c.problems = problems.count;
  if (problems.count != 0) {
    c.outcome = ClipboardOutcome::CannotConvert;
    // Converts to 1-based position: an issue at offset 0 is reported as position 1.
    c.firstProblem = problems.offset + 1;
    // Emptying both outputs means the caller has nothing to put back, so the clipboard is left
    // unchanged.
    c.legacy.clear();
    c.unicode.clear();
    return c;
  }
  c.outcome = ClipboardOutcome::Converted;
  return c;
}

std::string ClipboardBalloonText(int language, int encoding, const ClipboardConversion &c) {
  const std::u16string name = Ascii(EncodingCaption(encoding));
  const bool english = language == kLanguageEnglish;
  std::u16string text;
  switch (c.outcome) {
  case ClipboardOutcome::Converted:
    if (english) {
      text = c.toUnicode ? u"Clipboard text converted\nfrom " + name + u" to Unicode."
                         : u"Clipboard text converted\nfrom Unicode to " + name + u".";
    } else {
      text = c.toUnicode ? u"கிளிப்போர்டு உரை " + name + u"-இலிருந்து\nUNICODE-க்கு மாற்றப்பட்டது."
                         : u"கிளிப்போர்டு உரை UNICODE-இலிருந்து\n" + name + u"-க்கு மாற்றப்பட்டது.";
    }
    break;
  case ClipboardOutcome::NoText:
    text = english ? u"The clipboard holds no text." : u"கிளிப்போர்டில் உரை இல்லை.";
    break;
  case ClipboardOutcome::NothingToConvert:
    text = english ? u"The clipboard holds no Tamil text\nto convert."
                   : u"கிளிப்போர்டில் மாற்றுவதற்குத்\nதமிழ் உரை இல்லை.";
    break;
  case ClipboardOutcome::UnicodeChosen:
    text = english ? u"The current encoding is Unicode:\nchoose an 8-bit encoding to convert."
                   : u"தற்போதைய குறியீடு UNICODE:\nமாற்றுவதற்கு 8-பிட் குறியீட்டைத் "
                     u"தேர்ந்தெடுக்கவும்.";
    break;
  case ClipboardOutcome::CannotConvert:
    if (english) {
      text = u"Nothing was changed: " + Number(c.problems) +
             (c.toUnicode ? u" part(s) of the " + name + u" text\ncannot be read"
                          : u" character(s)\ncannot be written in " + name) +
             u" (the first at position " + Number(c.firstProblem) + u").";
    } else {
      text = u"எதுவும் மாற்றப்படவில்லை: " + Number(c.problems) +
             (c.toUnicode ? u" இடங்களில் " + name + u" உரையைப்\nபடிக்க இயலாது"
                          : u" எழுத்துகளை\n" + name + u"-இல் எழுத இயலாது") +
             u" (முதலாவது " + Number(c.firstProblem) + u"-ஆம் இடம்).";
    }
    break;
  case ClipboardOutcome::Busy:
    text = english ? u"Another program is using the clipboard;\nnothing was changed."
                   : u"கிளிப்போர்டை வேறொரு நிரல் பயன்படுத்துகிறது;\nஎதுவும் மாற்றப்படவில்லை.";
    break;
  }
  // The English messages are ASCII apart from the widened caption, so narrowing each unit keeps
  // them intact; Tamil text goes through the TSCII encoder.
  return english ? std::string(text.begin(), text.end()) : Tscii(text);
}

std::string ClipboardMenuCaption(int language) {
  return language == kLanguageEnglish ? "Convert Clipboard" : Tscii(u"கிளிப்போர்டு உரையை மாற்றுக");
}

} // namespace nalvi::controller
