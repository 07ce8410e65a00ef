// The rules of three settings pages, free of the platform: the word-processor page (font lists
// and default fonts per encoding, ruler unit), the e-mail account page (authentication choice,
// SSL port, the provider preset, the order in which Save writes) and the portable-edition
// installer (install folder, copy plan, status line).
#pragma once

#include "common/settings_schema.h"
#include "controller/theme.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::controller {

// --- Word-processor page ---

// A font list holds at most this many names.
inline constexpr std::size_t kMaxFontListNames = 100;

// The names of a stored font list, first name first. Empty pieces (a doubled or trailing ";")
// are skipped; a list of more than kMaxFontListNames names gives its first kMaxFontListNames.
std::vector<std::string> SplitFontList(std::string_view joined);

// The names joined with ";" for storing. Only whole names are kept, in the given order, while
// the result stays within kMaxFontListNames names and the settings store's string limit, so that
// a pick of many or long names is stored as its longest fitting start instead of not at all.
// Empty names and names containing ";" (which could not be split back) are left out.
std::string JoinFontList(const std::vector<std::string> &names);

// What the "Add" list hands back (its checked names joined in list order), as stored.
std::string StoredFontList(std::string_view picked);

// The encoding the page edits: 0..5, anything else is UNICODE (0).
int WordProcessorEncoding(int index);
// The list and default-font values of an encoding (after WordProcessorEncoding).
const settings::EncodingFontSettings &WordProcessorFonts(int encoding);

// Ruler unit: 0 inches, 1 centimetres. A choice outside 0..1 and any stored number other than 0
// count as centimetres.
int RulerUnitOfChoice(int index);
int ShownRulerUnit(int stored);

// Font family names compare without regard to the case of ASCII letters (bytes above 0x7F are
// compared as they are, so double-byte names are never split).
bool SameFontName(std::string_view a, std::string_view b);

// For each installed family (in installed order), whether it is one of `chosen`.
std::vector<bool> ChosenInInstalledOrder(const std::vector<std::string> &installed,
                                         const std::vector<std::string> &chosen);

// The names of the checked installed families, in installed order, as a stored list.
std::string FontListFromChecks(const std::vector<std::string> &installed,
                               const std::vector<bool> &checked);

// --- E-mail account page ---

// The public web-mail provider that "Gmail" fills in.
inline constexpr std::string_view kGmailSmtpHost = "smtp.gmail.com";
inline constexpr std::string_view kGmailPort = "465";

// Everything the page shows and Save writes.
struct MailAccount {
  std::string name;
  std::string email;
  std::string replyTo;
  std::string smtp;
  std::string port;
  std::string auth{settings::kAuthNone.Get<char>()};
  std::string userName;
  std::string password;
  int ssl = 0;
};

// Authentication list: index outside 0..4 counts as 0 ("NONE").
int AuthChoice(int index);
std::string_view AuthMethodText(int index);
// The user name and password are used unless the method is "NONE" (ignoring case); a method
// that is none of the five keeps them in use.
bool AuthUsesCredentials(std::string_view auth);

// The port the SSL switch puts in: "465" when SSL is on, "25" when it is off.
std::string_view PortForSsl(int ssl);

// "Gmail": the provider's server, port "465", SSL on, "AUTH LOGIN". The other fields stay.
void ApplyGmailPreset(MailAccount &account);

// One value Save writes to "Mevrata\": a string, or the SSL integer.
struct MailValueWrite {
  settings::SettingName name;
  bool isInteger = false;
  std::string text;
  int number = 0;
};

// The writes of Save to "Mevrata\", in order: "SMTP", "Port", "Auth", "UName", "SSL", "Name",
// "Email", "ReplyTo". (The password goes first, to "Sorvanam\", in its stored form.)
std::vector<MailValueWrite> MailSaveWrites(const MailAccount &account);

// --- Portable-edition installer ---

inline constexpr std::string_view kInstallSubfolder = "\\Mallinor";

// The install folder for a chosen path: the path followed by "\Mallinor" (a drive root such as
// "E:\" therefore gives "E:\\Mallinor", which the file system accepts); empty for an empty path.
std::string InstallFolderFor(std::string_view chosen);

// The install folder as the confirmation shows it: every doubled backslash shown as one, except
// the two that begin a network path ("\\server\share").
std::string PathLineText(std::string_view folder);

struct FileCopy {
  std::string source;
  std::string destination;
};

// The folders to create, in order: the install folder, then its "fonts" folder.
std::array<std::string, 2> InstallFolders(std::string_view installFolder);
// The six copies, in order: the portable controller, the engine, then the four fonts into
// "fonts".
std::array<FileCopy, 6> InstallCopies(std::string_view sourceFolder,
                                      std::string_view installFolder);

// The status line after an installation, in the UI language.
struct InstallStatus {
  std::string text;
  Rgb colour;
};
inline constexpr Rgb kInstallFailedColour{205, 88, 6};
inline constexpr Rgb kInstallDoneColour{79, 138, 16};
InstallStatus InstallStatusFor(bool anyCopyFailed, int language);

} // namespace nalvi::controller
