/*
 * Turns a password of either width into code-page bytes, scrambles them with EncodePassword and
 * writes them as "Layout" through the caller's key. Binary form is chosen whenever the string form
 * would not read back as the same bytes. LoadPassword picks the reader by the stored value's type
 * and undoes both steps.
 */
#include "common/stored_password.h"

#include "common/scramble.h"
#include "common/ui/system.h"

#include <optional>
#include <type_traits>

namespace nalvi::settings {
namespace {

// Text in the system code page from wide text; nothing when a character has no code there.
std::optional<std::string> AnsiFromWide(std::wstring_view wide) {
  bool lossy = false;
  std::string ansi = ui::NarrowFromWide(wide, CP_ACP, &lossy);
  // A character with no code in the page makes the password refused rather than stored changed.
  if (lossy) return std::nullopt;
  return ansi;
}

std::wstring WideFromAnsi(std::string_view ansi) {
  return ui::WideFromNarrow(ansi, CP_ACP);
}

// The registry keeps strings in wide characters, converting ANSI text through the system code
// page; these bytes come back unchanged only if that conversion is reversible for them.
bool SurvivesCodePage(std::string_view bytes) {
  // Any byte that the code page maps to a different character, or to none, fails the round trip,
  // and StorePassword then switches to binary form.
  const std::optional<std::string> back = AnsiFromWide(WideFromAnsi(bytes));
  return back.has_value() && *back == bytes;
}

template <typename Char> std::optional<std::string> BytesOf(std::basic_string_view<Char> text) {
  if constexpr (std::is_same_v<Char, char>) {
    return std::string(text);
  } else {
    return AnsiFromWide(text);
  }
}

template <typename Char> std::basic_string<Char> TextOf(const std::string &bytes) {
  if constexpr (std::is_same_v<Char, char>) {
    return bytes;
  } else {
    return WideFromAnsi(bytes);
  }
}

} // namespace

template <typename Char>
bool StorePassword(CSettingsKey<Char> &key, std::basic_string_view<Char> password) {
  const std::optional<std::string> bytes = BytesOf<Char>(password);
  // The limit counts bytes, not characters, so a wide password can be refused when its code-page
  // text exceeds 254 bytes.
  if (!bytes || bytes->size() > kMaxPasswordBytes) return false;
  StoredPassword stored = EncodePassword(*bytes);
  if (stored.form == StoredPasswordForm::String && !SurvivesCodePage(stored.bytes)) {
    stored.form = StoredPasswordForm::Binary;
  }
  const auto name = names::kLayout.Get<Char>();
  if (stored.form == StoredPasswordForm::Binary) return key.PutBinary(name, stored.bytes);
  return key.PutString(name, TextOf<Char>(stored.bytes));
}

template <typename Char> std::basic_string<Char> LoadPassword(CSettingsKey<Char> &key) {
  const auto name = names::kLayout.Get<Char>();
  std::optional<std::string> stored;
  switch (key.ValueTypeOf(name)) {
  case REG_SZ:
  // In the wide form a failed conversion leaves stored empty, so the password reads as empty text.
  case REG_EXPAND_SZ: stored = BytesOf<Char>(key.GetString(name, {})); break;
  case REG_BINARY: stored = key.GetBinary(name, kMaxPasswordBytes); break;
  default: break;
  }
  if (!stored) return {};
  return TextOf<Char>(DecodePassword(*stored));
}

template bool StorePassword(CSettingsKey<char> &, std::string_view);
template bool StorePassword(CSettingsKey<wchar_t> &, std::wstring_view);
template std::string LoadPassword(CSettingsKey<char> &);
template std::wstring LoadPassword(CSettingsKey<wchar_t> &);

} // namespace nalvi::settings
