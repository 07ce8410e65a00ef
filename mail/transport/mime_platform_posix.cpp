// Native hooks: the kernel's UUID source, Windows-1252 as the ANSI code page (so that tests read
// the same on both platforms), localtime_r with tm_gmtoff, and POSIX file reading.
#include "mail/transport/mime_codec.h"
#include "mail/transport/mime_platform.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace nalvi::mail {

namespace {

// Fallback for when the kernel source cannot be read: 16 bytes, each the low 8 bits of one
// random_device draw, formatted as 36 characters.
std::string RandomUuid() {
  std::random_device device;
  unsigned char bytes[16];
  for (auto &b : bytes)
    b = static_cast<unsigned char>(device() & 0xFF);
  // Forces the version nibble to 4 and the variant bits to binary 10, as for a random UUID.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string out;
  constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    // A dash before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 lowercase hex digits,
    // the same shape as the kernel's text.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

std::string NewUuid() {
  // The kernel hands out a fresh random UUID in its canonical form on every read.
  const int fd = ::open("/proc/sys/kernel/random/uuid", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[64];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    // The kernel's text is 36 characters plus a newline, and only the 36 are kept. A short read or
    // a failed open falls back to the local generator.
    if (got >= 36) return std::string(text, 36);
  }
  return RandomUuid();
}

MimeLocalTime LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  MimeLocalTime t;
  // tm counts years from 1900 and months from 0. tm_gmtoff is in seconds east of UTC, so 7200
  // becomes +120 minutes.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.dayOfWeek = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return t;
}

class CPosixFileReader final : public CMimeFileReader {
public:
  explicit CPosixFileReader(int fd) : m_fd(fd) {}
  ~CPosixFileReader() override { ::close(m_fd); }
  CPosixFileReader(const CPosixFileReader &) = delete;
  CPosixFileReader &operator=(const CPosixFileReader &) = delete;

  // Fills the buffer unless the file ends first, so true with got below capacity means end of
  // file. A failed read returns false, and got then holds the bytes already read.
  bool Read(char *buffer, std::size_t capacity, std::size_t &got) override {
    got = 0;
    while (got < capacity) {
      const ssize_t n = ::read(m_fd, buffer + got, capacity - got);
      if (n < 0) return false;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  int m_fd;
};

std::unique_ptr<CMimeFileReader> OpenFile(std::u16string_view path, std::uint64_t &size) {
  const std::string name = ToUtf8(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The reader owns fd from here on, so each later failure return closes it through the
  // destructor.
  auto reader = std::make_unique<CPosixFileReader>(fd);
  struct stat info {};
  // Only regular files are accepted, and size is written only on success.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  size = static_cast<std::uint64_t>(info.st_size);
  return reader;
}

} // namespace

CMimePlatform DefaultMimePlatform() {
  CMimePlatform platform;
  platform.newUuid = NewUuid;
  // The ANSI text is always Windows-1252 here, whatever the locale.
  platform.toAnsi = [](std::u16string_view text) { return ToWindows1252(text); };
  platform.localTime = LocalTime;
  platform.openFile = OpenFile;
  return platform;
}

} // namespace nalvi::mail
