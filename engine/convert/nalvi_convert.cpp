// nalvi-convert: converts text between Unicode (UTF-8) and the 8-bit Tamil encodings.
//
//   nalvi-convert --from ENC --to ENC [--check] [FILE...]
//
// ENC is one of unicode, tsc, tab, tam, lipi, t_old. The files (standard input when none is
// given) are read whole and written, converted, to standard output one after the other. Every
// place that cannot be converted faithfully is reported on standard error as
// "NAME:LINE:COLUMN: message" (the column counts bytes) and written as a substitute; the exit
// status is then 1. --check writes no text, only the reports. Bad options print the usage and
// exit with status 2, as does a file that cannot be read (the others are still converted).
// A byte-order mark at the start of Unicode input is skipped.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "engine/convert/legacy_convert.h"

namespace {

namespace cv = nalvi::engine::convert;
using Bytes = std::vector<std::uint8_t>;

constexpr const char *kUsage =
    "usage: nalvi-convert --from ENC --to ENC [--check] [FILE...]\n"
    "ENC: unicode (UTF-8), tsc, tab, tam, lipi or t_old; one side must differ from the other.\n"
    "Converts the files (standard input when none) to standard output. Whatever cannot be\n"
    "converted is reported on standard error with its line and column, and the exit status is\n"
    "1. --check only reports.\n";

constexpr const char *kNames[] = {"unicode", "tsc", "tab", "tam", "lipi", "t_old"};

int Usage(const char *problem) {
  if (problem != nullptr) std::fprintf(stderr, "nalvi-convert: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

int EncodingId(std::string_view name) {
  for (int i = 0; i < 6; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

bool ReadAll(std::FILE *f, Bytes &out) {
  std::uint8_t buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    out.insert(out.end(), buffer, buffer + n);
    if (n < sizeof buffer) return std::ferror(f) == 0;
  }
}

// Prints each issue with the line and column (1-based, in bytes) of the text it refers to.
class Printer : public cv::IssueSink {
public:
  Printer(std::string name, const Bytes &text, int encoding)
      : name_(std::move(name)), text_(text), encoding_(encoding) {}
  void Report(const cv::Issue &issue) override {
    while (scanned_ < issue.offset && scanned_ < text_.size()) {
      if (text_[scanned_] == '\n') {
        ++line_;
        lineStart_ = scanned_ + 1;
      }
      ++scanned_;
    }
    const char *what = cv::ProblemText(issue.problem);
    char detail[64];
    switch (issue.problem) {
    case cv::Problem::UndefinedByte:
    case cv::Problem::InvalidUnicode:
      std::snprintf(detail, sizeof detail, "byte 0x%02X",
                    static_cast<unsigned>(text_[issue.offset]));
      break;
    default:
      std::snprintf(detail, sizeof detail, "U+%04X", static_cast<unsigned>(issue.character));
      break;
    }
    std::fprintf(stderr, "%s:%zu:%zu: %s (%s%s%s)\n", name_.c_str(), line_,
                 issue.offset - lineStart_ + 1, what, detail,
                 issue.problem == cv::Problem::NotInEncoding ? ", " : "",
                 issue.problem == cv::Problem::NotInEncoding ? kNames[encoding_] : "");
  }

private:
  std::string name_;
  const Bytes &text_;
  int encoding_;
  std::size_t scanned_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

// Converts one input; false when anything could not be converted.
bool Convert(const std::string &name, Bytes text, int from, int to, Bytes &out) {
  if (from == 0 && text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF)
    text.erase(text.begin(), text.begin() + 3);
  std::size_t issues = 0;
  Bytes unicode;
  if (from != 0) {
    unicode.resize(text.size() * cv::kMaxUtf8PerLegacyByte);
    Printer printer(name, text, from);
    const cv::Result r = cv::LegacyToUtf8(from, text, unicode, &printer);
    unicode.resize(r.written);
    issues += r.issues;
  } else {
    unicode = std::move(text);
  }
  if (to == 0) {
    out.insert(out.end(), unicode.begin(), unicode.end());
    return issues == 0;
  }
  Bytes legacy(unicode.size() * cv::kMaxLegacyPerUtf8Byte);
  // Between two 8-bit encodings the second step reports against the Unicode text; its lines
  // are those of the input, since line ends pass unchanged.
  Printer printer(from == 0 ? name : name + " (as Unicode)", unicode, to);
  const cv::Result r = cv::Utf8ToLegacy(to, unicode, legacy, &printer);
  out.insert(out.end(), legacy.begin(), legacy.begin() + static_cast<std::ptrdiff_t>(r.written));
  return issues + r.issues == 0;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  int from = -1;
  int to = -1;
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view option, int &target) {
      if (arg.substr(0, option.size()) != option) return false;
      std::string_view v;
      if (arg.size() == option.size()) {
        if (i + 1 >= argc) return true; // target stays unset: reported below
        v = argv[++i];
      } else if (arg[option.size()] == '=') {
        v = arg.substr(option.size() + 1);
      } else {
        return false;
      }
      target = EncodingId(v);
      if (target < 0) target = -2;
      return true;
    };
    if (arg == "--check") {
      check = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (value("--from", from) || value("--to", to)) {
      if (from == -2 || to == -2) return Usage("unknown encoding");
    } else if (arg == "-") {
      files.emplace_back("-");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option");
    } else {
      files.emplace_back(arg);
    }
  }
  if (from < 0 || to < 0) return Usage("--from and --to are required");
  if (from == to) return Usage("--from and --to name the same encoding");
  if (files.empty()) files.emplace_back("-");

  int status = 0;
  for (const std::string &file : files) {
    Bytes text;
    const bool stdinput = file == "-";
    std::FILE *f = stdinput ? stdin : std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "nalvi-convert: %s: cannot open: %s\n", file.c_str(),
                   std::strerror(errno));
      status = 2;
      continue;
    }
    const bool read = ReadAll(f, text);
    if (!stdinput) std::fclose(f);
    if (!read) {
      std::fprintf(stderr, "nalvi-convert: %s: read error\n", file.c_str());
      status = 2;
      continue;
    }
    Bytes out;
    if (!Convert(stdinput ? std::string("<stdin>") : file, std::move(text), from, to, out) &&
        status == 0)
      status = 1;
    if (!check && !out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
      std::fprintf(stderr, "nalvi-convert: write error\n");
      return 2;
    }
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "nalvi-convert: write error\n");
    return 2;
  }
  return status;
}
