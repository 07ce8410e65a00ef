#include "mail/transport/smtp/reply_buffer.h"

namespace nalvi::mail {

ReplyBuffer::State ReplyBuffer::Commit(std::size_t received) {
  used_ += received;
  if (used_ == buffer_.size()) {
    if (buffer_.size() >= kMaxReply) return State::TooLong;
    std::size_t next = buffer_.size() + kGrowth;
    if (next > kMaxReply) next = kMaxReply;
    buffer_.resize(next);
  }
  const char *d = buffer_.data();
  if (used_ < 5 || d[used_ - 2] != '\r' || d[used_ - 1] != '\n') return State::Incomplete;
  // The last line starts just after the last "\r\n" that begins before the final five bytes.
  std::size_t start = 0;
  for (std::size_t i = used_ - 5; i-- > 0;) {
    if (d[i] == '\r' && d[i + 1] == '\n') {
      start = i + 2;
      break;
    }
  }
  // "250 text" ends the reply, "250-text" continues it; a bare "250" line ends it too.
  const char marker = d[start + 3];
  if (marker != ' ' && !(marker == '\r' && start + 5 == used_)) return State::Incomplete;
  code_ = 0;
  for (std::size_t i = start; i < start + 3; ++i) {
    if (d[i] < '0' || d[i] > '9') {
      code_ = 0;
      break;
    }
    code_ = code_ * 10 + (d[i] - '0');
  }
  lastLine_ = start;
  complete_ = true;
  return State::Complete;
}

std::string ReplyBuffer::Text() const {
  if (complete_) return std::string(buffer_.data(), used_ - 2);
  return std::string(buffer_.data(), used_);
}

} // namespace nalvi::mail
