// libFuzzer target: SMTP replies arriving in arbitrary pieces. The first byte of each piece
// gives its length; the assembled reply must respect the cap and the completeness rule.
#include "mail/transport/smtp/reply_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using nalvi::mail::ReplyBuffer;
  ReplyBuffer reply;
  std::size_t at = 0;
  std::size_t total = 0;
  ReplyBuffer::State state = ReplyBuffer::State::Incomplete;
  // Inputs are repeated: a first byte of 0xFF runs on to the cap, others stop at 8 rounds.
  const std::size_t limit = size > 0 && data[0] == 0xFF ? 2 * ReplyBuffer::kMaxReply : size * 8;
  const bool flood = size > 0 && data[0] == 0xFF;
  while (state == ReplyBuffer::State::Incomplete && size > 1 && total < limit) {
    std::size_t piece = flood ? reply.room() : static_cast<std::size_t>(data[at % size]) + 1;
    if (!flood) at = (at + 1) % size;
    if (piece > reply.room()) piece = reply.room();
    for (std::size_t done = 0; done < piece;) {
      const std::size_t n = std::min(piece - done, size - at);
      std::memcpy(reply.space() + done, data + at, n);
      done += n;
      at = (at + n) % size;
    }
    total += piece;
    state = reply.Commit(piece);
  }
  const std::string text = reply.Text();
  if (text.size() > ReplyBuffer::kMaxReply) std::abort();
  if (state == ReplyBuffer::State::Complete) {
    if (reply.code() < 0 || reply.code() > 999) std::abort();
    if (text.size() + 2 != reply.size()) std::abort();
  }
  if (state == ReplyBuffer::State::TooLong && text.size() != ReplyBuffer::kMaxReply) std::abort();
  return 0;
}
