/*
 * Finds the program name and the parameters in a command line. ProgramNameEnd reads the first
 * token and gives back where it ends. ProgramPath uses that token as it is. SplitParameters starts
 * scanning right after it and applies the quote and backslash rules to each parameter in turn.
 * ClassifyParameter then works on one parameter from that list. No state is kept between calls.
 */
#include "common/ui/command_line.h"

#include <cstddef>

namespace nalvi::ui {
namespace {

// Only space, tab, newline and carriage return count as separators; any other character is part of
// a token.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the program name: a name that starts with a quote runs to the next quote and ends
// there; any other name ends at the first whitespace. `name` receives it without quotes.
std::size_t ProgramNameEnd(std::string_view line, std::string &name) {
  std::size_t i = 0;
  while (i < line.size() && IsSpace(line[i]))
    ++i;
  // If the opening quote never closes, the name runs to the end of the line and no parameters
  // follow.
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    name.assign(line.substr(i + 1, end - i - 1));
    // The scan resumes right after the closing quote, even with no whitespace. So `"a b"c d` gives
    // the name `a b` and the parameters `c` and `d`.
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  const std::size_t start = i;
  while (i < line.size() && !IsSpace(line[i]))
    ++i;
  name.assign(line.substr(start, i - start));
  return i;
}

} // namespace

std::string ProgramPath(std::string_view commandLine) {
  std::string name;
  ProgramNameEnd(commandLine, name);
  return name;
}

std::vector<std::string> SplitParameters(std::string_view commandLine) {
  std::string name;
  std::size_t i = ProgramNameEnd(commandLine, name);
  std::vector<std::string> out;
  while (true) {
    while (i < commandLine.size() && IsSpace(commandLine[i]))
      ++i;
    if (i >= commandLine.size()) break;
    std::string param;
    bool quoted = false;
    while (i < commandLine.size() && (quoted || !IsSpace(commandLine[i]))) {
      const char c = commandLine[i];
      // A run of backslashes is counted first, and the character after it decides how the run
      // reads.
      if (c == '\\') {
        std::size_t slashes = 0;
        while (i < commandLine.size() && commandLine[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < commandLine.size() && commandLine[i] == '"') {
          // With an even count the quote is not consumed. For example, four backslashes then a
          // quote give two backslashes, and the loop then handles the quote as a quote toggle.
          param.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            param += '"';
            ++i;
          }
        } else {
          param.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        // A doubled quote inside quotes stands for one literal quote.
        if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
          param += '"';
          i += 2;
          continue;
        }
        // A lone quote only switches quoting on or off and is never copied, so `a" "b` becomes the
        // single parameter `a b`.
        quoted = !quoted;
        ++i;
        continue;
      }
      param += c;
      ++i;
    }
    // A parameter made only of quotes, such as `""`, is kept as an empty string rather than
    // dropped.
    out.push_back(std::move(param));
  }
  return out;
}

Parameter ClassifyParameter(std::string_view parameter) {
  // A lone `-` or `/` is a switch with empty text; an empty parameter is never a switch.
  if (!parameter.empty() && (parameter.front() == '-' || parameter.front() == '/'))
    return {std::string(parameter.substr(1)), true};
  return {std::string(parameter), false};
}

} // namespace nalvi::ui
