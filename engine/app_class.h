// Application classes: how a target application wants its output delivered. A process gets
// its class once, from the name of its executable, when the hot key first activates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nalvi::engine {

// One byte flag per class; at most one of the name-based flags is set. `sorvanamEdit` is not
// a class of the process but of the message being handled: an "Edit" window (outside a combo
// box) in the maker's word processor, which takes its backspaces like Dtp.
struct AppClass {
  std::uint8_t word = 0;
  std::uint8_t dtp = 0;
  std::uint8_t paintShop = 0;
  std::uint8_t opera = 0;
  std::uint8_t notepad = 0;
  std::uint8_t powerPoint = 0;
  std::uint8_t access = 0;
  std::uint8_t mozilla = 0;
  std::uint8_t sorvanam = 0;
  std::uint8_t wordPad = 0;
  std::uint8_t yahoo = 0;
  std::uint8_t abiWord = 0;
  std::uint8_t paint = 0;
  std::uint8_t dreamweaver = 0;
  std::uint8_t eudora = 0;
  std::uint8_t photoshop = 0;
  std::uint8_t isSoffice = 0;
  std::uint8_t sorvanamEdit = 0; // per message
};

// Names a class for selection and for reports; kNone is the default delivery.
enum class AppKind : std::uint8_t {
  kNone,
  kWord,
  kDtp,
  kPaintShop,
  kOpera,
  kNotepad,
  kPowerPoint,
  kAccess,
  kMozilla,
  kSorvanam,
  kWordPad,
  kYahoo,
  kAbiWord,
  kPaint,
  kDreamweaver,
  kEudora,
  kPhotoshop,
  kSoffice,
};

// The flags for `kind` (sorvanamEdit clear).
AppClass AppClassOf(AppKind kind);
// The name-based class whose flag is set (kNone when none is).
AppKind KindOf(const AppClass &appClass);
const char *AppKindName(AppKind kind);

// Asks for the product major version of the executable only when a rule needs it.
class VersionSource {
public:
  virtual ~VersionSource() = default;
  virtual int ProductMajorVersion() = 0; // -1 when unknown
};

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares ASCII names without regard to case, as Windows compares file and class names.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The executable's file name: everything after the last backslash of `path`.
std::string_view ExecutableName(std::string_view path);

// Classifies by executable file name (no path), case-insensitively; the first rule that
// matches wins. PSP.EXE and OPERA.EXE also depend on the product major version; when the
// version cannot be read they get the default delivery.
AppKind ClassifyExecutable(std::string_view name, VersionSource &version);

} // namespace nalvi::engine
