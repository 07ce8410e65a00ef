// The rules of the word-processor page, the e-mail account page and the portable-edition
// installer, without windows.
#include "controller/pages/account_core.h"
#include "controller/pages/account_texts.h"
#include "controller/startup.h"
#include "controller/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nalvi::controller {
namespace {

using Names = std::vector<std::string>;

// Builds count names from "<prefix>0" to "<prefix><count-1>"; with the default prefix, 150 gives
// "Font0" to "Font149".
Names Numbered(std::size_t count, const std::string &prefix = "Font") {
  Names names;
  for (std::size_t i = 0; i < count; ++i)
    names.push_back(prefix + std::to_string(i));
  return names;
}

TEST(FontList, SplitSkipsEmptyPiecesAndKeepsAtMostOneHundredNames) {
  struct Case {
    std::string joined;
    Names names;
  };
  // Each joined string with the names it must split into: empty pieces from leading, trailing or
  // doubled separators are dropped, so ";" alone gives no names.
  const Case cases[] = {
      {"", {}},
      {"TSCNalvi", {"TSCNalvi"}},
      {"TSCNalvi;Arial Unicode MS;Latha", {"TSCNalvi", "Arial Unicode MS", "Latha"}},
      {";A;;B;", {"A", "B"}},
      {";", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SplitFontList(c.joined), c.names) << c.joined;

  // 150 names joined with ';' and no leading separator; only the first kMaxFontListNames come
  // back, from "Font0" to "Font99".
  std::string many;
  for (const std::string &n : Numbered(150))
    many.append(many.empty() ? "" : ";").append(n);
  const Names first = SplitFontList(many);
  ASSERT_EQ(first.size(), kMaxFontListNames);
  EXPECT_EQ(first.front(), "Font0");
  EXPECT_EQ(first.back(), "Font99");
}

TEST(FontList, JoinKeepsWholeNamesWithinTheNameAndStringLimits) {
  EXPECT_EQ(JoinFontList({}), "");
  EXPECT_EQ(JoinFontList({"A", "B", "C"}), "A;B;C");
  // Names that could not be split back are left out.
  EXPECT_EQ(JoinFontList({"", "A", "B;C", "D"}), "A;D");

  // 101 one-letter names fit the string limit: the name limit alone keeps the first 100.
  Names letters(101, "x");
  const std::string hundred = JoinFontList(letters);
  EXPECT_EQ(hundred.size(), 199u); // 100 names, 99 separators
  EXPECT_EQ(SplitFontList(hundred).size(), 100u);

  // Long names: as many whole names as fit in 254 characters, never a cut name.
  const Names longNames = Numbered(40, "A Rather Long Face Name "); // 25 or 26 bytes each
  // Each name is 24 characters plus a one- or two-digit number, so the join can fall short of the
  // limit by at most one name and its separator (26 + 1 bytes).
  const std::string joined = JoinFontList(longNames);
  EXPECT_LE(joined.size(), 254u);
  EXPECT_GT(joined.size(), 254u - 27);
  const Names back = SplitFontList(joined);
  ASSERT_FALSE(back.empty());
  // The names that came back must be a prefix of the input, in order, so the join cut between
  // names and never inside one.
  EXPECT_EQ(back,
            Names(longNames.begin(), longNames.begin() + static_cast<std::ptrdiff_t>(back.size())));

  // What the "Add" list hands back is stored within the same limits.
  EXPECT_EQ(StoredFontList("Latha;TSCNalvi;Vijaya"), "Latha;TSCNalvi;Vijaya");
  EXPECT_EQ(StoredFontList(""), "");
  std::string picked;
  // 130 one-letter picks joined with ';': StoredFontList applies the same 100-name limit as
  // JoinFontList.
  for (int i = 0; i < 130; ++i)
    picked.append(i == 0 ? "" : ";").append("y");
  EXPECT_EQ(SplitFontList(StoredFontList(picked)).size(), 100u);
}

TEST(FontList, PreCheckIgnoresCaseAndResultFollowsTheInstalledOrder) {
  const Names installed{"Arial", "Latha", "TABNalvi2", "TSCNalvi", "Verdana"};
  // Checked in another order and spelled in other cases; one name is not installed.
  const Names chosen{"verdana", "Missing Font", "tscnalvi", "ARIAL"};
  // One flag per installed name, true where some chosen name matches it ignoring case; the chosen
  // name with no installed match adds no flag.
  const std::vector<bool> flags = ChosenInInstalledOrder(installed, chosen);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, false, true, true}));
  // The stored list is built from the flags, so it reads in installed order whatever order the
  // names were picked in; all flags off give an empty string.
  const std::string stored = FontListFromChecks(installed, flags);
  EXPECT_EQ(stored, "Arial;TSCNalvi;Verdana");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 2);
  EXPECT_EQ(FontListFromChecks(installed, std::vector<bool>(5, false)), "");

  // Equality ignores ASCII letter case but not extra characters.
  EXPECT_TRUE(SameFontName("TSCNalvi", "tscNALVI"));
  EXPECT_FALSE(SameFontName("TSCNalvi", "TSCNalvi2"));
  // Bytes above 0x7F (double-byte or accented names) are not folded.
  EXPECT_FALSE(SameFontName("\xC0", "\xE0"));
}

