// Windows hooks: RPC UUIDs, the ANSI code page, the local time with the zone bias, and files
// opened without sharing.
#include "mail/transport/mime_platform.h"

#include <windows.h>
#include <rpc.h>

#include <algorithm>
#include <string>

namespace nalvi::mail {

namespace {

// Copies each UTF-16 unit into a wchar_t, which on Windows is also a UTF-16 unit.
std::wstring ToWide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

std::string NewUuid() {
  UUID uuid{};
  UuidCreate(&uuid);
  RPC_CSTR text = nullptr;
  // An empty string means the UUID could not be turned into text.
  if (UuidToStringA(&uuid, &text) != RPC_S_OK || text == nullptr) return {};
  std::string out(reinterpret_cast<const char *>(text));
  RpcStringFreeA(&text);
  // Lowering any uppercase hex gives the same form as the kernel's UUID text.
  for (char &c : out) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string ToAnsiCodePage(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = ToWide(text);
  const int length = static_cast<int>(wide.size());
  // Two passes: the first asks only for the byte count, and the second converts into a buffer of
  // that size. Characters the ANSI code page lacks become its default character.
  const int needed =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), length, out.data(), needed, nullptr, nullptr);
  return out;
}

MimeLocalTime LocalTime() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone{};
  const DWORD state = GetTimeZoneInformation(&zone);
  LONG bias = zone.Bias;
  // Bias is the number of minutes added to local time to get UTC, so the offset is its negation.
  // Bias -60 in daylight time with DaylightBias -60 gives -120, hence +120. When the zone state is
  // neither daylight nor standard, only Bias applies.
  if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  MimeLocalTime t;
  t.year = local.wYear;
  t.month = local.wMonth;
  t.day = local.wDay;
  t.dayOfWeek = local.wDayOfWeek;
  t.hour = local.wHour;
  t.minute = local.wMinute;
  t.second = local.wSecond;
  t.utcOffsetMinutes = static_cast<int>(-bias);
  return t;
}

class CWinFileReader final : public CMimeFileReader {
public:
  explicit CWinFileReader(HANDLE file) : m_file(file) {}
  ~CWinFileReader() override { CloseHandle(m_file); }
  CWinFileReader(const CWinFileReader &) = delete;
  CWinFileReader &operator=(const CWinFileReader &) = delete;

  bool Read(char *buffer, std::size_t capacity, std::size_t &got) override {
    got = 0;
    while (got < capacity) {
      // Each ReadFile asks for at most 1 GiB so that the count fits its DWORD parameter.
      const std::size_t want = std::min<std::size_t>(capacity - got, 1u << 30);
      DWORD n = 0;
      if (!ReadFile(m_file, buffer + got, static_cast<DWORD>(want), &n, nullptr)) return false;
      if (n == 0) break;
      got += n;
    }
    return true;
  }

private:
  HANDLE m_file;
};

std::unique_ptr<CMimeFileReader> OpenFile(std::u16string_view path, std::uint64_t &size) {
  const std::wstring name = ToWide(path);
  // Share mode 0 means no other handle can open the file while this reader holds it.
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // The reader owns the handle from here on, so a failed size query closes it on return.
  auto reader = std::make_unique<CWinFileReader>(file);
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length) || length.QuadPart < 0) return nullptr;
  size = static_cast<std::uint64_t>(length.QuadPart);
  return reader;
}

} // namespace

CMimePlatform DefaultMimePlatform() {
  CMimePlatform platform;
  platform.newUuid = NewUuid;
  platform.toAnsi = ToAnsiCodePage;
  platform.localTime = LocalTime;
  platform.openFile = OpenFile;
  return platform;
}

} // namespace nalvi::mail
