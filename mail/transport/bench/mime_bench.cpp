// Throughput of the transfer encodings (base64 beside OpenSSL's EVP_EncodeBlock on the same
// buffer, quoted-printable on Tamil and on English text) and the peak resident memory of a
// process that renders a message with a 50 MiB attachment.
//
//   nalvi_mail_mime_bench [Google Benchmark options]
//   nalvi_mail_mime_bench --render-rss FILE   (used by the former in a child process)
#include "mail/transport/mime_message.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace nalvi::mail;
namespace fs = std::filesystem;

namespace {

// 16 MiB of input per iteration for the base64 benchmarks, and also the target length of
// TextBuffer.
constexpr std::size_t kBufferBytes = 16u << 20;
// Size of the attachment file written both for the render benchmark and for the memory
// measurement.
constexpr std::uint64_t kAttachmentBytes = 50u << 20;

const std::string &RandomBuffer() {
  // Built once on first use with the fixed seed 1, so every run encodes the same bytes; 16 MiB is
  // a multiple of 8, so every 8-byte copy stays inside the buffer.
  static const std::string buffer = [] {
    std::string data(kBufferBytes, '\0');
    std::mt19937_64 random(1);
    for (std::size_t i = 0; i < data.size(); i += 8) {
      const std::uint64_t value = random();
      std::memcpy(&data[i], &value, 8);
    }
    return data;
  }();
  return buffer;
}

// Text of about 16 MiB made of lines of words: Tamil (UTF-8, escaped by quoted-printable) or
// English (copied).
std::string TextBuffer(bool tamil) {
  const std::u16string words[] = {u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD",
                                  u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", u"\u0B87\u0BA9\u0BBF\u0BAF"};
  const std::string english[] = {"message", "the", "attachment", "sent", "today,"};
  std::string text;
  std::mt19937 random(2);
  // The loop stops only after the line that passes 16 MiB, so the text runs a little over; each
  // line holds 12 words, each followed by a space, and ends with CRLF.
  while (text.size() < kBufferBytes) {
    for (int w = 0; w < 12; ++w) {
      text += tamil ? ToUtf8(words[random() % 3]) : english[random() % 5];
      text += ' ';
    }
    text += "\r\n";
  }
  return text;
}

void BM_Base64Ours(benchmark::State &state) {
  const std::string &data = RandomBuffer();
  std::string out;
  // 57 input bytes make one 76-character line (57 / 3 × 4), so the reserve adds 2 line-end bytes
  // per 57 input bytes plus some slack; clear() keeps this capacity across iterations.
  out.reserve(data.size() / 3 * 4 + data.size() / 57 * 2 + 8);
  for (auto _ : state) {
    out.clear();
    // A fresh encoder in each iteration carries no state over; the whole buffer goes in one call,
    // with the flag that BM_QuotedPrintable passes only on its final call.
    CBase64Encoder encoder;
    encoder.Encode(data, true, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  state.SetLabel("76-character lines");
}

void BM_Base64OursOneLine(benchmark::State &state) {
  const std::string &data = RandomBuffer();
  std::string out;
  out.reserve(data.size() / 3 * 4 + 8);
  for (auto _ : state) {
    out.clear();
    CBase64Encoder encoder(kBase64NoLineEnds);
    encoder.Encode(data, true, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  state.SetLabel("one line");
}

void BM_Base64OpenSslEncodeBlock(benchmark::State &state) {
  const std::string &data = RandomBuffer();
  // EVP_EncodeBlock writes 4 characters per 3 input bytes with no line ends, then a NUL:
  // 16,777,216 bytes make 5,592,406 groups, 22,369,624 characters plus the NUL, within the
  // 22,369,628 bytes allocated.
  std::string out(data.size() / 3 * 4 + 8, '\0');
  for (auto _ : state) {
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(data.data()),
                                  static_cast<int>(data.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  state.SetLabel("one line");
}

void BM_QuotedPrintable(benchmark::State &state) {
  // Arg(0) runs the English text and Arg(1) the Tamil text, as registered below.
  const bool tamil = state.range(0) != 0;
  const std::string text = TextBuffer(tamil);
  std::string out;
  for (auto _ : state) {
    out.clear();
    CQuotedPrintableEncoder encoder;
    // The text goes in slices of CMimeBodyReader::kChunkBytes with false on each; the final empty
    // call with true ends the encoding.
    for (std::size_t at = 0; at < text.size(); at += CMimeBodyReader::kChunkBytes)
      encoder.Encode(std::string_view(text).substr(at, CMimeBodyReader::kChunkBytes), false, out);
    encoder.Encode({}, true, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetLabel(tamil ? "Tamil UTF-8 text" : "English text");
}

CMEVRATASMTPMessage MessageWithAttachment(const fs::path &file) {
  CMEVRATASMTPMessage message;
  message.SetCharset(u"utf-8");
  message.SetFrom(CMEVRATASMTPAddress(u"Sender", u"sender@example.com"));
  message.AddMultipleRecipients(u"to@example.com", RecipientType::To);
  message.SetSubject(u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD");
  message.AddTextBody(u"Attached.");
  message.AddMultipleAttachments(file.u16string());
  return message;
}

void BM_RenderMessage50MiB(benchmark::State &state) {
  // The process id in the name keeps concurrent runs from writing the same file.
  const fs::path file = fs::temp_directory_path() / ("nalvi-bench-" + std::to_string(getpid()));
  {
    std::ofstream out(file, std::ios::binary);
    const std::string &data = RandomBuffer();
    // Writes whole copies of the 16 MiB buffer and then a shortened last one: 16 + 16 + 16 + 2 =
    // 50 MiB.
    for (std::uint64_t written = 0; written < kAttachmentBytes; written += data.size())
      out.write(data.data(), static_cast<std::streamsize>(
                                 std::min<std::uint64_t>(data.size(), kAttachmentBytes - written)));
  }
  const CMEVRATASMTPMessage message = MessageWithAttachment(file);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    // A new reader in each iteration renders the message from the start; the first empty piece
    // ends the rendering.
    CMimeMessageReader reader(message);
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
      bytes += piece.size();
  }
  fs::remove(file);
  // Throughput counts attachment bytes, while rendered_bytes is the average output length per
  // iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kAttachmentBytes));
  state.counters["rendered_bytes"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_Base64Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64OursOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64OpenSslEncodeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMessage50MiB)->Unit(benchmark::kMillisecond);

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is the peak resident set in kibibytes, and it never goes down during the
  // process's life.
  return usage.ru_maxrss;
}

// In a fresh process: render the whole message (pulling and dropping every piece, as the SMTP
// session sends it) and print the peak resident memory before and after.
int RenderAndReportRss(const char *path) {
  // Read before the message is built, so the printed pair shows how far building and rendering
  // raised the peak.
  const long before = PeakResidentKiB();
  const CMEVRATASMTPMessage message = MessageWithAttachment(path);
  CMimeMessageReader reader(message);
  std::uint64_t bytes = 0;
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
    bytes += piece.size();
  // Three space-separated fields on stdout, in the order that MeasureRenderRss parses them.
  std::printf("%ld %ld %llu\n", before, PeakResidentKiB(), static_cast<unsigned long long>(bytes));
  return 0;
}

void MeasureRenderRss(const char *self) {
  const fs::path file = fs::temp_directory_path() / ("nalvi-rss-" + std::to_string(getpid()));
  {
    // The file is written here in 1 MiB blocks with its own seed, 50 blocks in all, so this step
    // needs only one block of memory at a time.
    std::ofstream out(file, std::ios::binary);
    std::mt19937_64 random(3);
    std::string block(1u << 20, '\0');
    for (std::uint64_t written = 0; written < kAttachmentBytes; written += block.size()) {
      for (std::size_t i = 0; i < block.size(); i += 8) {
        const std::uint64_t value = random();
        std::memcpy(&block[i], &value, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  // The child is this same executable in its --render-rss mode, and its stdout comes back through
  // the pipe.
  const std::string command = std::string(self) + " --render-rss " + file.string();
  FILE *child = popen(command.c_str(), "r");
  long before = 0, peak = 0;
  unsigned long long bytes = 0;
  // If popen failed, fields stays 0 and only the failure line is printed.
  const int fields = child ? std::fscanf(child, "%ld %ld %llu", &before, &peak, &bytes) : 0;
  if (child) pclose(child);
  fs::remove(file);
  if (fields != 3) {
    std::printf("peak resident memory: measurement failed\n");
    return;
  }
  std::printf("Rendering a message with a 50 MiB attachment (%llu bytes rendered):\n"
              "  peak resident memory %.1f MiB (process before rendering: %.1f MiB)\n\n",
              bytes, static_cast<double>(peak) / 1024.0, static_cast<double>(before) / 1024.0);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  // The child mode is checked before anything else, so the child runs no benchmarks and no second
  // measurement.
  if (argc == 3 && std::strcmp(argv[1], "--render-rss") == 0) return RenderAndReportRss(argv[2]);
  // The memory measurement runs on every normal start, before Google Benchmark reads its options.
  MeasureRenderRss(fs::read_symlink("/proc/self/exe").c_str());
  benchmark::Initialize(&argc, argv);
  // Any option Google Benchmark does not recognise ends the run with exit code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