TEST(WordProcessorRules, EncodingRowsRulerUnitsAndFallbacks) {
  struct Row {
    int index;
    const char *list;
    const char *defaultName;
    const char *suiteFont;
  };
  // Each encoding index with the value names it reads and the suite font used as both defaults;
  // indexes 6 and -1 fall back to the first row, and encodings 4 and 5 have no suite font.
  const Row rows[] = {
      {0, "UNIList", "UNIDefault", "UNINalvi"},  {1, "TSCList", "TSCDefault", "TSCNalvi"},
      {2, "TABList", "TABDefault", "TABNalvi2"}, {3, "TAMList", "TAMDefault", "TAMNalvi2"},
      {4, "LIPIList", "LIPIDefault", ""},        {5, "TOLDList", "TOLDDefault", ""},
      {6, "UNIList", "UNIDefault", "UNINalvi"},  {-1, "UNIList", "UNIDefault", "UNINalvi"},
  };
  for (const Row &r : rows) {
    const settings::EncodingFontSettings &f = WordProcessorFonts(r.index);
    EXPECT_EQ(f.fontList.name.Get<char>(), r.list) << r.index;
    EXPECT_EQ(f.defaultFont.name.Get<char>(), r.defaultName) << r.index;
    EXPECT_EQ(f.defaultFont.defaultValue.Get<char>(), r.suiteFont) << r.index;
    EXPECT_EQ(f.fontList.defaultValue.Get<char>(), r.suiteFont) << r.index;
  }
  // Index 7 is out of range and maps to encoding 0, while 5 is kept as it is.
  EXPECT_EQ(WordProcessorEncoding(7), 0);
  EXPECT_EQ(WordProcessorEncoding(5), 5);

  // A choice of 0 keeps unit 0; every other choice, including 2 and -1, becomes 1.
  EXPECT_EQ(RulerUnitOfChoice(0), 0);
  EXPECT_EQ(RulerUnitOfChoice(1), 1);
  EXPECT_EQ(RulerUnitOfChoice(2), 1);
  EXPECT_EQ(RulerUnitOfChoice(-1), 1);
  // A stored unit shows as 0 only when it is 0; 7 and -3 show as 1.
  EXPECT_EQ(ShownRulerUnit(0), 0);
  EXPECT_EQ(ShownRulerUnit(1), 1);
  EXPECT_EQ(ShownRulerUnit(7), 1);
  EXPECT_EQ(ShownRulerUnit(-3), 1);
  // The English name at index 1 matches unit 1.
  EXPECT_EQ(WordProcessorTextsFor(kLanguageEnglish).rulerUnits[1], "Centimeter");
}

TEST(MailAccountRules, AuthenticationChoiceAndCredentials) {
  // Indexes 0 to 4 name the five methods; any other index, above or below, gives "NONE".
  EXPECT_EQ(AuthMethodText(0), "NONE");
  EXPECT_EQ(AuthMethodText(1), "AUTH LOGIN");
  EXPECT_EQ(AuthMethodText(2), "LOGIN PLAIN");
  EXPECT_EQ(AuthMethodText(3), "CRAM MD5");
  EXPECT_EQ(AuthMethodText(4), "NTLM");
  EXPECT_EQ(AuthMethodText(5), "NONE");
  EXPECT_EQ(AuthMethodText(-1), "NONE");

  // Only "NONE", in any letter case, turns the credentials off: an unknown method or a trailing
  // blank keeps them on.
  EXPECT_FALSE(AuthUsesCredentials("NONE"));
  EXPECT_FALSE(AuthUsesCredentials("None"));
  EXPECT_TRUE(AuthUsesCredentials("CRAM MD5"));
  // A stored text that is none of the methods keeps the credentials in use.
  EXPECT_TRUE(AuthUsesCredentials("XOAUTH2"));
  EXPECT_TRUE(AuthUsesCredentials("NONE "));

  // SSL on selects port 465 and off selects 25, both as text.
  EXPECT_EQ(PortForSsl(1), "465");
  EXPECT_EQ(PortForSsl(0), "25");
}

