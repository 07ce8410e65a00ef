/*
 * Sorts an executable's name into an AppKind by case-insensitive rules tried in a fixed order,
 * where the first match wins: leading whole names, then two names whose kind depends on the
 * product's major version, then trailing whole names, then prefixes. AppClassOf and KindOf convert
 * between a kind and the AppClass flag set, and AppKindName gives a kind's text. ExecutableName
 * cuts a path down to the bare name that ClassifyExecutable compares.
 */
#include "engine/app_class.h"

#include <array>
#include <cstddef>

namespace nalvi::engine {
namespace {

// The size test comes first, so a text shorter than the prefix gives false without being compared.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Whole-name rules in their order. The version rules sit between Dtp and Notepad.
struct NameRule {
  std::string_view name;
  AppKind kind;
};
constexpr std::array kLeadingRules{
    NameRule{"WINWORD.EXE", AppKind::kWord}, NameRule{"PM70.EXE", AppKind::kDtp},
    NameRule{"PM65.EXE", AppKind::kDtp}, NameRule{"PM60.EXE", AppKind::kDtp}};
// The mixed-case spellings here match any case, since every rule is compared with EqualsNoCase.
constexpr std::array kTrailingRules{
    NameRule{"NOTEPAD.EXE", AppKind::kNotepad},
    NameRule{"POWERPNT.EXE", AppKind::kPowerPoint},
    NameRule{"MSACCESS.EXE", AppKind::kAccess},
    NameRule{"FireFox.exe", AppKind::kMozilla},
    NameRule{"MozillaFirebird.exe", AppKind::kMozilla},
    NameRule{"ThunderBird.exe", AppKind::kMozilla},
    NameRule{"NETSCP.EXE", AppKind::kMozilla},
    NameRule{"SORVANAM.EXE", AppKind::kSorvanam},
    NameRule{"WORDPAD.EXE", AppKind::kWordPad},
    NameRule{"YahooMessenger.exe", AppKind::kYahoo},
    NameRule{"abiword.exe", AppKind::kAbiWord},
    NameRule{"mspaint.exe", AppKind::kPaint},
};
// Prefix rules compare the first five characters.
constexpr std::array kPrefixRules{
    NameRule{"DREAM", AppKind::kDreamweaver}, NameRule{"EUDOR", AppKind::kEudora},
    NameRule{"PHOTO", AppKind::kPhotoshop},   NameRule{"FRAME", AppKind::kDtp},
    NameRule{"ILLUS", AppKind::kDtp},         NameRule{"SOFFI", AppKind::kSoffice},
};

} // namespace

// Sets the one flag that matches the kind; kNone sets none. KindOf turns the result back into the
// same kind, provided AppClass starts with every flag clear.
AppClass AppClassOf(AppKind kind) {
  AppClass c;
  switch (kind) {
  case AppKind::kNone: break;
  case AppKind::kWord: c.word = 1; break;
  case AppKind::kDtp: c.dtp = 1; break;
  case AppKind::kPaintShop: c.paintShop = 1; break;
  case AppKind::kOpera: c.opera = 1; break;
  case AppKind::kNotepad: c.notepad = 1; break;
  case AppKind::kPowerPoint: c.powerPoint = 1; break;
  case AppKind::kAccess: c.access = 1; break;
  case AppKind::kMozilla: c.mozilla = 1; break;
  case AppKind::kSorvanam: c.sorvanam = 1; break;
  case AppKind::kWordPad: c.wordPad = 1; break;
  case AppKind::kYahoo: c.yahoo = 1; break;
  case AppKind::kAbiWord: c.abiWord = 1; break;
  case AppKind::kPaint: c.paint = 1; break;
  case AppKind::kDreamweaver: c.dreamweaver = 1; break;
  case AppKind::kEudora: c.eudora = 1; break;
  case AppKind::kPhotoshop: c.photoshop = 1; break;
  case AppKind::kSoffice: c.isSoffice = 1; break;
  }
  return c;
}

// When several flags are set, the first in this order wins: a class with both word and dtp set
// gives kWord.
AppKind KindOf(const AppClass &c) {
  if (c.word) return AppKind::kWord;
  if (c.dtp) return AppKind::kDtp;
  if (c.paintShop) return AppKind::kPaintShop;
  if (c.opera) return AppKind::kOpera;
  if (c.notepad) return AppKind::kNotepad;
  if (c.powerPoint) return AppKind::kPowerPoint;
  if (c.access) return AppKind::kAccess;
  if (c.mozilla) return AppKind::kMozilla;
  if (c.sorvanam) return AppKind::kSorvanam;
  if (c.wordPad) return AppKind::kWordPad;
  if (c.yahoo) return AppKind::kYahoo;
  if (c.abiWord) return AppKind::kAbiWord;
  if (c.paint) return AppKind::kPaint;
  if (c.dreamweaver) return AppKind::kDreamweaver;
  if (c.eudora) return AppKind::kEudora;
  if (c.photoshop) return AppKind::kPhotoshop;
  if (c.isSoffice) return AppKind::kSoffice;
  return AppKind::kNone;
}

const char *AppKindName(AppKind kind) {
  switch (kind) {
  case AppKind::kNone: return "default";
  case AppKind::kWord: return "Word";
  case AppKind::kDtp: return "Dtp";
  case AppKind::kPaintShop: return "PaintShop";
  case AppKind::kOpera: return "Opera";
  case AppKind::kNotepad: return "Notepad";
  case AppKind::kPowerPoint: return "PowerPoint";
  case AppKind::kAccess: return "Access";
  case AppKind::kMozilla: return "Mozilla";
  case AppKind::kSorvanam: return "Sorvanam";
  case AppKind::kWordPad: return "WordPad";
  case AppKind::kYahoo: return "Yahoo";
  case AppKind::kAbiWord: return "AbiWord";
  case AppKind::kPaint: return "Paint";
  case AppKind::kDreamweaver: return "Dreamweaver";
  case AppKind::kEudora: return "Eudora";
  case AppKind::kPhotoshop: return "Photoshop";
  case AppKind::kSoffice: return "isSoffice";
  }
  // Reached only by a value outside the listed enumerators.
  return "default";
}

std::string_view ExecutableName(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  // Only a backslash splits the path. C:\A\B.EXE gives B.EXE, a path with forward slashes comes
  // back whole, and one ending in a backslash gives an empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

AppKind ClassifyExecutable(std::string_view name, VersionSource &version) {
  for (const NameRule &rule : kLeadingRules) {
    if (EqualsNoCase(name, rule.name)) return rule.kind;
  }
  // The version source is asked only for these two names. Here a major version of 0 to 5 gives the
  // kind, while 6 or a negative answer gives kNone.
  if (EqualsNoCase(name, "PSP.EXE")) {
    const int major = version.ProductMajorVersion();
    return major >= 0 && major <= 5 ? AppKind::kPaintShop : AppKind::kNone;
  }
  if (EqualsNoCase(name, "OPERA.EXE")) {
    // This name needs 7 or more: 7 gives the kind, and 6 or a negative answer gives kNone.
    return version.ProductMajorVersion() >= 7 ? AppKind::kOpera : AppKind::kNone;
  }
  for (const NameRule &rule : kTrailingRules) {
    if (EqualsNoCase(name, rule.name)) return rule.kind;
  }
  // Reached only when no whole name matched, so a whole-name rule always wins over a prefix.
  for (const NameRule &rule : kPrefixRules) {
    if (StartsWithNoCase(name, rule.name)) return rule.kind;
  }
  return AppKind::kNone;
}

} // namespace nalvi::engine
