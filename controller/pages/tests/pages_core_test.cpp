// The choice list's geometry and multiple-choice rules and the general page's value rules,
// without windows.
#include "controller/pages/choice_list_layout.h"
#include "controller/pages/general_page_model.h"
#include "controller/startup.h"
#include "controller/texts.h"

#include <gtest/gtest.h>

#include <climits>

namespace nalvi::controller::pages {
namespace {

TEST(ChoiceListLayout, FitsBelowTheAnchorOrOverflows) {
  const Box anchor{100, 200, 180, 299}; // 80 wide, 99 high
  struct Case {
    int rowHeight, count, textWidth;
    int height;
    bool vertical, horizontal;
  } cases[] = {
      {16, 6, 60, 96, false, false},          // six rows fit: the popup is as high as the rows
      {16, 4, 80, 64, false, false},          // a text as wide as the anchor fits
      {16, 38, 20, 99, true, false},          // 38 rows: the anchor's height, overflowing
      {33, 3, 20, 99, true, false},           // exactly the anchor's height counts as overflowing
      {16, 2, 81, 32, false, true},           // one pixel too wide
      {16, 0, 0, 0, false, false},            // nothing to show
      {INT_MAX, INT_MAX, 0, 99, true, false}, // no wrap-around for huge numbers
  };
  for (const Case &c : cases) {
    const ChoiceListLayout l = LayoutChoiceList(anchor, c.rowHeight, c.count, c.textWidth);
    SCOPED_TRACE(testing::Message() << c.rowHeight << "x" << c.count << " w" << c.textWidth);
    EXPECT_EQ(l.popup, (Box{100, 200, 180, 200 + c.height}));
    EXPECT_EQ(l.overflowsVertically, c.vertical);
    EXPECT_EQ(l.overflowsHorizontally, c.horizontal);
    EXPECT_EQ(l.scrollBars, c.vertical || c.horizontal);
    if (l.scrollBars) {
      // The list gives up 19 pixels each way; 16-pixel bars run along its right and bottom.
      EXPECT_EQ(l.list, (Box{0, 0, 61, c.height - 19}));
      EXPECT_EQ(l.verticalBar, (Box{61, 0, 77, c.height - 19}));
      EXPECT_EQ(l.horizontalBar, (Box{0, c.height - 19, 61, c.height - 3}));
    } else {
      EXPECT_EQ(l.list, (Box{0, 0, 80, c.height}));
    }
  }
}

TEST(ChoiceListLayout, RowHeightAndAnchor) {
  EXPECT_EQ(ChoiceRowHeight(14, 0), 16);
  EXPECT_EQ(ChoiceRowHeight(16, 2), 20);
  EXPECT_EQ(AnchorBelow({10, 20, 90, 44}, 100), (Box{10, 45, 90, 144}));
  EXPECT_EQ(AnchorBelow({10, 20, 90, 44}, 110), (Box{10, 45, 90, 154}));
}

TEST(ChoiceListItems, LongestIsTheFirstOfTheLongestByBytes) {
  EXPECT_EQ(LongestItem({}), -1);
  EXPECT_EQ(LongestItem({"A", "BB", "CC", "D"}), 1);
  // Bytes, not characters: TSCII or UTF-8 texts count by their bytes.
  EXPECT_EQ(LongestItem({"abc", "\xe0\xae\x95\xe0"}), 1);
}

TEST(ChoiceListItems, PreCheckIgnoresCaseAndJoinKeepsListOrder) {
  const std::vector<std::string> fonts{"Arial", "TSCNalvi", "Tahoma", "Verdana"};
  const std::vector<bool> checks = PreCheckedItems(fonts, {"verdana", "TSCNALVI", "Missing"});
  EXPECT_EQ(checks, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(JoinCheckedItems(fonts, checks), "TSCNalvi;Verdana");
  EXPECT_EQ(JoinCheckedItems(fonts, {true, false, false, false}), "Arial");
  EXPECT_EQ(JoinCheckedItems(fonts, {false, false, false, false}), "");
  EXPECT_EQ(JoinCheckedItems(fonts, {true, true, true, true}), "Arial;TSCNalvi;Tahoma;Verdana");
  // Only ASCII letters fold: other bytes must match exactly.
  EXPECT_EQ(PreCheckedItems({"\xc1x"}, {"\xe1X"}), (std::vector<bool>{false}));
  EXPECT_EQ(SplitJoinedItems("A;B;C"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(SplitJoinedItems("").empty());
  EXPECT_EQ(SplitJoinedItems("One"), (std::vector<std::string>{"One"}));
}

TEST(GeneralPageModel, ValuesOutOfRangeBecomeDefaultsOnlyInThePage) {
  const auto stored = [](const settings::IntSetting &s) {
    if (&s == &settings::kColor) return 7;
    if (&s == &settings::kEncoding) return -1;
    if (&s == &settings::kToggleKey) return 37;
    if (&s == &settings::kAutoStart) return 1;
    return s.defaultValue;
  };
  const GeneralValues v = ReadGeneralValues(stored);
  EXPECT_EQ(v.colour, 2);
  EXPECT_EQ(GeneralChoiceName(kListColour, v.colour, 1), "Marutham");
  EXPECT_EQ(v.encoding, 1);
  EXPECT_EQ(v.toggleKey, 37);
  EXPECT_EQ(v.autoStart, 1);
  EXPECT_EQ(v.toolTips, 1);
  EXPECT_EQ(v.keyboard, 0);
}

TEST(GeneralPageModel, ChoicesAreCheckedPerList) {
  struct Case {
    int list, index, value;
  } cases[] = {
      {kListEncoding, 5, 5},    {kListEncoding, 6, 1}, {kListEncoding, -1, 1},
      {kListKeyboard, 3, 3},    {kListKeyboard, 4, 0}, {kListToggleKey, 26, 26},
      {kListToggleKey, 38, 10}, {kListColour, 4, 4},   {kListColour, 5, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CheckedChoice(c.list, c.index), c.value) << c.list << " " << c.index;
  EXPECT_EQ(SettingOfList(kListToggleKey), &settings::kToggleKey);
  EXPECT_EQ(SettingOfList(9), nullptr);
}

TEST(GeneralPageModel, ListsInBothLanguages) {
  for (int lang : {0, 1}) {
    EXPECT_EQ(GeneralListItems(kListEncoding, lang).size(), 6u);
    EXPECT_EQ(GeneralListItems(kListKeyboard, lang).size(), 4u);
    EXPECT_EQ(GeneralListItems(kListToggleKey, lang).size(), 38u);
    EXPECT_EQ(GeneralListItems(kListColour, lang).size(), 5u);
    EXPECT_EQ(GeneralTextsFor(lang).encodings, EncodingNames(lang)) << "the suite's one spelling";
  }
  EXPECT_EQ(GeneralListItems(kListEncoding, 1),
            (std::vector<std::string>{"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"}));
  EXPECT_EQ(GeneralListItems(kListKeyboard, 1),
            (std::vector<std::string>{"Phonetic", "Tamil99", "New Typewriter", "Old Typewriter"}));
  EXPECT_EQ(ToggleKeyName(0), "A");
  EXPECT_EQ(ToggleKeyName(25), "Z");
  EXPECT_EQ(ToggleKeyName(26), "F1");
  EXPECT_EQ(ToggleKeyName(37), "F12");
  EXPECT_EQ(ToggleKeyName(40), "K");
  EXPECT_EQ(HotKeyCode(26), 0x70); // VK_F1
  EXPECT_EQ(HotKeyCode(25), 'Z');
  EXPECT_EQ(LanguageCaption(1, 1), "English");
  EXPECT_EQ(LanguageCaption(1, 0), "Tamil");
  // The Tamil UI shows TSCII words: bytes above 0x7F, none of them zero.
  for (int language : {0, 1}) {
    const std::string_view word = LanguageCaption(0, language);
    ASSERT_FALSE(word.empty());
    EXPECT_GT(static_cast<unsigned char>(word[0]), 0x7F);
  }
  EXPECT_NE(LanguageCaption(0, 0), LanguageCaption(0, 1));
  const GeneralPageTexts &tamil = GeneralTextsFor(0);
  EXPECT_FALSE(tamil.keyboardLabel2.empty());
  EXPECT_TRUE(GeneralTextsFor(1).keyboardLabel2.empty());
  EXPECT_EQ(GeneralTextsFor(1).restartTip, "Restart Nalvi to apply \nconfiguration changes.");
  // Every Tamil text has a glyph for each letter (the encoder writes '?' where it has none).
  std::vector<std::string> texts(tamil.encodings.begin(), tamil.encodings.end());
  texts.insert(texts.end(), tamil.keyboards.begin(), tamil.keyboards.end());
  texts.insert(texts.end(), tamil.themes.begin(), tamil.themes.end());
  for (const std::string *t :
       {&tamil.english, &tamil.tamil, &tamil.autoStart, &tamil.toolTips, &tamil.restart,
        &tamil.colourLabel, &tamil.encodingLabel, &tamil.keyboardLabel1, &tamil.keyboardLabel2,
        &tamil.toggleLabel1, &tamil.toggleLabel2, &tamil.encodingTip, &tamil.keyboardTip,
        &tamil.colourTip, &tamil.toggleTip, &tamil.languageTip, &tamil.autoStartTip,
        &tamil.toolTipsTip, &tamil.restartTip})
    texts.push_back(*t);
  for (const std::string &t : texts) {
    EXPECT_FALSE(t.empty());
    EXPECT_EQ(t.find('?'), std::string::npos) << t;
  }
}

TEST(GeneralPageModel, RestartAndAutoStartCommandLines) {
  EXPECT_EQ(RestartProgramPath("\"C:\\Program Files\\Nalvi\\Nalvi.exe\""),
            "C:\\Program Files\\Nalvi\\NaRestart.exe");
  // Arguments with backslashes do not move the cut.
  EXPECT_EQ(RestartProgramPath("\"C:\\N\\Nalvi.exe\" -x C:\\other\\y"), "C:\\N\\NaRestart.exe");
  EXPECT_EQ(RestartProgramPath("C:\\N\\Nalvi.exe"), "C:\\N\\NaRestart.exe");
  EXPECT_EQ(AutoStartCommand("\"C:\\N\\Nalvi.exe\" "), "\"C:\\N\\Nalvi.exe\" -min");
  EXPECT_EQ(AutoStartCommand("C:\\N\\Nalvi.exe"), "C:\\N\\Nalvi.exe -min");
  // Started by the entry itself: the switch is not doubled.
  EXPECT_EQ(AutoStartCommand("\"C:\\N\\Nalvi.exe\" -min"), "\"C:\\N\\Nalvi.exe\" -min");
}

} // namespace
} // namespace nalvi::controller::pages
