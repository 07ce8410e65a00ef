// Storing and reading the SMTP password as the value "Layout" of "Sorvanam\" (see
// common/scramble.h for the scrambling and the two stored forms). The key's current path must be
// the "Sorvanam\" path (OpenPath with create, as for every other write or read).
//
// The password's bytes are its text in the system code page: the controller's ANSI text as it
// is, the composer's wide text converted. A scrambled value is stored as a string only when the
// registry gives back the same bytes; otherwise (a zero byte, or bytes the code page cannot carry
// through the registry's wide storage) it is stored as binary data.
#pragma once

#include "common/settings_key.h"

#include <string>
#include <string_view>

namespace nalvi::settings {

// False, with nothing written, when the key does not open, the password is longer than
// kMaxPasswordBytes bytes, or (wide form) it has characters the system code page cannot hold.
template <typename Char>
bool StorePassword(CSettingsKey<Char> &key, std::basic_string_view<Char> password);

// The password, or empty text when none is stored or the stored value is unusable.
template <typename Char> std::basic_string<Char> LoadPassword(CSettingsKey<Char> &key);

} // namespace nalvi::settings
