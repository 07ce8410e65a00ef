// The suite's fonts and companion files: which fonts the controller installs and where they go,
// how the installed font families are collected, and which files the companion buttons open.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace nalvi::controller {

struct SuiteFont {
  std::string_view face;         // the face name the system knows it by
  std::string_view registration; // the name it is registered under
  std::string_view file;         // in the program folder
  std::string_view target;       // in the Windows folder
  std::string_view oldTarget;    // in the Windows folder of version code 101
};

// The five fonts, in the order they are checked at start-up.
inline constexpr std::array<SuiteFont, 5> kSuiteFonts = {{
    {"TSCNalvi", "TSCNalvi (TrueType)", "\\TSCNalvi.TTF", "\\Fonts\\TSCNalvi.TTF",
     "\\System\\TSCNalvi.TTF"},
    {"TSCFixNalvi", "TSCFixNalvi (TrueType)", "\\TSCNlvFx.TTF", "\\Fonts\\TSCNlvFx.TTF",
     "\\System\\TSCNlvFx.TTF"},
    {"TABNalvi2", "TABNalvi2 (TrueType)", "\\TABNLVV2.TTF", "\\Fonts\\TABNLVV2.TTF",
     "\\System\\TABNLVV2.TTF"},
    {"TAMNalvi2", "TAMNalvi2 (TrueType)", "\\TAMNLVV2.TTF", "\\Fonts\\TAMNLVV2.TTF",
     "\\System\\TAMNLVV2.TTF"},
    {"UNINalvi", "UNINalvi (TrueType)", "\\UNINalvi.TTF", "\\Fonts\\UNINalvi.TTF",
     "\\System\\UNINalvi.TTF"},
}};

// The version code whose fonts live in the "\System\" folder.
inline constexpr int kSystemFolderFontsWinVer = 101;

// Where a font is copied: the Windows directory joined with its target.
std::string FontTargetPath(std::string_view windowsDirectory, const SuiteFont &font,
                           int winVerCode);
// Where a font goes in the user's own fonts folder: that folder joined with its file.
std::string UserFontPath(std::string_view userFontsFolder, const SuiteFont &font);
// Where a font is copied from: the program folder joined with its file.
std::string FontSourcePath(std::string_view programFolder, const SuiteFont &font);

// The name a registration entry stands for: "X (TrueType)" and "X (OpenType)" stand for X;
// any other name for itself.
std::string_view RegisteredFaceOf(std::string_view registrationName);

// Collects font family names as the system reports them: Macintosh character-set families and,
// where double-byte character sets are supported, vertical ("@") families are skipped; each
// name is kept once, in the order first seen, until Sorted.
class FontFamilyCollector {
public:
  // The Macintosh character set's number.
  static constexpr int kMacCharset = 77;

  explicit FontFamilyCollector(bool doubleByteSupported) : dbcs_(doubleByteSupported) {}
  void Add(std::string_view name, int charset);
  // The names sorted ascending by `less` (a byte-wise comparison when none is given).
  std::vector<std::string>
  Sorted(const std::function<bool(const std::string &, const std::string &)> &less = {}) &&;

private:
  bool dbcs_;
  std::unordered_set<std::string> seen_;
  std::vector<std::string> names_;
};

// Companion programs and the manual, in the program folder.
inline constexpr std::string_view kWordProcessorFile = "\\Sorvanam.exe";
inline constexpr std::string_view kMailComposerFile = "\\Mevrata.exe";
// "\TNalviMan.pdf" for the Tamil UI (language 0), "\ENalviMan.pdf" otherwise.
std::string_view ManualFile(int language);

// The PDF reader's download page the manual's message offers.
inline constexpr std::string_view kPdfReaderAddress = "https://get.adobe.com/reader/";
// The question shown when the manual cannot be opened, in the interface language (0 Tamil,
// else English), as UTF-16 text for the system's message box (its font is the system's, so the
// Tamil question is Unicode, not TSCII).
std::u16string ManualMissingMessage(int language);
// The caption of that message box.
std::u16string_view ManualMessageCaption(int language);

} // namespace nalvi::controller