TEST(MailAccountRules, GmailPresetThenSaveWritesEveryValueInOrder) {
  // A default account starts with "NONE"; the preset then replaces server, port, SSL and method
  // but leaves the user name as typed.
  MailAccount account;
  EXPECT_EQ(account.auth, "NONE");
  account.name = "Valli";
  account.email = "valli@example.org";
  account.replyTo = "";
  account.smtp = "mail.example.org";
  account.port = "2525";
  account.userName = "valli";
  account.password = "secret";
  ApplyGmailPreset(account);
  EXPECT_EQ(account.smtp, "smtp.gmail.com");
  EXPECT_EQ(account.port, "465");
  EXPECT_EQ(account.ssl, 1);
  EXPECT_EQ(account.auth, "AUTH LOGIN");
  EXPECT_EQ(account.userName, "valli");

  // The save plan lists eight writes in a fixed order; only the SSL entry at index 4 is an
  // integer, the rest carry text, and the password is not among them.
  const std::vector<MailValueWrite> writes = MailSaveWrites(account);
  const char *order[] = {"SMTP", "Port", "Auth", "UName", "SSL", "Name", "Email", "ReplyTo"};
  ASSERT_EQ(writes.size(), std::size(order));
  for (std::size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].name.Get<char>(), order[i]);
    EXPECT_EQ(writes[i].isInteger, i == 4) << order[i];
  }
  EXPECT_EQ(writes[0].text, "smtp.gmail.com");
  EXPECT_EQ(writes[1].text, "465");
  EXPECT_EQ(writes[2].text, "AUTH LOGIN");
  EXPECT_EQ(writes[3].text, "valli");
  EXPECT_EQ(writes[4].number, 1);
  EXPECT_EQ(writes[5].text, "Valli");
  EXPECT_EQ(writes[6].text, "valli@example.org");
  EXPECT_EQ(writes[7].text, "");
}

TEST(InstallerRules, FolderPathLineAndSource) {
  // An empty choice gives an empty install folder; otherwise a fixed subfolder name is joined on
  // with one more backslash.
  EXPECT_EQ(InstallFolderFor(""), "");
  EXPECT_EQ(InstallFolderFor("C:\\Portable"), "C:\\Portable\\Mallinor");
  // A drive root keeps its backslash: the folder has a doubled one, the confirmation a single.
  EXPECT_EQ(InstallFolderFor("E:\\"), "E:\\\\Mallinor");
  // PathLineText collapses each run of backslashes to one, except the two that begin a network
  // path.
  EXPECT_EQ(PathLineText("E:\\\\Mallinor"), "E:\\Mallinor");
  EXPECT_EQ(PathLineText("C:\\Portable\\Mallinor"), "C:\\Portable\\Mallinor");
  EXPECT_EQ(PathLineText("C:\\a\\\\\\\\b"), "C:\\a\\b");
  // A network path keeps the two backslashes that begin it.
  EXPECT_EQ(PathLineText("\\\\server\\share\\\\Mallinor"), "\\\\server\\share\\Mallinor");
}

TEST(InstallerRules, CopyPlanAndStatusLine) {
  // The install folder and its fonts subfolder, in the order they are created: the parent must
  // exist before the child can be made.
  const std::array<std::string, 2> folders = InstallFolders("E:\\\\Mallinor");
  EXPECT_EQ(folders[0], "E:\\\\Mallinor");
  EXPECT_EQ(folders[1], "E:\\\\Mallinor\\fonts");

  // Six copies: the program and the engine library go into the install folder itself, the four
  // font files into its fonts subfolder, and some destination names differ in letter case from
  // their sources.
  const std::array<FileCopy, 6> copies = InstallCopies("C:\\Nalvi", "E:\\Mallinor");
  const char *expected[6][2] = {
      {"C:\\Nalvi\\Mallinor.exe", "E:\\Mallinor\\Mallinor.exe"},
      {"C:\\Nalvi\\NEngine40.dll", "E:\\Mallinor\\NEngine40.dll"},
      {"C:\\Nalvi\\TSCNalvi.ttf", "E:\\Mallinor\\fonts\\TSCNalvi.ttf"},
      {"C:\\Nalvi\\TABNLVV2.ttf", "E:\\Mallinor\\fonts\\TABNLVV2.ttf"},
      {"C:\\Nalvi\\TAMNlvV2.ttf", "E:\\Mallinor\\fonts\\TAMNlvV2.ttf"},
      {"C:\\Nalvi\\UniNalvi.ttf", "E:\\Mallinor\\fonts\\UniNalvi.ttf"},
  };
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(copies[i].source, expected[i][0]);
    EXPECT_EQ(copies[i].destination, expected[i][1]);
  }

  // Failure and success differ in both text and colour; the Tamil success text differs from the
  // English one but keeps its colour.
  const InstallStatus failed = InstallStatusFor(true, kLanguageEnglish);
  EXPECT_EQ(failed.text, "Nalvi Mallinor installation failed!");
  EXPECT_EQ(failed.colour, (Rgb{205, 88, 6}));
  const InstallStatus done = InstallStatusFor(false, kLanguageEnglish);
  EXPECT_EQ(done.text, "Nalvi Mallinor installation is done.");
  EXPECT_EQ(done.colour, (Rgb{79, 138, 16}));
  const InstallStatus tamil = InstallStatusFor(false, kLanguageTamil);
  EXPECT_NE(tamil.text, done.text);
  EXPECT_EQ(tamil.colour, done.colour);
}

