// Renders a set of random messages for an independent parser to check. For each message N it
// writes, into the folder given as the only argument:
//   msgN.eml  the bytes sent after DATA (dot-stuffed, without the terminating ".")
//   msgN.txt  what went in, one item a line, texts as hexadecimal UTF-8:
//               subject HEX / charset NAME / from HEXNAME HEXEMAIL / to|cc HEXNAME HEXEMAIL /
//               bcc HEXEMAIL / body HEX (messages without parts) /
//               text HEX CHARSET ENCODING / file TITLE-HEX PATH-HEX (parts in order)
// and the attachment files themselves.
#include "mail/transport/mime_message.h"
#include "mail/transport/smtp_exception.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace nalvi::mail;
namespace fs = std::filesystem;

namespace {

// Lowercase hex, two digits per byte; for example "A" gives "41". Empty input becomes "-", so
// every manifest field is non-empty and space-separated fields keep their positions.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = bytes.empty() ? "-" : "";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}
// UTF-16 text is written as the hex of its UTF-8 bytes.
std::string Hex(std::u16string_view text) {
  return Hex(ToUtf8(text));
}

class CGenerator {
public:
  // The same seed yields the same sequence, so each message depends on the order of all earlier
  // draws.
  explicit CGenerator(unsigned seed) : m_random(seed) {}

  // Takes the engine output modulo n, so n must be nonzero.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(m_random() % n); }

  std::u16string TamilWord() {
    static const std::u16string words[] = {u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD",
                                           u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD",
                                           u"\u0B87\u0BA9\u0BBF\u0BAF",
                                           u"\u0BAE\u0B9F\u0BB2\u0BCD",
                                           u"\u0B95\u0BBE\u0BB2\u0BC8",
                                           u"\u0B92\u0BB0\u0BC1"};
    return words[Below(std::size(words))];
  }

  std::u16string AsciiWord() {
    static const std::u16string words[] = {u"mail", u"a=b",  u"x?y_z", u"tab\there",
                                           u"100%", u"end.", u"~!",    u"caf\u00E9"};
    return words[Below(std::size(words))];
  }

  // Ten line shapes: a lone dot, a dot before Tamil, an ASCII run of 60 to 259 characters, 76
  // ASCII characters followed by Tamil, an empty line, a trailing space, a Tamil paragraph, or
  // mixed words.
  std::u16string Line() {
    switch (Below(10)) {
    case 0: return u".";
    case 1: return u"." + TamilWord();
    case 2: return std::u16string(60 + Below(200), u'x');
    case 3: return std::u16string(76, u'a') + TamilWord();
    case 4: return u"";
    case 5: return u"trailing space " + TamilWord() + u" ";
    case 6: {
      // A Tamil paragraph of one line: well over a thousand octets.
      std::u16string paragraph;
      const std::size_t words = 60 + Below(200);
      for (std::size_t i = 0; i < words; ++i)
        paragraph += TamilWord() + u" ";
      return paragraph;
    }
    default: {
      std::u16string line;
      const std::size_t words = 1 + Below(30);
      for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) line += u' ';
        line += Below(2) ? TamilWord() : AsciiWord();
      }
      return line;
    }
    }
  }

  // Lines are separated by a randomly chosen CRLF, LF or CR. Zero lines gives an empty body.
  std::u16string Body() {
    static const std::u16string ends[] = {u"\r\n", u"\n", u"\r"};
    std::u16string body;
    // Below(40) gives 0 to 39 lines.
    const std::size_t lines = Below(40);
    for (std::size_t i = 0; i < lines; ++i) {
      if (i > 0) body += ends[Below(3)];
      body += Line();
    }
    return body;
  }

  std::string Binary(std::size_t size) {
    std::string data(size, '\0');
    for (char &c : data)
      c = static_cast<char>(m_random() & 0xFF);
    return data;
  }

private:
  std::mt19937 m_random;
};

