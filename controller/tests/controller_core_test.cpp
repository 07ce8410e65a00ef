/*
 * Checks the controller's window-free helpers against fixed inputs and worked values: command-line
 * switches, settings ranges, captions and hot-key codes, the program folder, theme resources and
 * colours, gradient bands, rendered faces, the notification-area search, centring and the texts of
 * both languages. Parse chains SplitParameters, ClassifyParameter and StartupSwitches::Apply, so
 * each parameter is applied to one StartupSwitches in command-line order. A change in any table or
 * fallback rule shows up as a mismatch with the expected numbers here.
 */
#include "controller/face_effects.h"
#include "controller/resource.h"
#include "controller/startup.h"
#include "controller/texts.h"
#include "controller/theme.h"
#include "controller/tray_geometry.h"
#include "controller/win_version.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nalvi::controller {
namespace {

// Each parameter is classified on its own and then applied, so a later switch acts on the state
// left by earlier ones; the quoted program path is split off as a parameter like any other and
// must set nothing.
StartupSwitches Parse(const char *commandLine) {
  StartupSwitches s;
  for (const std::string &p : ui::SplitParameters(commandLine))
    s.Apply(ui::ClassifyParameter(p));
  return s;
}

// Only the exact lowercase words min and nosp after one dash or slash count: upper or mixed case,
// a bare word, a doubled dash and a longer word such as -minimal are all ignored.
TEST(ControllerStartup, SwitchesAreCaseSensitiveAfterDashOrSlash) {
  struct Case {
    const char *line;
    bool hidden, noSplash;
  } cases[] = {
      {"Nalvi.exe", false, false},
      {"\"C:\\Suite\\Nalvi.exe\" -min", true, false},
      {"Nalvi.exe /min /nosp", true, true},
      {"Nalvi.exe -nosp", false, true},
      {"Nalvi.exe -MIN -Nosp", false, false},
      {"Nalvi.exe min nosp", false, false},
      {"Nalvi.exe --min -minimal", false, false},
  };
  for (const Case &c : cases) {
    const StartupSwitches s = Parse(c.line);
    // Streaming the command line into the failure message names the case that broke.
    EXPECT_EQ(s.startHidden, c.hidden) << c.line;
    EXPECT_EQ(s.noSplash, c.noSplash) << c.line;
  }
}

TEST(ControllerStartup, SettingsOutOfRangeGiveTheirDefaults) {
  std::map<std::string, int> stored;
  // A name missing from the map yields the setting's own default, so the empty map reads every
  // default and later maps override only the names they hold.
  auto reader = [&](const settings::IntSetting &s) {
    auto it = stored.find(std::string(s.name.narrow));
    return it == stored.end() ? s.defaultValue : it->second;
  };
  ControllerSettings fresh = ReadControllerSettings(reader);
  EXPECT_EQ(fresh.color, 2);
  EXPECT_EQ(fresh.language, 0);
  EXPECT_EQ(fresh.encoding, 1);
  EXPECT_EQ(fresh.keyboard, 0);
  EXPECT_EQ(fresh.toggleKey, 10);
  EXPECT_EQ(fresh.toolTips, 1);

  // Colour 9, encoding 7 and keyboard -1 are rejected and give their defaults 2, 1 and 0, while
  // language 1, toggle key 26 and tool tips 0 are kept as stored.
  stored = {{"Color", 9},     {"Language", 1},   {"Encoding", 7},
            {"Keyboard", -1}, {"ToggleKey", 26}, {"ToolTips", 0}};
  ControllerSettings s = ReadControllerSettings(reader);
  EXPECT_EQ(s.color, 2);
  EXPECT_EQ(s.language, 1);
  EXPECT_EQ(s.encoding, 1);
  EXPECT_EQ(s.keyboard, 0);
  EXPECT_EQ(s.toggleKey, 26);
  EXPECT_EQ(s.toolTips, 0);
  // Colour 4, encoding 5 and keyboard 3 are accepted values; toggle key 38 is rejected and falls
  // back to 10.
  stored = {{"Color", 4}, {"Encoding", 5}, {"Keyboard", 3}, {"ToggleKey", 38}};
  s = ReadControllerSettings(reader);
  EXPECT_EQ(s.color, 4);
  EXPECT_EQ(s.encoding, 5);
  EXPECT_EQ(s.keyboard, 3);
  EXPECT_EQ(s.toggleKey, 10);
}

TEST(ControllerStartup, CaptionsAndHotKeys) {
  // Indices 0 to 5 name the six encodings in order; any index outside that range, above or below,
  // gives the caption of the default index 1, TSC.
  const char *encodings[] = {"UNI", "TSC", "TAB", "TAM", "LIPI", "T_OLD"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(EncodingCaption(i), encodings[i]);
  EXPECT_EQ(EncodingCaption(7), "TSC");
  EXPECT_EQ(EncodingCaption(-1), "TSC");

  // Indices 0 to 25 give ALT with a letter whose key code is the letter itself, 26 to 37 give
  // ALT+F1 to ALT+F12 with codes 0x70 to 0x7B; out-of-range indices such as 40 or -3 fall back to
  // index 10, ALT+K.
  struct Case {
    int index;
    const char *caption;
    int vk;
  } cases[] = {{0, "ALT+A", 'A'},     {10, "ALT+K", 'K'}, {25, "ALT+Z", 'Z'}, {26, "ALT+F1", 0x70},
               {37, "ALT+F12", 0x7B}, {40, "ALT+K", 'K'}, {-3, "ALT+K", 'K'}};
  for (const Case &c : cases) {
    EXPECT_EQ(ToggleKeyCaption(c.index), c.caption) << c.index;
    EXPECT_EQ(HotKeyCode(c.index), c.vk) << c.index;
  }
}

TEST(ControllerStartup, ProgramFolderIsCutFromTheProgramPath) {
  // The folder is the program path, with its quotes removed, up to its last backslash; spaces
  // inside a quoted path stay part of the folder.
  EXPECT_EQ(ProgramFolder("\"C:\\Suite\\Nalvi.exe\" -min"), "C:\\Suite");
  EXPECT_EQ(ProgramFolder("C:\\Suite\\Nalvi.exe"), "C:\\Suite");
  EXPECT_EQ(ProgramFolder("\"C:\\Program Files\\Nalvi 4\\Nalvi.exe\""),
            "C:\\Program Files\\Nalvi 4");
  // A backslash in an argument does not move the cut.
  EXPECT_EQ(ProgramFolder("\"C:\\Suite\\Nalvi.exe\" -min D:\\other\\x"), "C:\\Suite");
  // An unquoted path with no backslash leaves nothing to cut at, so the folder is empty.
  EXPECT_EQ(ProgramFolder("Nalvi.exe -min"), "");
}

TEST(ControllerStartup, ThemeDependentResources) {
  // Colours 2 and 4 take the light title bitmap and colour 0 the default one; for the logo colour
  // 4 is light and 3 is not.
  EXPECT_EQ(TitleBitmapId(2), IDB_TITLE_LIGHT);
  EXPECT_EQ(TitleBitmapId(4), IDB_TITLE_LIGHT);
  EXPECT_EQ(TitleBitmapId(0), IDB_TITLE);
  EXPECT_EQ(LogoBitmapId(4), IDB_LOGO_LIGHT);
  EXPECT_EQ(LogoBitmapId(3), IDB_LOGO);
  // Code 104 selects tray icons 186 and 187, while 105 and 0 select a different pair, with 173 for
  // Tamil and 174 for English.
  EXPECT_EQ(TrayIconIdsFor(104).tamil, 186);
  EXPECT_EQ(TrayIconIdsFor(104).english, 187);
  EXPECT_EQ(TrayIconIdsFor(105).tamil, 173);
  EXPECT_EQ(TrayIconIdsFor(0).english, 174);
  // Face index 0 is the suite's own font, 1 a common system face.
  EXPECT_EQ(UiFaceName(0), "TSCNalvi");
  EXPECT_EQ(UiFaceName(1), "Verdana");
}

TEST(ControllerStartup, WindowsVersionCodes) {
  // The pairs mark the boundaries of WinVerCode: (1,4,0) gives 102 but a third argument of 10 or
  // 90 gives 103; (2,4,0) and (2,5,0) give 105 while (2,5,1) and (2,10,0) give 104; a first
  // argument of 3 gives 0.
  EXPECT_EQ(WinVerCode(0, 1, 30), 101);
  EXPECT_EQ(WinVerCode(1, 4, 0), 102);
  EXPECT_EQ(WinVerCode(1, 4, 10), 103);
  EXPECT_EQ(WinVerCode(1, 4, 90), 103);
  EXPECT_EQ(WinVerCode(2, 4, 0), 105);
  EXPECT_EQ(WinVerCode(2, 5, 0), 105);
  EXPECT_EQ(WinVerCode(2, 5, 1), 104);
  EXPECT_EQ(WinVerCode(2, 10, 0), 104);
  EXPECT_EQ(WinVerCode(3, 10, 0), 0);
}

TEST(ControllerThemes, TableAndFallback) {
  // Any index outside the table, above or below, falls back to theme 2; Shade(n) reads one of the
  // theme's colours, and themes 2 and 4 share the same text colour.
  EXPECT_STREQ(ThemeFor(2).name, "Marutham");
  EXPECT_STREQ(ThemeFor(9).name, "Marutham");
  EXPECT_STREQ(ThemeFor(-1).name, "Marutham");
  EXPECT_STREQ(ThemeFor(0).name, "Kurinji");
  EXPECT_EQ(ThemeFor(0).Shade(1), (Rgb{191, 50, 255}));
  EXPECT_EQ(ThemeFor(1).Shade(6), (Rgb{202, 229, 161}));
  EXPECT_EQ(ThemeFor(2).text, (Rgb{0, 165, 228}));
  EXPECT_EQ(ThemeFor(2).Shade(6), (Rgb{255, 227, 0}));
  EXPECT_EQ(ThemeFor(3).Shade(3), (Rgb{170, 170, 255}));
  EXPECT_EQ(ThemeFor(4).Shade(2), (Rgb{255, 150, 140}));
  EXPECT_EQ(ThemeFor(4).text, (Rgb{0, 165, 228}));
}

TEST(ControllerThemes, GradientBandsCoverTheExtentExactly) {
  // extent < 256: one-pixel bands; band k takes start + d * k / extent.
  auto bands = GradientBands(100, {0, 0, 0}, {200, 100, 50});
  ASSERT_EQ(bands.size(), 100u);
  // Vector index i uses k = i + 1: bands[0] is 200 * 1 / 100 = 2, bands[49] is 200 * 50 / 100 =
  // 100, and bands[99] lands exactly on the end colour.
  EXPECT_EQ(bands[0].colour, (Rgb{2, 1, 0}));
  EXPECT_EQ(bands[49].colour, (Rgb{100, 50, 25}));
  EXPECT_EQ(bands[99].colour, (Rgb{200, 100, 50}));
  // Falling channels use the same rule with a negative difference.
  bands = GradientBands(256, {255, 0, 0}, {0, 0, 0});
  // At extent 256 the bands are two pixels wide, 128 in all; band 0's red is 255 - 510 / 256 = 255
  // - 1 = 254 with integer division.
  ASSERT_EQ(bands.size(), 128u);
  EXPECT_EQ(bands[0].size, 2);
  EXPECT_EQ(bands[0].colour.r, 255 - 255 * 2 / 256);
  EXPECT_EQ(bands.back().colour.r, 0);
  // Odd extents and extents far above 256 check that the bands tile 0 to extent with no gap, no
  // overlap and no empty band.
  for (int extent : {1, 127, 128, 301, 1279, 2000}) {
    bands = GradientBands(extent, {255, 0, 128}, {0, 255, 128});
    int covered = 0;
    for (const GradientBand &b : bands) {
      EXPECT_EQ(b.offset, covered);
      EXPECT_GT(b.size, 0);
      covered += b.size;
    }
    EXPECT_EQ(covered, extent);
    // The last band's rule would reach past the end colour here; it stops at the end colour.
    EXPECT_EQ(bands.back().colour, (Rgb{0, 255, 128})) << extent;
  }
  // Zero extent yields no bands at all, not one empty band.
  EXPECT_TRUE(GradientBands(0, {}, {}).empty());
}

TEST(ControllerThemes, FacesOfEveryKind) {
  // Every kind from -1 to 9, including ones outside any table, must give width * height pixels (30
  // * 20 = 600), the same pixels on a second call, and different pixels for hover and pressed.
  for (int kind = -1; kind <= 9; ++kind) {
    FaceEffect e{kind, 0, 40, 40, {255, 162, 26}};
    auto normal = RenderFace(e, 30, 20, FaceVariant::kNormal);
    auto hover = RenderFace(e, 30, 20, FaceVariant::kHover);
    auto pressed = RenderFace(e, 30, 20, FaceVariant::kPressed);
    ASSERT_EQ(normal.size(), 600u);
    EXPECT_EQ(normal, RenderFace(e, 30, 20, FaceVariant::kNormal)) << "deterministic " << kind;
    EXPECT_NE(normal, hover) << kind;
    EXPECT_NE(normal, pressed) << kind;
  }
  // Colouring 0 leaves a grey face; 100 takes the base colour in flat parts.
  FaceEffect grey{1, 0, 0, 0, {255, 0, 0}};
  auto g = RenderFace(grey, 4, 4, FaceVariant::kNormal);
  // Index 5 is row 1, column 1 of a 4-wide face, an inner pixel away from the edges.
  EXPECT_EQ(g[5], (Rgb{236, 236, 236}));
  FaceEffect red{1, 0, 0, 100, {255, 0, 0}};
  EXPECT_EQ(RenderFace(red, 4, 4, FaceVariant::kNormal)[5], (Rgb{255, 0, 0}));
  // Vertical shading: lighter at the top than at the bottom.
  FaceEffect v{1, 0, 40, 40, {100, 100, 100}};
  auto shaded = RenderFace(v, 10, 10, FaceVariant::kNormal);
  // Index 0 is the top-left pixel and 99 the bottom-right of the 10 by 10 face.
  EXPECT_GT(shaded[0].r, shaded[99].r);
  // Zero width gives an empty buffer, while a 1 by 1 face still gives its single pixel.
  EXPECT_TRUE(RenderFace(v, 0, 10, FaceVariant::kNormal).empty());
  EXPECT_EQ(RenderFace(v, 1, 1, FaceVariant::kNormal).size(), 1u);
}

TEST(ControllerTray, NotificationAreaSearch) {
  const Rect work{0, 0, 1280, 994};
  const Rect bar{0, 994, 1280, 1024};
  // Horizontal taskbar: the notify area without the clock on its right.
  std::vector<TaskbarChild> children = {{"Start", {0, 994, 50, 1024}},
                                        {"TrayNotifyWnd", {1100, 996, 1278, 1022}},
                                        {"TrayClockWClass", {1220, 996, 1278, 1022}},
                                        {"TrayNotifyWnd", {1, 1, 2, 2}}};
  // The stray TrayNotifyWnd at (1,1) is not the one picked, and the clock's span from its left
  // edge 1220 onward is cut off the notify area's right side.
  EXPECT_EQ(NotificationAreaRect(bar, children, std::nullopt, work), (Rect{1100, 996, 1220, 1022}));
  // Vertical taskbar: the clock sits on top, the area starts below it.
  const Rect vbar{1200, 0, 1280, 1024};
  children = {{"TrayNotifyWnd", {1202, 900, 1278, 1020}},
              {"TrayClockWClass", {1202, 900, 1278, 930}}};
  EXPECT_EQ(NotificationAreaRect(vbar, children, std::nullopt, work),
            (Rect{1202, 930, 1278, 1020}));
  // No children: the taskbar's own rectangle.
  EXPECT_EQ(NotificationAreaRect(bar, {}, std::nullopt, work), bar);
  // The shell's answer only.
  EXPECT_EQ(NotificationAreaRect(std::nullopt, {}, TaskbarInfo{TaskbarEdge::kBottom, bar}, work),
            (Rect{1180, 994, 1264, 1024}));
  // With only the shell's answer an 84-pixel box spans the bar's thickness 16 pixels short of its
  // far end: x 1180 to 1264 on a bottom bar, y 924 to 1008 on a left bar; with nothing at all a
  // 150 by 30 box sits in the work area's bottom-right corner.
  EXPECT_EQ(NotificationAreaRect(std::nullopt, {},
                                 TaskbarInfo{TaskbarEdge::kLeft, {0, 0, 60, 1024}}, work),
            (Rect{0, 924, 60, 1008}));
  // Nothing at all: the work area's corner.
  EXPECT_EQ(NotificationAreaRect(std::nullopt, {}, std::nullopt, work),
            (Rect{1130, 964, 1280, 994}));
}

TEST(ControllerTray, CentringInTheWorkArea) {
  // The origin is left + (width - w) / 2 and top + (height - h) / 2 with integer division: (1280 -
  // 612) / 2 = 334, (994 - 398) / 2 = 298; one pixel less gives 667 / 2 = 333 and 595 / 2 = 297.
  EXPECT_EQ(CentredOrigin({0, 0, 1280, 994}, 612, 398), (Point{334, 298}));
  EXPECT_EQ(CentredOrigin({0, 0, 1279, 993}, 612, 398), (Point{333, 297}));
  // A taskbar at the top moves the work area down; the window stays in its middle.
  EXPECT_EQ(CentredOrigin({0, 30, 1280, 1024}, 612, 398), (Point{334, 328}));
  // A window larger than the work area starts left of and above it, as centring demands.
  EXPECT_EQ(CentredOrigin({0, 0, 600, 400}, 700, 500), (Point{-50, -50}));
}

TEST(ControllerTexts, BalloonAndCaptionsInBothLanguages) {
  // Index 1 is English; any other index maps to the Tamil set, which TextsFor(0) and TextsFor(5)
  // share by address.
  const ControllerTexts &en = TextsFor(1);
  EXPECT_EQ(BalloonText(en, "TSC", "ALT+K"),
            "Nalvi Tamil Software\n------------------------------------\nEncoding :  TSC\n"
            "Toggle Key :  ALT+K");
  EXPECT_EQ(en.buttons[1].id, IDC_TAMIL);
  EXPECT_EQ(en.buttons[1].caption, "Tamil");
  EXPECT_EQ(en.buttons[1].tip, "Switch between Tamil and English \ninput methods.");
  EXPECT_EQ(en.pageTitles[4], "Nalvi Mallinor");
  const ControllerTexts &ta = TextsFor(0);
  EXPECT_EQ(&TextsFor(5), &ta);
  const std::string balloon = BalloonText(ta, "TSC", "ALT+K");
  // The Tamil balloon keeps the 36-dash rule and the value layout; its Tamil labels are not
  // compared byte for byte.
  EXPECT_NE(balloon.find(std::string(36, '-')), std::string::npos);
  EXPECT_NE(balloon.find(" :  TSC\n"), std::string::npos);
  for (std::size_t i = 0; i < ta.buttons.size(); ++i) {
    // Both languages list the same buttons in the same order, matched by id.
    EXPECT_EQ(ta.buttons[i].id, en.buttons[i].id);
    EXPECT_FALSE(ta.buttons[i].tip.empty());
    // Tamil texts are TSCII: no '?' for an unknown letter, and bytes above 0x7F.
    EXPECT_EQ(ta.buttons[i].tip.find('?'), std::string::npos) << i;
    EXPECT_TRUE(std::any_of(ta.buttons[i].tip.begin(), ta.buttons[i].tip.end(),
                            [](char c) { return static_cast<unsigned char>(c) > 0x7F; }));
    // Captions that start on a new line in English do so in Tamil too.
    EXPECT_EQ(ta.buttons[i].caption.rfind('\n', 0) == 0, en.buttons[i].caption.rfind('\n', 0) == 0);
  }
}

} // namespace
} // namespace nalvi::controller
