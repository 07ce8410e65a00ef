/*
 * Implements CSettingsKey for both character widths through overloads that send each registry call
 * to its ANSI or wide function by the character type of the name. Every value call opens the
 * remembered root and path afresh with only the access it needs, stores the call's result in
 * lastError_, and lets OpenKey close the handle on return. SelectRoot and OpenPath only change the
 * remembered root and path, so they come before any value call. Integers are written through
 * PutBinary as four little-endian bytes. Both widths are instantiated at the end.
 */
#include "common/settings_key.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace nalvi::settings {
namespace {

// The ANSI and wide registry calls behind one set of names.
LONG RegOpen(HKEY root, const char *path, REGSAM access, HKEY *key) {
  return RegOpenKeyExA(root, path, 0, access, key);
}
LONG RegOpen(HKEY root, const wchar_t *path, REGSAM access, HKEY *key) {
  return RegOpenKeyExW(root, path, 0, access, key);
}
// Opens the key if it exists and creates it otherwise, with full access and default security.
LONG RegCreate(HKEY root, const char *path, HKEY *key) {
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key, nullptr);
}
LONG RegCreate(HKEY root, const wchar_t *path, HKEY *key) {
  return RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key, nullptr);
}
LONG RegQuery(HKEY key, const char *name, DWORD *type, BYTE *data, DWORD *size) {
  return RegQueryValueExA(key, name, nullptr, type, data, size);
}
LONG RegQuery(HKEY key, const wchar_t *name, DWORD *type, BYTE *data, DWORD *size) {
  return RegQueryValueExW(key, name, nullptr, type, data, size);
}
LONG RegSet(HKEY key, const char *name, DWORD type, const BYTE *data, DWORD size) {
  return RegSetValueExA(key, name, 0, type, data, size);
}
LONG RegSet(HKEY key, const wchar_t *name, DWORD type, const BYTE *data, DWORD size) {
  return RegSetValueExW(key, name, 0, type, data, size);
}
LONG RegDelete(HKEY key, const char *name) {
  return RegDeleteValueA(key, name);
}
LONG RegDelete(HKEY key, const wchar_t *name) {
  return RegDeleteValueW(key, name);
}

// An open registry key, closed when it goes out of scope.
class OpenKey {
public:
  OpenKey() = default;
  // Not copyable, so each handle has one owner and is closed once.
  OpenKey(const OpenKey &) = delete;
  OpenKey &operator=(const OpenKey &) = delete;
  // key_ starts as null, so a key that no open call filled in is not closed.
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  // The open and create calls write the opened handle through this address.
  HKEY *Out() { return &key_; }
  HKEY Get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// Opening for OpenPath without create: the controller asks only to read, the composer for
// full access.
template <typename Char>
constexpr REGSAM kOpenPathAccess = std::is_same_v<Char, char> ? KEY_READ : KEY_ALL_ACCESS;

// Copies the view into an owned string so that c_str supplies the terminating zero the registry
// calls need; the views passed in need not end in one.
template <typename Char> std::basic_string<Char> Terminated(std::basic_string_view<Char> text) {
  return std::basic_string<Char>(text);
}

} // namespace

// Compares the handle with the four predefined roots; when it is refused, root_ keeps its old
// value.
template <typename Char> bool CSettingsKey<Char>::SelectRoot(HKEY root) {
  if (root != HKEY_CLASSES_ROOT && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE &&
      root != HKEY_USERS) {
    return false;
  }
  root_ = root;
  return true;
}

template <typename Char> bool CSettingsKey<Char>::OpenPath(StringView path, bool create) {
  // An empty path_ makes later calls open an empty subkey of the root, which is the root key
  // itself.
  if (path.empty()) {
    path_.clear();
    return true;
  }
  const String text = Terminated(path);
  // The key is opened only to test the path and is closed when OpenPath returns; only the path is
  // kept.
  OpenKey key;
  lastError_ = create ? RegCreate(root_, text.c_str(), key.Out())
                      : RegOpen(root_, text.c_str(), kOpenPathAccess<Char>, key.Out());
  if (lastError_ != ERROR_SUCCESS) return false;
  // path_ changes only after the open or create succeeded.
  path_ = text;
  return true;
}

template <typename Char> int CSettingsKey<Char>::GetInt(StringView name, int defaultValue) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_QUERY_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return defaultValue;
  // A value longer than four bytes does not fit, so the query fails and the default comes back.
  std::array<BYTE, 4> bytes{};
  DWORD size = bytes.size();
  DWORD type = 0;
  lastError_ = RegQuery(key.Get(), Terminated(name).c_str(), &type, bytes.data(), &size);
  if (lastError_ != ERROR_SUCCESS || size == 0 || size > bytes.size()) return defaultValue;
  std::uint32_t value = 0;
  // Bytes 2A 00 00 00 give 42; a two-byte value 01 02 gives 0x0201 = 513.
  for (DWORD i = 0; i < size; ++i)
    value |= std::uint32_t{bytes[i]} << (8 * i);
  return static_cast<int>(value);
}

