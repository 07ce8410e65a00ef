/*
 * Builds each page's text set once per language and hands out a reference to it. The builders fill
 * the structs positionally, so each brace list must follow its struct's field order. A swapped
 * entry of the same type, or a missing trailing one, still compiles and leaves a caption wrong or
 * empty. Tamil entries pass through Tscii to become the bytes the TSCII font shows. ASCII-only
 * entries such as "Gmail", "SSL" and "..." are plain literals in both languages.
 */
#include "controller/pages/account_texts.h"

#include "controller/startup.h"
#include "controller/texts.h"

namespace nalvi::controller {
namespace {

WordProcessorTexts EnglishWordProcessor() {
  // The tool tips carry an explicit "\n" line break at a fixed point.
  return {
      EncodingNames(kLanguageEnglish),
      {"Inch", "Centimeter"},
      "Font Type",
      "Font List",
      "Default Font",
      "Ruler Units:",
      "Add",
      "Select ruler \nunits.",
      "Select encoding \ntype.",
      "Add fonts to the \nlist",
      "Select default \nfont.",
  };
}

WordProcessorTexts TamilWordProcessor() {
  return {
      EncodingNames(kLanguageTamil),
      {Tscii(u"அங்குலம்"), Tscii(u"சென்டிமீட்டர்")},
      Tscii(u"எழுத்துரு வகை"),
      Tscii(u"எழுத்துருப் பட்டியல்"),
      Tscii(u"இயல்பு எழுத்துரு"),
      Tscii(u"அளவுகோல் அலகு:"),
      Tscii(u"சேர்"),
      Tscii(u"அளவுகோலின் அலகைத் \nதேர்ந்தெடுக்க."),
      Tscii(u"குறியீட்டு வகையைத் \nதேர்ந்தெடுக்க."),
      Tscii(u"பட்டியலில் எழுத்துருக்களைச் \nசேர்க்க."),
      Tscii(u"இயல்பு எழுத்துருவைத் \nதேர்ந்தெடுக்க."),
  };
}

MailAccountTexts EnglishMail() {
  // Four per row, still in field order: "Name:" is the user-name caption beside "Password:", while
  // the sender's name is "Your Name:".
  return {
      "Your Name:", "Email Address:",  "Reply-To:", "SMTP Server:",
      "Port:",      "Authentication:", "Name:",     "Password:",
      "Save",       "Save changes.",   "Gmail",     "Send email using Gmail \nServer.",
      "SSL",
  };
}

MailAccountTexts TamilMail() {
  return {
      Tscii(u"உங்கள் பெயர்:"),
      Tscii(u"மின்னஞ்சல் முகவரி:"),
      Tscii(u"பதில் முகவரி:"),
      Tscii(u"SMTP சேவையகம்:"),
      Tscii(u"முனை:"),
      Tscii(u"அடையாளச் சரிபார்ப்பு:"),
      Tscii(u"பெயர்:"),
      Tscii(u"கடவுச்சொல்:"),
      Tscii(u"சேமி"),
      Tscii(u"மாற்றங்களைச் சேமிக்க."),
      "Gmail",
      Tscii(u"Gmail சேவையகம் வழியாக \nமின்னஞ்சல் அனுப்புக."),
      "SSL",
  };
}

PortableInstallTexts EnglishInstall() {
  return {
      "Install Dir:",
      "Install",
      "Install Nalvi Malinor.",
      "...",
      "Choose install directory.",
      "Choose Install Directory...",
      "Do you want to install Mallinor in the following directory?",
      "Yes",
      "No",
      "Nalvi Mallinor installation is done.",
      "Nalvi Mallinor installation failed!",
  };
}

PortableInstallTexts TamilInstall() {
  // The chooser's caption stays in English in both sets.
  return {
      Tscii(u"நிறுவும் அடைவு:"),
      Tscii(u"நிறுவுக"),
      Tscii(u"நல்வி மல்லினரை \nநிறுவுக."),
      "...",
      Tscii(u"நிறுவும் அடைவைத் \nதேர்ந்தெடுக்க."),
      "Choose Install Directory...",
      Tscii(u"பின்வரும் அடைவில் மல்லினரை நிறுவ வேண்டுமா?"),
      Tscii(u"ஆம்"),
      Tscii(u"இல்லை"),
      Tscii(u"நல்வி மல்லினர் நிறுவல் முடிந்தது."),
      Tscii(u"நல்வி மல்லினர் நிறுவல் தோல்வியடைந்தது!"),
  };
}

} // namespace

const WordProcessorTexts &WordProcessorTextsFor(int language) {
  // Function-local statics are built once, on the first call; the language's set never changes
  // after that, and the returned references stay valid for the rest of the program.
  static const WordProcessorTexts english = EnglishWordProcessor();
  static const WordProcessorTexts tamil = TamilWordProcessor();
  // Only kLanguageEnglish selects English; every other number, including out-of-range ones, gets
  // Tamil.
  return language == kLanguageEnglish ? english : tamil;
}

const MailAccountTexts &MailAccountTextsFor(int language) {
  static const MailAccountTexts english = EnglishMail();
  static const MailAccountTexts tamil = TamilMail();
  return language == kLanguageEnglish ? english : tamil;
}

const PortableInstallTexts &PortableInstallTextsFor(int language) {
  static const PortableInstallTexts english = EnglishInstall();
  static const PortableInstallTexts tamil = TamilInstall();
  return language == kLanguageEnglish ? english : tamil;
}

} // namespace nalvi::controller
