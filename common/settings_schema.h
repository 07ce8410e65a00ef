// The registry tree that the controller and the e-mail composer share: key paths, value names,
// ranges and defaults, with the rules every reader applies. Names are ASCII and are held in both
// character widths, so the narrow controller and the wide composer read one table.
//
// Tree under HKEY_CURRENT_USER:
//   "Software\Tarvex\4.0\Nalvi\"       the controller's integers
//   "Software\Tarvex\4.0\Sorvanam\"    the word processor's fonts and ruler unit, and the
//                                      scrambled SMTP password ("Layout")
//   "Software\Tarvex\4.0\Mevrata\"     the e-mail account
//   "Software\Tarvex\4.0\Dictionary\"  reserved
// Integers are stored as four little-endian bytes of type REG_BINARY, strings as REG_SZ.
//
// Reading, as every reader does it (nothing is read when the key neither opens nor is created):
//   CSettingsKey<char> key;
//   if (key.OpenPath(kNalviPath.Get<char>(), true)) color = ReadIntSetting(key, kColor);
// Writing, as every page does it (the result of the put is not checked):
//   if (key.OpenPath(kNalviPath.Get<char>(), true)) key.PutInt(names::kColor.Get<char>(), color);
// The composer does the same with CSettingsKey<wchar_t> and Get<wchar_t>().
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace nalvi::settings {

// A view of one ASCII name in both widths; both views end at a terminating zero.
struct SettingName {
  std::string_view narrow;
  std::wstring_view wide;

  template <typename Char> constexpr std::basic_string_view<Char> Get() const {
    static_assert(std::is_same_v<Char, char> || std::is_same_v<Char, wchar_t>);
    if constexpr (std::is_same_v<Char, char>) {
      return narrow;
    } else {
      return wide;
    }
  }
};

// An ASCII text stored in both widths, built at compile time from one literal.
template <std::size_t N> struct AsciiText {
  std::array<char, N> narrow{};
  std::array<wchar_t, N> wide{};

  consteval AsciiText(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      if (static_cast<unsigned char>(text[i]) > 0x7F) throw "registry names are ASCII";
      narrow[i] = text[i];
      wide[i] = static_cast<wchar_t>(text[i]);
    }
  }
  consteval AsciiText() = default;

  constexpr SettingName Name() const {
    return {std::string_view(narrow.data(), N - 1), std::wstring_view(wide.data(), N - 1)};
  }
  constexpr operator SettingName() const { return Name(); }
  template <typename Char> constexpr std::basic_string_view<Char> Get() const {
    return Name().template Get<Char>();
  }
};

template <std::size_t A, std::size_t B>
consteval AsciiText<A + B - 1> operator+(const AsciiText<A> &left, const AsciiText<B> &right) {
  AsciiText<A + B - 1> joined;
  for (std::size_t i = 0; i < A - 1; ++i) {
    joined.narrow[i] = left.narrow[i];
    joined.wide[i] = left.wide[i];
  }
  for (std::size_t i = 0; i < B; ++i) {
    joined.narrow[A - 1 + i] = right.narrow[i];
    joined.wide[A - 1 + i] = right.wide[i];
  }
  return joined;
}

// --- Key paths (each ends with a backslash) ---

inline constexpr AsciiText kSettingsRoot{"Software\\Tarvex\\4.0\\"};
inline constexpr AsciiText kNalviSubkey{"Nalvi\\"};
inline constexpr AsciiText kSorvanamSubkey{"Sorvanam\\"};
inline constexpr AsciiText kMevrataSubkey{"Mevrata\\"};
inline constexpr AsciiText kDictionarySubkey{"Dictionary\\"}; // reserved

inline constexpr auto kNalviPath = kSettingsRoot + kNalviSubkey;
inline constexpr auto kSorvanamPath = kSettingsRoot + kSorvanamSubkey;
inline constexpr auto kMevrataPath = kSettingsRoot + kMevrataSubkey;
inline constexpr auto kDictionaryPath = kSettingsRoot + kDictionarySubkey;

