// CSettingsKey: the registry access of the controller (CSettingsKey<char>, ANSI calls) and of the
// e-mail composer (CSettingsKey<wchar_t>, wide calls). One object per use, on the stack. It holds
// no open registry handle between calls: OpenPath only checks (or creates) the key and remembers
// its path, and every get or put opens and closes the key by itself. Writes are not flushed; the
// system writes them out in its own time.
//
// Usage: construct; SelectRoot (HKEY_CURRENT_USER after construction); OpenPath with the key's
// path and the create flag; when that succeeded, gets and puts of value names in that key.
#pragma once

#include "common/settings_schema.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nalvi::settings {

template <typename Char> class CSettingsKey {
public:
  using CharType = Char;
  using String = std::basic_string<Char>;
  using StringView = std::basic_string_view<Char>;

  // Accepts only HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS; any
  // other handle is refused and the root stays as it was.
  bool SelectRoot(HKEY root);

  // An empty path makes the root itself current. With create, the key is opened or created
  // (non-volatile, full access); without, only opened: for reading in the narrow form, with
  // full access in the wide form. On success the path becomes current; on failure it stays as
  // it was and LastError() holds the system's code.
  bool OpenPath(StringView path, bool create);

  // The value's first four bytes as a little-endian integer, whatever its registry type; a value
  // of one to three bytes is zero-extended. The default comes back when the key does not open,
  // the value is missing or empty, or it is longer than four bytes. No range check.
  int GetInt(StringView name, int defaultValue);

  // A REG_SZ or REG_EXPAND_SZ value (unexpanded) of at most kMaxStringLength characters; the
  // default for any other type, a longer value, or a failed read. Both forms read the same
  // number of characters, so the composer reads back everything the controller can write.
  String GetString(StringView name, StringView defaultValue);

  // Four bytes, little-endian, as REG_BINARY.
  bool PutInt(StringView name, int value);

  // REG_SZ with its terminating zero. Refused (false, nothing written) for a text longer than
  // kMaxStringLength characters, and for a text containing a zero character, which readers would
  // cut short.
  bool PutString(StringView name, StringView text);

  // Raw REG_BINARY data of at most maxBytes bytes; nothing for another type, a longer value or a
  // failed read.
  std::optional<std::string> GetBinary(StringView name, std::size_t maxBytes);
  bool PutBinary(StringView name, std::string_view bytes);

  bool RemoveValue(StringView name);
  bool HasValue(StringView name);
  // The registry type code, or 0 when the key does not open or the value is missing.
  DWORD ValueTypeOf(StringView name);

  // The result code of the most recent registry call (ERROR_SUCCESS = 0).
  LONG LastError() const { return lastError_; }
  HKEY Root() const { return root_; }
  const String &CurrentPath() const { return path_; }

private:
  LONG lastError_ = ERROR_SUCCESS;
  HKEY root_ = HKEY_CURRENT_USER;
  String path_;
};

extern template class CSettingsKey<char>;
extern template class CSettingsKey<wchar_t>;

} // namespace nalvi::settings
