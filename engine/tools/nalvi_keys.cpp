// nalvi-keys: types keys through the engine core's layouts into the simulated target
// application and prints the target's final text.
//
//   nalvi-keys [--layout phonetic|tamil99|new-typewriter|old-typewriter]
//              [--encoding unicode|tsc|tab|tam|lipi|t_old] [--app EXE-NAME] [--trace] KEYS...
//
// The engine is activated with its hot key first; then each KEYS argument is typed character
// by character as WM_CHAR messages with a keyboard lParam. "\b" types Backspace, "\n" Enter,
// "\t" Tab, "\e" Escape, "\c" and a letter Ctrl with that letter ("\cv" pastes the simulated
// clipboard) and "\\" a backslash. UNICODE output is printed as UTF-8 on one line, the 8-bit
// encodings as lower-case hex bytes separated by spaces. --trace adds, on standard error, one
// line per delivery call. Bad options print the usage and exit with status 2.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "engine/tools/typing_session.h"

namespace {

using nalvi::engine::tools::TypingSession;

constexpr const char *kUsage =
    "usage: nalvi-keys [--layout phonetic|tamil99|new-typewriter|old-typewriter]\n"
    "                  [--encoding unicode|tsc|tab|tam|lipi|t_old] [--app EXE-NAME] [--trace]\n"
    "                  KEYS...\n"
    "Types KEYS into a simulated application through the engine and prints its text.\n"
    "In KEYS, \\b is Backspace, \\n Enter, \\t Tab, \\e Escape, \\c and a letter Ctrl with\n"
    "that letter (\\cv pastes) and \\\\ a backslash.\n";

int Usage(const char *problem) {
  if (problem != nullptr) std::fprintf(stderr, "nalvi-keys: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

int LayoutId(std::string_view name) {
  if (name == "phonetic") return 0;
  if (name == "tamil99") return 1;
  if (name == "new-typewriter") return 2;
  if (name == "old-typewriter") return 3;
  return -1;
}

int EncodingId(std::string_view name) {
  constexpr const char *kNames[] = {"unicode", "tsc", "tab", "tam", "lipi", "t_old"};
  for (int i = 0; i < 6; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

// Decodes the escapes and the UTF-8 of one KEYS argument; false on a bad escape or UTF-8.
bool DecodeKeys(std::string_view text, std::u16string &out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 1 >= text.size()) return false;
      switch (text[++i]) {
      case 'b': out += u'\b'; break;
      case 'n': out += u'\n'; break;
      case 't': out += u'\t'; break;
      case 'e': out += u'\x1B'; break;
      case 'c': {
        if (i + 1 >= text.size()) return false;
        const char letter = text[++i];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return false;
        out += static_cast<char16_t>(letter & 0x1F);
        break;
      }
      case '\\': out += u'\\'; break;
      default: return false;
      }
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      continue;
    }
    int extra = 0;
    char32_t code = 0;
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0Fu;
    } else {
      return false; // nothing a keyboard types in one character lies beyond the BMP here
    }
    for (int k = 0; k < extra; ++k) {
      if (++i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    out += static_cast<char16_t>(code);
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
  // The text is written as it is: UTF-8 bytes and "\n" line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  int layout = 0;
  int encoding = 0;
  std::string app = "target.exe";
  bool trace = false;
  std::u16string keys;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsDone && arg.starts_with("--")) {
      if (arg == "--") {
        optionsDone = true;
        continue;
      }
      if (arg == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
      }
      if (arg == "--trace") {
        trace = true;
        continue;
      }
      std::string_view name = arg;
      std::string_view value;
      if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      } else if (name == "--layout" || name == "--encoding" || name == "--app") {
        if (i + 1 >= argc) return Usage("option needs a value");
        value = argv[++i];
      } else {
        return Usage("unknown option");
      }
      if (name == "--layout") {
        layout = LayoutId(value);
        if (layout < 0) return Usage("unknown layout");
      } else if (name == "--encoding") {
        encoding = EncodingId(value);
        if (encoding < 0) return Usage("unknown encoding");
      } else if (name == "--app") {
        if (value.empty() || value.find_first_of("\\/") != std::string_view::npos) {
          return Usage("the application is an executable's file name");
        }
        app = std::string(value);
      } else {
        return Usage("unknown option");
      }
      continue;
    }
    if (!DecodeKeys(arg, keys)) return Usage("bad escape or character in KEYS");
  }

  TypingSession session(layout, encoding, app);
  session.Type(std::u16string_view(keys));
  if (trace) {
    for (const std::string &line : session.Trace())
      std::fprintf(stderr, "%s\n", line.c_str());
  }
  const std::string text = session.Rendered();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