// The auto-start entry, under HKEY_LOCAL_MACHINE: the controller's own command line followed by
// kAutoStartSwitch. Present means "start with Windows".
inline constexpr AsciiText kRunPath{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"};
inline constexpr AsciiText kRunValue{"Nalvi 4.0"};
inline constexpr AsciiText kAutoStartSwitch{" -min"};

// --- Value names ---

namespace names {
// "Nalvi\"
inline constexpr AsciiText kColor{"Color"};
inline constexpr AsciiText kLanguage{"Language"};
inline constexpr AsciiText kEncoding{"Encoding"};
inline constexpr AsciiText kKeyboard{"Keyboard"};
inline constexpr AsciiText kToggleKey{"ToggleKey"};
inline constexpr AsciiText kToolTips{"ToolTips"};
inline constexpr AsciiText kAutoStart{"AutoStart"};
inline constexpr AsciiText kToggleAlt{"ToggleAlt"}; // reserved

// "Sorvanam\"
inline constexpr AsciiText kRulerUnit{"RulerUnit"};
inline constexpr AsciiText kUniDefault{"UNIDefault"};
inline constexpr AsciiText kTscDefault{"TSCDefault"};
inline constexpr AsciiText kTabDefault{"TABDefault"};
inline constexpr AsciiText kTamDefault{"TAMDefault"};
inline constexpr AsciiText kLipiDefault{"LIPIDefault"};
inline constexpr AsciiText kToldDefault{"TOLDDefault"};
inline constexpr AsciiText kUniList{"UNIList"};
inline constexpr AsciiText kTscList{"TSCList"};
inline constexpr AsciiText kTabList{"TABList"};
inline constexpr AsciiText kTamList{"TAMList"};
inline constexpr AsciiText kLipiList{"LIPIList"};
inline constexpr AsciiText kToldList{"TOLDList"};
inline constexpr AsciiText kLayout{"Layout"};   // the scrambled SMTP password
inline constexpr AsciiText kWorkDir{"WorkDir"}; // reserved
inline constexpr AsciiText kTempDir{"TempDir"}; // reserved

// "Mevrata\"
inline constexpr AsciiText kName{"Name"};
inline constexpr AsciiText kEmail{"Email"};
inline constexpr AsciiText kReplyTo{"ReplyTo"};
inline constexpr AsciiText kSmtp{"SMTP"};
inline constexpr AsciiText kPort{"Port"};
inline constexpr AsciiText kAuth{"Auth"};
inline constexpr AsciiText kUName{"UName"};
inline constexpr AsciiText kSsl{"SSL"};

// "Dictionary\"
inline constexpr AsciiText kUserDict{"UserDict"}; // reserved
} // namespace names

// --- Integer settings and their reading rule ---

// Every integer setting is valid from 0 to maximum; anything else reads as its default.
struct IntSetting {
  SettingName path;
  SettingName name;
  int maximum;
  int defaultValue;
};

inline constexpr IntSetting kColor{kNalviPath, names::kColor, 4, 2};
inline constexpr IntSetting kLanguage{kNalviPath, names::kLanguage, 1, 0};
inline constexpr IntSetting kEncoding{kNalviPath, names::kEncoding, 5, 1};
inline constexpr IntSetting kKeyboard{kNalviPath, names::kKeyboard, 3, 0};
inline constexpr IntSetting kToggleKey{kNalviPath, names::kToggleKey, 37, 10};
inline constexpr IntSetting kToolTips{kNalviPath, names::kToolTips, 1, 1};
inline constexpr IntSetting kAutoStart{kNalviPath, names::kAutoStart, 1, 0};
// 0 = inches, 1 = centimetres; any other stored number reads as centimetres.
inline constexpr IntSetting kRulerUnit{kSorvanamPath, names::kRulerUnit, 1, 1};
// 1 = SSL, 0 = plain; any other stored number reads as plain.
inline constexpr IntSetting kSsl{kMevrataPath, names::kSsl, 1, 0};

inline constexpr std::array<const IntSetting *, 9> kIntSettings{
    &kColor,    &kLanguage,  &kEncoding,  &kKeyboard, &kToggleKey,
    &kToolTips, &kAutoStart, &kRulerUnit, &kSsl};

// The reading rule: a stored number outside 0..maximum gives the default. The stored value is
// not corrected; it stays until a page writes a new one.
constexpr int InRangeOrDefault(const IntSetting &setting, int stored) {
  return stored < 0 || stored > setting.maximum ? setting.defaultValue : stored;
}

// Reads one integer setting through a settings key whose current path is the setting's path
// (CSettingsKey<char> or CSettingsKey<wchar_t>).
template <typename Key> int ReadIntSetting(Key &key, const IntSetting &setting) {
  using Char = typename Key::CharType;
  return InRangeOrDefault(setting, key.GetInt(setting.name.Get<Char>(), setting.defaultValue));
}

// --- String settings ---

struct StringSetting {
  SettingName path;
  SettingName name;
  SettingName defaultValue;
};

inline constexpr AsciiText kEmptyText{""};
inline constexpr AsciiText kUniSuiteFont{"UNINalvi"};
inline constexpr AsciiText kTscSuiteFont{"TSCNalvi"};
inline constexpr AsciiText kTabSuiteFont{"TABNalvi2"};
inline constexpr AsciiText kTamSuiteFont{"TAMNalvi2"};

// The five authentication method texts, in the order the account page lists them.
inline constexpr AsciiText kAuthNone{"NONE"};
inline constexpr AsciiText kAuthLogin{"AUTH LOGIN"};
inline constexpr AsciiText kAuthPlain{"LOGIN PLAIN"};
inline constexpr AsciiText kAuthCramMd5{"CRAM MD5"};
inline constexpr AsciiText kAuthNtlm{"NTLM"};
inline constexpr std::array<SettingName, 5> kAuthMethods{kAuthNone, kAuthLogin, kAuthPlain,
                                                         kAuthCramMd5, kAuthNtlm};

inline constexpr StringSetting kName{kMevrataPath, names::kName, kEmptyText};
inline constexpr StringSetting kEmail{kMevrataPath, names::kEmail, kEmptyText};
inline constexpr StringSetting kReplyTo{kMevrataPath, names::kReplyTo, kEmptyText};
inline constexpr StringSetting kSmtp{kMevrataPath, names::kSmtp, kEmptyText};
inline constexpr StringSetting kPort{kMevrataPath, names::kPort, kEmptyText};
inline constexpr StringSetting kAuth{kMevrataPath, names::kAuth, kAuthNone};
inline constexpr StringSetting kUName{kMevrataPath, names::kUName, kEmptyText};

// The word processor's font settings of one encoding (0 UNICODE, 1 TSC, 2 TAB, 3 TAM, 4 LIPI,
// 5 T_OLD). Both the default face and the list fall back to the suite font of the encoding, or
// to empty text for the two encodings without one.
struct EncodingFontSettings {
  StringSetting fontList;
  StringSetting defaultFont;
};

inline constexpr std::array<EncodingFontSettings, 6> kEncodingFonts{{
    {{kSorvanamPath, names::kUniList, kUniSuiteFont},
     {kSorvanamPath, names::kUniDefault, kUniSuiteFont}},
    {{kSorvanamPath, names::kTscList, kTscSuiteFont},
     {kSorvanamPath, names::kTscDefault, kTscSuiteFont}},
    {{kSorvanamPath, names::kTabList, kTabSuiteFont},
     {kSorvanamPath, names::kTabDefault, kTabSuiteFont}},
    {{kSorvanamPath, names::kTamList, kTamSuiteFont},
     {kSorvanamPath, names::kTamDefault, kTamSuiteFont}},
    {{kSorvanamPath, names::kLipiList, kEmptyText},
     {kSorvanamPath, names::kLipiDefault, kEmptyText}},
    {{kSorvanamPath, names::kToldList, kEmptyText},
     {kSorvanamPath, names::kToldDefault, kEmptyText}},
}};

// An encoding index outside 0..5 counts as TSC, as everywhere else in the suite.
constexpr const EncodingFontSettings &FontSettingsOf(int encoding) {
  return kEncodingFonts[encoding >= 0 && encoding <= 5 ? static_cast<std::size_t>(encoding) : 1];
}

// Reads one string setting through a settings key whose current path is the setting's path.
template <typename Key> auto ReadStringSetting(Key &key, const StringSetting &setting) {
  using Char = typename Key::CharType;
  return key.GetString(setting.name.Get<Char>(), setting.defaultValue.Get<Char>());
}

// Strings the settings store writes and reads: at most this many characters.
inline constexpr std::size_t kMaxStringLength = 254;

} // namespace nalvi::settings
