// Command-line handling of the suite's programs: splitting a command line into parameters the
// way the C run-time of Windows programs does it, and telling switches ("-x" or "/x") from
// plain parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nalvi::ui {

// The parameters after the program name. Whitespace separates parameters; double quotes group
// text with spaces and are removed; 2n backslashes before a quote give n backslashes and the
// quote acts, 2n+1 give n backslashes and a literal quote; other backslashes are literal.
// The program name itself (the first token) is skipped: it is quoted or ends at whitespace.
std::vector<std::string> SplitParameters(std::string_view commandLine);

// The program name: the first token of the command line with its quotes removed.
std::string ProgramPath(std::string_view commandLine);

// One parameter as the application object sees it.
struct Parameter {
  std::string text; // without the lead character when it is a switch
  bool isSwitch = false;
};

// A parameter that starts with '-' or '/' is a switch; its text loses that character.
Parameter ClassifyParameter(std::string_view parameter);

} // namespace nalvi::ui