template <typename Char>
typename CSettingsKey<Char>::String CSettingsKey<Char>::GetString(StringView name,
                                                                  StringView defaultValue) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_QUERY_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return String(defaultValue);
  // Room for the longest text and its terminator.
  std::array<Char, kMaxStringLength + 1> buffer{};
  // The size is in bytes: 255 bytes for the narrow form and 510 for the wide form, 255 characters
  // either way.
  DWORD size = sizeof(buffer);
  DWORD type = 0;
  lastError_ = RegQuery(key.Get(), Terminated(name).c_str(), &type,
                        reinterpret_cast<BYTE *>(buffer.data()), &size);
  if (lastError_ != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return String(defaultValue);
  }
  // Stored strings need not end with a zero; the text ends at the first one or at the data's end.
  const std::size_t count = size / sizeof(Char);
  // For example, wide data "abc" with its zero is 8 bytes, so count is 4 and the text stops at
  // index 3.
  const auto end = std::find(buffer.begin(), buffer.begin() + count, Char{0});
  if (end == buffer.begin() + static_cast<std::ptrdiff_t>(buffer.size())) {
    return String(defaultValue); // a full buffer without terminator: the text is too long
  }
  return String(buffer.begin(), end);
}

template <typename Char> bool CSettingsKey<Char>::PutInt(StringView name, int value) {
  // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and 10 as 0A 00 00 00.
  const auto bits = static_cast<std::uint32_t>(value);
  const std::array<BYTE, 4> bytes{static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                                  static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
  return PutBinary(name, std::string_view(reinterpret_cast<const char *>(bytes.data()), 4));
}

template <typename Char> bool CSettingsKey<Char>::PutString(StringView name, StringView text) {
  // This check comes before the key is opened, so a refused text leaves lastError_ unchanged.
  if (text.size() > kMaxStringLength || text.find(Char{0}) != StringView::npos) return false;
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_SET_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return false;
  const String data = Terminated(text);
  lastError_ = RegSet(key.Get(), Terminated(name).c_str(), REG_SZ,
                      reinterpret_cast<const BYTE *>(data.c_str()),
                      static_cast<DWORD>((data.size() + 1) * sizeof(Char)));
  return lastError_ == ERROR_SUCCESS;
}

template <typename Char>
std::optional<std::string> CSettingsKey<Char>::GetBinary(StringView name, std::size_t maxBytes) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_QUERY_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return std::nullopt;
  // One spare byte tells a value of exactly maxBytes from a longer one.
  std::string bytes(maxBytes + 1, '\0');
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = 0;
  lastError_ = RegQuery(key.Get(), Terminated(name).c_str(), &type,
                        reinterpret_cast<BYTE *>(bytes.data()), &size);
  // With maxBytes 254, a 255-byte value fits the buffer but is rejected here; a longer value
  // already makes the query fail.
  if (lastError_ != ERROR_SUCCESS || type != REG_BINARY || size > maxBytes) return std::nullopt;
  // Cuts off the spare byte and any unused room.
  bytes.resize(size);
  return bytes;
}

template <typename Char>
bool CSettingsKey<Char>::PutBinary(StringView name, std::string_view bytes) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_SET_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return false;
  lastError_ =
      RegSet(key.Get(), Terminated(name).c_str(), REG_BINARY,
             reinterpret_cast<const BYTE *>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return lastError_ == ERROR_SUCCESS;
}

template <typename Char> bool CSettingsKey<Char>::RemoveValue(StringView name) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_SET_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return false;
  lastError_ = RegDelete(key.Get(), Terminated(name).c_str());
  return lastError_ == ERROR_SUCCESS;
}

template <typename Char> bool CSettingsKey<Char>::HasValue(StringView name) {
  // A value of type REG_NONE reports type 0, so the success code tells that a value exists and
  // that this is no failure.
  return ValueTypeOf(name) != 0 || lastError_ == ERROR_SUCCESS;
}

template <typename Char> DWORD CSettingsKey<Char>::ValueTypeOf(StringView name) {
  OpenKey key;
  lastError_ = RegOpen(root_, path_.c_str(), KEY_QUERY_VALUE, key.Out());
  if (lastError_ != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  // Null data and size ask only for the type.
  lastError_ = RegQuery(key.Get(), Terminated(name).c_str(), &type, nullptr, nullptr);
  return lastError_ == ERROR_SUCCESS ? type : 0;
}

// These definitions match the header's extern template declarations, so code that includes the
// header links against them.
template class CSettingsKey<char>;
template class CSettingsKey<wchar_t>;

} // namespace nalvi::settings
