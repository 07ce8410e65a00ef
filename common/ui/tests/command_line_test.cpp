/*
 * Checks the command-line helpers against sample lines: splitting the parameters after the program
 * name, the program path without its quotes, and how a parameter is classified as a switch.
 */
#include "common/ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalvi::ui {
namespace {

// One command line and the parameters expected after its program name.
struct SplitCase {
  const char *line;
  std::vector<std::string> params;
};

TEST(CommandLine, SplitsParametersAfterTheProgramName) {
  // Cases cover a quoted program path with and without a following space, runs of blanks and tabs,
  // quotes inside a word, backslashes before a quote (two become one, one escapes it), an empty
  // quoted parameter and doubled quotes.
  const SplitCase cases[] = {
      {"Nalvi.exe", {}},
      {"\"C:\\Program Files\\Suite\\Nalvi.exe\" -min", {"-min"}},
      {"\"C:\\Suite\\Nalvi.exe\"-min /nosp", {"-min", "/nosp"}},
      {"C:\\Suite\\Nalvi.exe   -min\t/nosp  ", {"-min", "/nosp"}},
      {"a.exe \"two words\" x\"y z\"w", {"two words", "xy zw"}},
      {"a.exe a\\\\\"b c\" d\\e", {"a\\b c", "d\\e"}},
      {"a.exe a\\\"b", {"a\"b"}},
      {"a.exe \"\"", {""}},
      {"a.exe \"say \"\"hi\"\"\"", {"say \"hi\""}},
  };
  for (const SplitCase &c : cases)
    EXPECT_EQ(SplitParameters(c.line), c.params) << c.line;
}

TEST(CommandLine, ProgramPathLosesItsQuotes) {
  EXPECT_EQ(ProgramPath("\"C:\\Suite dir\\Nalvi.exe\" -min"), "C:\\Suite dir\\Nalvi.exe");
  EXPECT_EQ(ProgramPath("  C:\\Suite\\Nalvi.exe -min"), "C:\\Suite\\Nalvi.exe");
  EXPECT_EQ(ProgramPath(""), "");
}

// One leading dash or slash marks a switch and is dropped from its text; a lone dash is an empty
// switch, and an empty parameter is not a switch.
TEST(CommandLine, SwitchesStartWithDashOrSlash) {
  EXPECT_EQ(ClassifyParameter("-min").text, "min");
  EXPECT_TRUE(ClassifyParameter("-min").isSwitch);
  EXPECT_EQ(ClassifyParameter("/nosp").text, "nosp");
  EXPECT_TRUE(ClassifyParameter("/nosp").isSwitch);
  EXPECT_FALSE(ClassifyParameter("min").isSwitch);
  EXPECT_EQ(ClassifyParameter("min").text, "min");
  EXPECT_TRUE(ClassifyParameter("-").isSwitch);
  EXPECT_EQ(ClassifyParameter("-").text, "");
  EXPECT_FALSE(ClassifyParameter("").isSwitch);
}

} // namespace
} // namespace nalvi::ui
