/*
 * Implements the platform-free rules of the word-processor, e-mail account and portable-installer
 * pages as stateless free functions. Font lists travel as one ";"-joined string. SplitFontList
 * reads a stored list, and JoinFontList builds one within the name and length limits.
 * StoredFontList and FontListFromChecks both end in JoinFontList, so every list they produce obeys
 * the same limits. Functions that take an index clamp out-of-range values to a default before
 * indexing a table.
 */
#include "controller/pages/account_core.h"

#include "common/ui/text.h"
#include "controller/pages/account_texts.h"
#include "controller/startup.h"

#include <algorithm>

namespace nalvi::controller {
// --- Word-processor page ---

std::vector<std::string> SplitFontList(std::string_view joined) {
  std::vector<std::string> names;
  // Stops once kMaxFontListNames names are kept even if text remains; the limit counts names kept,
  // not pieces, so "a;;b" yields two names.
  while (!joined.empty() && names.size() < kMaxFontListNames) {
    const std::size_t cut = joined.find(';');
    const std::string_view name = joined.substr(0, cut);
    if (!name.empty()) names.emplace_back(name);
    if (cut == std::string_view::npos) break;
    joined.remove_prefix(cut + 1);
  }
  return names;
}

std::string JoinFontList(const std::vector<std::string> &names) {
  std::string joined;
  std::size_t count = 0;
  for (const std::string &name : names) {
    if (count == kMaxFontListNames) break;
    if (name.empty() || name.find(';') != std::string::npos) continue;
    // The length the list would reach with this name, counting one separator per name after the
    // first: two five-letter names grow it to 5 and then 11.
    const std::size_t grown = joined.size() + (count == 0 ? 0 : 1) + name.size();
    // Breaks rather than skips, so a shorter later name is never added after a longer one that did
    // not fit.
    if (grown > settings::kMaxStringLength) break;
    if (count != 0) joined.push_back(';');
    joined.append(name);
    ++count;
  }
  return joined;
}

std::string StoredFontList(std::string_view picked) {
  // Split stops at the name limit; the picked text itself may be longer than any stored value.
  std::vector<std::string> names;
  while (!picked.empty()) {
    const std::size_t cut = picked.find(';');
    // cut == 0 marks an empty piece (a leading or doubled ";"), which is skipped; there is no name
    // limit here, because JoinFontList applies both limits.
    if (cut != 0) names.emplace_back(picked.substr(0, cut));
    if (cut == std::string_view::npos) break;
    picked.remove_prefix(cut + 1);
  }
  return JoinFontList(names);
}

int WordProcessorEncoding(int index) {
  // Keeps the value within 0..5 before WordProcessorFonts indexes with it; 6 or -1 both give 0.
  return index >= 0 && index <= 5 ? index : 0;
}

const settings::EncodingFontSettings &WordProcessorFonts(int encoding) {
  return settings::kEncodingFonts[static_cast<std::size_t>(WordProcessorEncoding(encoding))];
}

int RulerUnitOfChoice(int index) {
  // A choice of -1 or 2 gives 1 (centimetres); a stored 2 likewise shows as 1 below.
  return index == 0 || index == 1 ? index : 1;
}

int ShownRulerUnit(int stored) {
  return stored == 0 ? 0 : 1;
}

bool SameFontName(std::string_view a, std::string_view b) {
  return ui::EqualIgnoringAsciiCase(a, b);
}

std::vector<bool> ChosenInInstalledOrder(const std::vector<std::string> &installed,
                                         const std::vector<std::string> &chosen) {
  std::vector<bool> flags(installed.size(), false);
  // Every installed name is compared with every chosen one; chosen names that are not installed
  // leave no flag, and repeats in either list do no harm.
  for (std::size_t i = 0; i < installed.size(); ++i)
    flags[i] = std::any_of(chosen.begin(), chosen.end(),
                           [&](const std::string &c) { return SameFontName(installed[i], c); });
  return flags;
}

std::string FontListFromChecks(const std::vector<std::string> &installed,
                               const std::vector<bool> &checked) {
  std::vector<std::string> names;
  // A `checked` shorter than `installed` leaves the remaining families unchecked.
  for (std::size_t i = 0; i < installed.size() && i < checked.size(); ++i)
    if (checked[i]) names.push_back(installed[i]);
  return JoinFontList(names);
}

// --- E-mail account page ---

int AuthChoice(int index) {
  // Guards the index into kAuthMethods, so AuthMethodText always reads an existing entry.
  return index >= 0 && index < static_cast<int>(settings::kAuthMethods.size()) ? index : 0;
}

std::string_view AuthMethodText(int index) {
  return settings::kAuthMethods[static_cast<std::size_t>(AuthChoice(index))].Get<char>();
}

bool AuthUsesCredentials(std::string_view auth) {
  // Reuses the case-insensitive name comparison, so "none" and "None" also turn credentials off.
  return !SameFontName(auth, settings::kAuthNone.Get<char>());
}

std::string_view PortForSsl(int ssl) {
  // Any value other than 1, such as 2 or -1, counts as off.
  return ssl == 1 ? "465" : "25";
}

void ApplyGmailPreset(MailAccount &account) {
  account.smtp = kGmailSmtpHost;
  account.port = kGmailPort;
  account.ssl = 1;
  account.auth = settings::kAuthLogin.Get<char>();
}

std::vector<MailValueWrite> MailSaveWrites(const MailAccount &account) {
  namespace names = settings::names;
  // SSL is the only integer write; its text stays empty and the value goes in `number`.
  return {
      {names::kSmtp, false, account.smtp, 0},   {names::kPort, false, account.port, 0},
      {names::kAuth, false, account.auth, 0},   {names::kUName, false, account.userName, 0},
      {names::kSsl, true, {}, account.ssl},     {names::kName, false, account.name, 0},
      {names::kEmail, false, account.email, 0}, {names::kReplyTo, false, account.replyTo, 0},
  };
}

// --- Portable-edition installer ---

std::string InstallFolderFor(std::string_view chosen) {
  // Without this return an empty choice would give "\Mallinor" on its own.
  if (chosen.empty()) return {};
  std::string folder(chosen);
  folder.append(kInstallSubfolder);
  return folder;
}

std::string PathLineText(std::string_view folder) {
  std::string shown;
  std::size_t start = 0;
  // The leading pair of a network path is copied first and the loop starts at index 2, so that
  // pair is not collapsed.
  if (folder.starts_with("\\\\")) {
    shown = "\\\\";
    start = 2;
  }
  for (std::size_t i = start; i < folder.size(); ++i) {
    // A backslash followed by another is dropped, so only the last of a run survives:
    // "E:\\Mallinor" shows as "E:\Mallinor".
    if (folder[i] == '\\' && i + 1 < folder.size() && folder[i + 1] == '\\') continue;
    shown.push_back(folder[i]);
  }
  return shown;
}

std::array<std::string, 2> InstallFolders(std::string_view installFolder) {
  std::string folder(installFolder);
  return {folder, folder + "\\fonts"};
}

std::array<FileCopy, 6> InstallCopies(std::string_view sourceFolder,
                                      std::string_view installFolder) {
  static constexpr std::array<std::array<std::string_view, 2>, 6> kFiles{{
      {"\\Mallinor.exe", "\\Mallinor.exe"},
      {"\\NEngine40.dll", "\\NEngine40.dll"},
      {"\\TSCNalvi.ttf", "\\fonts\\TSCNalvi.ttf"},
      {"\\TABNLVV2.ttf", "\\fonts\\TABNLVV2.ttf"},
      {"\\TAMNlvV2.ttf", "\\fonts\\TAMNlvV2.ttf"},
      {"\\UniNalvi.ttf", "\\fonts\\UniNalvi.ttf"},
  }};
  std::array<FileCopy, 6> copies;
  // Each name begins with a backslash, so both folders are expected without a trailing one: source
  // "C:\Apps" gives "C:\Apps\NEngine40.dll"; the fonts go to the "fonts" folder of InstallFolders.
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    copies[i].source = std::string(sourceFolder).append(kFiles[i][0]);
    copies[i].destination = std::string(installFolder).append(kFiles[i][1]);
  }
  return copies;
}

InstallStatus InstallStatusFor(bool anyCopyFailed, int language) {
  const PortableInstallTexts &texts = PortableInstallTextsFor(language);
  if (anyCopyFailed) return {texts.failed, kInstallFailedColour};
  return {texts.done, kInstallDoneColour};
}

} // namespace nalvi::controller