// Every Tamil text is TSCII with a glyph for every letter (the encoder writes '?' for a
// character it has none for), and differs from the English one unless it is a name.
// The word-processor page spells the encodings as the general page does.
TEST(AccountPageTexts, EncodingNamesAreTheSuitesOneSpelling) {
  for (int language : {kLanguageTamil, kLanguageEnglish})
    EXPECT_EQ(WordProcessorTextsFor(language).encodings, EncodingNames(language)) << language;
  EXPECT_EQ(EncodingNames(kLanguageEnglish)[0], "UNICODE");
  EXPECT_EQ(EncodingNames(kLanguageTamil)[1], Tscii(u"டிஸ்கி"));
}

TEST(AccountPageTexts, TamilTextsAreCompleteTscii) {
  // Each Tamil text paired with its English one, gathered through pointers to members, so the
  // three text tables are checked by one loop.
  std::vector<std::pair<std::string, std::string>> pairs; // Tamil, English
  const WordProcessorTexts &tw = WordProcessorTextsFor(kLanguageTamil);
  const WordProcessorTexts &ew = WordProcessorTextsFor(kLanguageEnglish);
  for (std::size_t i = 0; i < 6; ++i)
    pairs.emplace_back(tw.encodings[i], ew.encodings[i]);
  for (std::size_t i = 0; i < 2; ++i)
    pairs.emplace_back(tw.rulerUnits[i], ew.rulerUnits[i]);
  for (auto member :
       {&WordProcessorTexts::fontType, &WordProcessorTexts::fontList,
        &WordProcessorTexts::defaultFont, &WordProcessorTexts::rulerUnitsLabel,
        &WordProcessorTexts::add, &WordProcessorTexts::rulerTip, &WordProcessorTexts::encodingTip,
        &WordProcessorTexts::addTip, &WordProcessorTexts::defaultFontTip})
    pairs.emplace_back(tw.*member, ew.*member);
  const MailAccountTexts &tm = MailAccountTextsFor(kLanguageTamil);
  const MailAccountTexts &em = MailAccountTextsFor(kLanguageEnglish);
  for (auto member :
       {&MailAccountTexts::yourName, &MailAccountTexts::emailAddress, &MailAccountTexts::replyTo,
        &MailAccountTexts::smtpServer, &MailAccountTexts::port, &MailAccountTexts::authentication,
        &MailAccountTexts::userName, &MailAccountTexts::password, &MailAccountTexts::save,
        &MailAccountTexts::saveTip, &MailAccountTexts::gmailTip})
    pairs.emplace_back(tm.*member, em.*member);
  const PortableInstallTexts &ti = PortableInstallTextsFor(kLanguageTamil);
  const PortableInstallTexts &ei = PortableInstallTextsFor(kLanguageEnglish);
  for (auto member : {&PortableInstallTexts::installDir, &PortableInstallTexts::install,
                      &PortableInstallTexts::installTip, &PortableInstallTexts::browseTip,
                      &PortableInstallTexts::yes, &PortableInstallTexts::no,
                      &PortableInstallTexts::done, &PortableInstallTexts::failed})
    pairs.emplace_back(ti.*member, ei.*member);
  // Checked pair by pair, with the English text as the failure message.
  for (const auto &[tamil, english] : pairs) {
    EXPECT_FALSE(tamil.empty()) << english;
    EXPECT_NE(tamil, english);
    EXPECT_EQ(tamil.find('?'), std::string::npos) << english;
  }
  // The question itself ends with its mark, and nothing else in it is unknown.
  EXPECT_EQ(ti.question.find('?'), ti.question.size() - 1);
  EXPECT_EQ(ei.question, "Do you want to install Mallinor in the following directory?");
  // Tool tips keep their line break.
  EXPECT_NE(tw.rulerTip.find('\n'), std::string::npos);
  EXPECT_EQ(MailAccountTextsFor(5).save, tm.save); // unknown language numbers give Tamil
}

} // namespace
} // namespace nalvi::controller
