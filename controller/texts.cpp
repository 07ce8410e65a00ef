/*
 * Builds the controller's English and Tamil text sets once each, on first use, and hands out
 * references to them; Tscii turns the Tamil strings into TSCII bytes while they are built.
 * TextsFor and EncodingNames pick a set by language number. BalloonText assembles the tray
 * balloon's status text from a set and two captions.
 */
#include "controller/texts.h"

#include "controller/resource.h"
#include "engine/engine_state.h"

namespace nalvi::controller {
namespace {

// The initializer is positional and follows the field order of ControllerTexts: buttons, page
// titles, product line, encoding word, toggle-key word, version, tray menu. The middle fields are
// all std::string, so swapping two of them would still compile. A caption that begins with a line
// break leaves its first line empty, and IDC_LOGO has an empty caption and only a tip.
ControllerTexts MakeEnglish() {
  return ControllerTexts{
      {{
          {IDC_LOGO, "", "Open the Nalvi user manual \nor about box."},
          {IDC_TAMIL, "Tamil", "Switch between Tamil and English \ninput methods."},
          {IDC_SORVANAM, "\nSorvanam Word Processor",
           "Invoke Sorvanam \nTamil/English word processor."},
          {IDC_MEVRATA, "\nMevrata Email", "Invoke Mevrata email \nclient."},
          {IDC_KEYBOARD, "\nOnscreen Keyboard", "Show or hide onscreen \nkeyboard."},
          {IDC_MANUAL, "\nUser Manual", "Show Nalvi software user \nmanual"},
          {IDC_ABOUT, "\nAbout Nalvi", "Display information about Nalvi \nTamil Software."},
          {IDC_PAGE_NALVI, "Nalvi", "User configuration for Nalvi \nTamil Software."},
          {IDC_PAGE_SORVANAM, "Sorvanam",
           "User configuration for Sorvanam \nTamil/English word processor."},
          {IDC_PAGE_MEVRATA, "Mevrata", "User configuration for Mevrata \nemail client."},
          {IDC_PAGE_MALLINOR, "Mallinor", "Install Nalvi Mallinor on \nportable devices."},
          {IDC_PAGE_SPELL, "Spell Check", "User configuration for \nSpell check."},
      }},
      {"Nalvi Software", "Sorvanam Word Processor", "Mevrata Email", "Spell Check",
       "Nalvi Mallinor"},
      "Nalvi Tamil Software",
      "Encoding",
      "Toggle Key",
      "4.0",
      {{{ID_TRAY_SHOWHIDE, "Show/Hide"},
        {ID_TRAY_SORVANAM, "Sorvanam"},
        {ID_TRAY_MEVRATA, "Mevrata"},
        {ID_TRAY_KEYBOARD, "Keyboard"},
        {ID_TRAY_HELP, "Help"},
        {ID_TRAY_EXIT, "Exit"}}},
  };
}

// The top-row captions break between their words themselves: the system's line breaking does
// not know TSCII and would break before a vowel sign.
ControllerTexts MakeTamil() {
  // The page buttons list the portable page before spell check, while pageTitles puts spell check
  // before the portable page. The version text is plain ASCII and is not converted.
  return ControllerTexts{
      {{
          {IDC_LOGO, "", Tscii(u"நல்வி பயனர் கையேட்டை \nஅல்லது விவரத்தைத் திறக்க.")},
          {IDC_TAMIL, Tscii(u"தமிழ்"), Tscii(u"தமிழ், ஆங்கில உள்ளீட்டு \nமுறைகளை மாற்றுக.")},
          {IDC_SORVANAM, Tscii(u"\nசொர்வணம்\nசொல்செயலி"),
           Tscii(u"சொர்வணம் தமிழ்/ஆங்கில \nசொல்செயலியைத் தொடங்குக.")},
          {IDC_MEVRATA, Tscii(u"\nமெவ்ரதா\nமின்னஞ்சல்"), Tscii(u"மெவ்ரதா மின்னஞ்சல் \nநிரலைத் தொடங்குக.")},
          {IDC_KEYBOARD, Tscii(u"\nதிரை\nவிசைகள்"),
           Tscii(u"திரை விசைப்பலகையைக் \nகாட்டுக அல்லது மறைக்க.")},
          {IDC_MANUAL, Tscii(u"\nபயனர்\nகையேடு"), Tscii(u"நல்வி மென்பொருளின் \nபயனர் கையேடு.")},
          {IDC_ABOUT, Tscii(u"\nநல்வி\nபற்றி"), Tscii(u"நல்வி தமிழ் மென்பொருள் \nபற்றிய தகவல்.")},
          {IDC_PAGE_NALVI, Tscii(u"நல்வி"), Tscii(u"நல்வி தமிழ் மென்பொருளின் \nஅமைப்புகள்.")},
          {IDC_PAGE_SORVANAM, Tscii(u"சொர்வணம்"),
           Tscii(u"சொர்வணம் தமிழ்/ஆங்கில \nசொல்செயலியின் அமைப்புகள்.")},
          {IDC_PAGE_MEVRATA, Tscii(u"மெவ்ரதா"), Tscii(u"மெவ்ரதா மின்னஞ்சல் \nநிரலின் அமைப்புகள்.")},
          {IDC_PAGE_MALLINOR, Tscii(u"மல்லினர்"),
           Tscii(u"நல்வி மல்லினரைக் கையடக்கக் \nகருவிகளில் நிறுவுக.")},
          {IDC_PAGE_SPELL, Tscii(u"சொல்திருத்தி"), Tscii(u"சொல்திருத்தியின் \nஅமைப்புகள்.")},
      }},
      {Tscii(u"நல்வி மென்பொருள்"), Tscii(u"சொர்வணம் சொல்செயலி"), Tscii(u"மெவ்ரதா மின்னஞ்சல்"),
       Tscii(u"சொல்திருத்தி"), Tscii(u"நல்வி மல்லினர்")},
      Tscii(u"நல்வி தமிழ் மென்பொருள்"),
      Tscii(u"குறியீடு"),
      Tscii(u"மாற்று விசை"),
      "4.0",
      {{{ID_TRAY_SHOWHIDE, Tscii(u"காட்டு/மறை")},
        {ID_TRAY_SORVANAM, Tscii(u"சொர்வணம்")},
        {ID_TRAY_MEVRATA, Tscii(u"மெவ்ரதா")},
        {ID_TRAY_KEYBOARD, Tscii(u"திரை விசைகள்")},
        {ID_TRAY_HELP, Tscii(u"உதவி")},
        {ID_TRAY_EXIT, Tscii(u"வெளியேறு")}}},
  };
}

} // namespace

const std::array<std::string, 6> &EncodingNames(int language) {
  // Both arrays are function-local statics built on the first call, so the six Tscii conversions
  // run once and the returned reference stays valid until the program ends.
  static const std::array<std::string, 6> english{"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"};
  static const std::array<std::string, 6> tamil{Tscii(u"யுனிகோடு"), Tscii(u"டிஸ்கி"),
                                                Tscii(u"டாப்"),      Tscii(u"டாம்"),
                                                Tscii(u"லிபி"),     Tscii(u"பழைய டி")};
  return language == 1 ? english : tamil;
}

const ControllerTexts &TextsFor(int language) {
  static const ControllerTexts english = MakeEnglish();
  static const ControllerTexts tamil = MakeTamil();
  // Any number other than 1 returns the Tamil set, for example 2 or -1.
  return language == 1 ? english : tamil;
}

std::string BalloonText(const ControllerTexts &texts, std::string_view encodingCaption,
                        std::string_view toggleKeyCaption) {
  // With the English texts and the captions "TSC" and "K", the result is "Nalvi Tamil Software",
  // 36 hyphens, "Encoding :  TSC" and "Toggle Key :  K" on four lines, with no line break after
  // the last.
  std::string out = texts.productLine;
  out += '\n';
  out.append(36, '-');
  out += '\n';
  out += texts.encodingWord;
  out += " :  ";
  out += encodingCaption;
  out += '\n';
  out += texts.toggleKeyWord;
  out += " :  ";
  out += toggleKeyCaption;
  return out;
}

} // namespace nalvi::controller