// Builds message index from gen, then writes its manifest, its attachment files and its .eml into
// dir. Draws from gen happen in a fixed order, so adding or moving a draw changes every later
// message.
void Render(const fs::path &dir, int index, CGenerator &gen) {
  CMEVRATASMTPMessage message;
  std::ofstream manifest(dir / ("msg" + std::to_string(index) + ".txt"));
  // Only message 1 uses iso-8859-1. Its subject, sender, recipient names and body use Latin-1 text
  // instead of Tamil.
  const bool latin = index == 1;
  const std::u16string charset = latin ? u"iso-8859-1" : u"utf-8";
  message.SetCharset(charset);
  manifest << "charset " << ToUtf8(charset) << "\n";

  std::u16string subject;
  // The subject depends on index % 4. 0 gives 150 unbroken characters, 1 gives twelve words, 2
  // gives forty words, and 3 gives a short "Re:" subject.
  switch (index % 4) {
  case 0: subject = std::u16string(150, u's'); break;
  case 1:
    for (int i = 0; i < 12; ++i)
      subject += (latin ? u"caf\u00E9" : gen.TamilWord()) + u" ";
    break;
  case 2:
    // A long Tamil subject: about two hundred characters in one header.
    for (int i = 0; i < 40; ++i)
      subject += (latin ? u"na\u00EFve" : gen.TamilWord()) + u" ";
    break;
  default: subject = u"Re: " + gen.TamilWord() + u" report"; break;
  }
  message.SetSubject(subject);
  manifest << "subject " << Hex(subject) << "\n";

  // Names containing dots, commas, quotes, parentheses, backslashes and angle brackets, used when
  // index is a multiple of 3.
  static const std::u16string kSpecialNames[] = {u"J. R. Smith", u"Smith, John",
                                                 u"O'Brien \"Bob\" (home)", u"a\\b <c>"};
  const CMEVRATASMTPAddress from(latin            ? u"Ren\u00E9"
                                 : index % 3 == 0 ? kSpecialNames[gen.Below(4)]
                                                  : gen.TamilWord() + u" K",
                                 u"sender@example.com");
  message.SetFrom(from);
  message.SetReplyTo(from);
  manifest << "from " << Hex(from.name) << " " << Hex(from.email) << "\n";

  const char *kinds[] = {"to", "cc", "bcc"};
  for (int kind = 0; kind < 3; ++kind) {
    // There is always at least one To recipient; Cc and Bcc may be empty.
    const std::size_t count = kind == 0 ? 1 + gen.Below(3) : gen.Below(3);
    std::u16string list;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t pick = gen.Below(4);
      const std::u16string name = pick == 0   ? (latin ? u"Jos\u00E9" : gen.TamilWord())
                                  : pick == 1 ? u"Dr. Who"
                                              : u"";
      const std::u16string email = u"r" + std::u16string(1, char16_t(u'0' + i)) + u"." +
                                   std::u16string(1, char16_t(u'a' + kind)) + u"@example.org";
      list += name.empty() ? email : name + u" <" + email + u">";
      // Every entry, including the last, is followed by "; ", so trailing and blank separators
      // reach the parser.
      list += u"; ";
      if (kind == 2) {
        // Bcc lines record only the address, since no name is expected back.
        manifest << "bcc " << Hex(email) << "\n";
      } else {
        manifest << kinds[kind] << " " << Hex(name) << " " << Hex(email) << "\n";
      }
    }
    // kind is cast straight to RecipientType, so kinds must follow that enumeration's order.
    message.AddMultipleRecipients(list, static_cast<RecipientType>(kind));
  }

  std::u16string body = gen.Body();
  // Message 1 gets a fixed body: Latin-1 words, a line starting with a dot, and a 90-character
  // run.
  if (latin) body = u"caf\u00E9 na\u00EFve\r\n.dot\n" + std::u16string(90, u'y');
  if (!body.empty()) message.AddTextBody(body);
  // The manifest records the CRLF-normalised body rather than the mixed line ends that were passed
  // in.
  const std::u16string normalised = NormaliseLineEnds(body);

  // Messages with index % 4 == 3 get no attachments.
  const std::size_t attachments = index % 4 == 3 ? 0 : gen.Below(4);
  const bool base64Text = index == 5;
  std::vector<std::string> parts;
  if (!body.empty())
    parts.push_back("text " + Hex(normalised) + " " + ToUtf8(charset) + " quoted-printable");
  for (std::size_t i = 0; i < attachments; ++i) {
    // Sizes of 0 to 3 bytes, 57 and 58 bytes on either side of one 76-character Base64 line, and 5
    // bytes past two reader chunks.
    static const std::size_t sizes[] = {0, 1, 2, 3, 57, 58, CMimeBodyReader::kChunkBytes * 2 + 5};
    // Two draws in three pick a listed size; otherwise the size is below 200000.
    const std::size_t size = gen.Below(3) ? sizes[gen.Below(std::size(sizes))] : gen.Below(200000);
    // Some attachments have Tamil names, one of them long.
    const std::u16string tamilTitle =
        i == 1 ? gen.TamilWord() + u" " + std::u16string(70, u'n') + gen.TamilWord()
               : gen.TamilWord();
    // Odd-numbered attachments get Tamil titles, and attachment 1 gets a long one. For example,
    // index 4 and i 0 give "file 4-0.bin".
    const std::string title = (i % 2 ? ToUtf8(tamilTitle) + " " : std::string("file ")) +
                              std::to_string(index) + "-" + std::to_string(i) + ".bin";
    // u8path reads the title as UTF-8, so Tamil titles become the intended file names.
    const fs::path path = dir / fs::u8path(title);
    std::ofstream(path, std::ios::binary) << gen.Binary(size);
    message.AddMultipleAttachments(path.u16string());
    // The path field holds path.string(), the native narrow form of the path.
    parts.push_back("file " + Hex(title) + " " + Hex(path.string()));
  }
  // Only message 5 adds a base64 text part after any attachments, which also makes it MIME.
  if (base64Text) {
    CMEVRATASMTPBodyPart part;
    part.SetCharset(u"utf-8");
    const std::u16string text = u"." + gen.TamilWord() + u"\r\n" + gen.Body();
    part.SetText(text);
    part.SetBase64(true);
    message.AddBodyPart(part);
    parts.push_back("text " + Hex(NormaliseLineEnds(text)) + " utf-8 base64");
  }
  // A MIME message lists its parts in order. Otherwise the single body is recorded, as "-" when it
  // is empty.
  if (message.IsMime()) {
    for (const std::string &part : parts)
      manifest << part << "\n";
  } else {
    manifest << "body " << Hex(normalised) << "\n";
  }

  std::ofstream eml(dir / ("msg" + std::to_string(index) + ".eml"), std::ios::binary);
  CMimeMessageReader reader(message);
  // Pieces are written as they arrive; an empty piece ends the stream.
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
    eml.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    // Exit status 2 means wrong usage.
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  // A fixed seed makes every run write the same set of messages.
  CGenerator gen(20261212);
  try {
    for (int index = 0; index < 24; ++index)
      Render(dir, index, gen);
  } catch (const CMEVRATASMTPException &e) {
    std::fprintf(stderr, "rendering failed: 0x%08x\n", static_cast<unsigned>(e.Code()));
    return 1;
  }
  return 0;
}
