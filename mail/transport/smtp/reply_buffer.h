// Assembles one SMTP reply from the pieces a connection receives: a buffer that starts at 256
// bytes and grows by 4096 whenever a receive fills it, the completeness check on the last line,
// and a cap of 1 MiB so that a server sending an endless reply cannot exhaust memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nalvi::mail {

class ReplyBuffer {
public:
  static constexpr std::size_t kInitialSize = 256;
  static constexpr std::size_t kGrowth = 4096;
  static constexpr std::size_t kMaxReply = 1024 * 1024;

  enum class State { Incomplete, Complete, TooLong };

  ReplyBuffer() : buffer_(kInitialSize) {}
  // Where the next receive writes, and how much room it has (never more than the cap allows).
  char *space() { return buffer_.data() + used_; }
  std::size_t room() const { return buffer_.size() - used_; }
  // Takes `received` bytes written at space() and says whether the reply is complete.
  State Commit(std::size_t received);

  // What arrived so far (for a failed read), or the complete reply without its final line end.
  std::string Text() const;
  // The three-digit code of the last line (valid once complete; 0 when it is not a number).
  int code() const { return code_; }
  std::size_t size() const { return used_; }

private:
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::size_t lastLine_ = 0;
  bool complete_ = false;
  int code_ = 0;
};

} // namespace nalvi::mail
