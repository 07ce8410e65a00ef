// What message building takes from the platform: fresh UUID strings for boundaries, the ANSI
// code page, the local time with its zone for the Date header, and reading attachment files.
// Each is a replaceable hook so that tests can fix boundaries and dates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace nalvi::mail {

// Local wall-clock time and the zone's offset from UTC in minutes (east positive).
struct MimeLocalTime {
  int year = 1970;
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int dayOfWeek = 4; // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;
};

// An attachment opened for reading. Read fills up to `capacity` bytes and sets `got`; a
// return of false is a read error, `got` == 0 with true is the end of the file.
class CMimeFileReader {
public:
  virtual ~CMimeFileReader() = default;
  virtual bool Read(char *buffer, std::size_t capacity, std::size_t &got) = 0;
};

struct CMimePlatform {
  // The canonical text form of a new UUID: 36 lower-case characters in 8-4-4-4-12 groups.
  std::function<std::string()> newUuid;
  // UTF-16 text to bytes of the ANSI code page.
  std::function<std::string(std::u16string_view)> toAnsi;
  std::function<MimeLocalTime()> localTime;
  // Opens an existing file for reading without sharing and reports its size; null when it
  // cannot be opened or its size cannot be read.
  std::function<std::unique_ptr<CMimeFileReader>(std::u16string_view path, std::uint64_t &size)>
      openFile;
};

// The hooks in use. Starts with the platform's own; tests may replace members (and should put
// the old ones back, see CScopedMimePlatform).
CMimePlatform &MimePlatform();
// The platform's own hooks.
CMimePlatform DefaultMimePlatform();

class CScopedMimePlatform {
public:
  CScopedMimePlatform() : m_saved(MimePlatform()) {}
  ~CScopedMimePlatform() { MimePlatform() = m_saved; }
  CScopedMimePlatform(const CScopedMimePlatform &) = delete;
  CScopedMimePlatform &operator=(const CScopedMimePlatform &) = delete;

private:
  CMimePlatform m_saved;
};

} // namespace nalvi::mail
