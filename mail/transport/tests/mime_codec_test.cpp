#include "mail/transport/mime_codec.h"
#include "mail/transport/mime_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace nalvi::mail;

namespace {

// Tamil "vanakkam" (greetings) and its UTF-8 escapes.
const std::u16string kVanakkam = u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD";
const std::string kVanakkamQ = "=E0=AE=B5=E0=AE=A3=E0=AE=95=E0=AF=8D=E0=AE=95=E0=AE=AE=E0=AF=8D";

// The Windows-1252 code page for the ANSI conversion, so that results do not depend on the
// system's code page.
class CodecTest : public ::testing::Test {
protected:
  void SetUp() override {
    MimePlatform().toAnsi = [](std::u16string_view text) { return ToWindows1252(text); };
  }
  CScopedMimePlatform m_restore;
};

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values)
    out += static_cast<char>(v);
  return out;
}

} // namespace

TEST(Utf8, ConvertsEveryLengthAndSurrogates) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"A", "A"},
      {u"\u00E9", Bytes({0xC3, 0xA9})},
      {u"\u0BB5", Bytes({0xE0, 0xAE, 0xB5})},
      {u"\U0001F600", Bytes({0xF0, 0x9F, 0x98, 0x80})},
      // A lone high or low surrogate is written as three bytes of its own value.
      {std::u16string(1, char16_t(0xD83D)) + u"x", Bytes({0xED, 0xA0, 0xBD, 'x'})},
      {std::u16string(1, char16_t(0xDE00)), Bytes({0xED, 0xB8, 0x80})},
      // A low surrogate before a high one is not a pair.
      {std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
       Bytes({0xED, 0xB8, 0x80, 0xED, 0xA0, 0xBD})},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ToUtf8(c.in), c.out);
}

TEST(Windows1252, MapsItsCharactersAndReplacesTheRest) {
  EXPECT_EQ(ToWindows1252(u"a\u00E9\u20AC\u2019\u0178\u0081"),
            Bytes({'a', 0xE9, 0x80, 0x92, 0x9F, 0x81}));
  EXPECT_EQ(ToWindows1252(u"\u0BB5\U0001F600\u0080"), "???");
}

TEST(Charset, Utf8IsRecognisedWithoutRegardToCase) {
  EXPECT_TRUE(IsUtf8Charset(u"UTF-8"));
  EXPECT_TRUE(IsUtf8Charset(u"utf-8"));
  EXPECT_TRUE(IsUtf8Charset(u"Utf-8"));
  EXPECT_FALSE(IsUtf8Charset(u"utf8"));
  EXPECT_FALSE(IsUtf8Charset(u"iso-8859-1"));
}

TEST(LineEnds, EveryKindBecomesCrLf) {
  EXPECT_EQ(NormaliseLineEnds(u"a\rb\nc\r\nd"), u"a\r\nb\r\nc\r\nd");
  EXPECT_EQ(NormaliseLineEnds(u"\r\r\n\n\n\r"), u"\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(NormaliseLineEnds(u""), u"");
}

TEST_F(CodecTest, HeaderWords) {
  const std::u16string ascii150(150, u'a');
  EXPECT_EQ(EncodeHeaderWord(ascii150, u"utf-8"), std::string(150, 'a'));
  EXPECT_EQ(EncodeHeaderWord(kVanakkam, u"utf-8"), "=?utf-8?q?" + kVanakkamQ + "?=");
  // Inside a word only letters, digits and "!*+-/" stand for themselves; spaces become "_".
  EXPECT_EQ(EncodeHeaderWord(u"a =?_.\u00E9", u"iso-8859-1"), "=?iso-8859-1?q?a_=3D=3F=5F=2E=E9?=");
  // Line breaks cannot reach the header.
  EXPECT_EQ(EncodeHeaderWord(u"x\r\nBcc: y", u"utf-8"), "x  Bcc: y");
  // Other control characters are encoded, never sent raw.
  EXPECT_EQ(EncodeHeaderWord(std::u16string(u"a\0b", 3), u"utf-8"), "=?utf-8?q?a=00b?=");
}

// Decodes a run of "q" encoded words separated by single spaces (as a reader does: the spaces
// between words are dropped).
std::string DecodeWords(const std::string &value, const std::string &open) {
  std::string out;
  std::size_t at = 0;
  while (at < value.size()) {
    EXPECT_EQ(value.compare(at, open.size(), open), 0) << value.substr(at);
    const std::size_t end = value.find("?=", at + open.size());
    EXPECT_NE(end, std::string::npos);
    const std::string word = value.substr(at, end + 2 - at);
    EXPECT_LE(word.size(), 75u) << word;
    const std::string text = value.substr(at + open.size(), end - at - open.size());
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '_') {
        bytes += ' ';
      } else if (text[i] == '=') {
        bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        bytes += text[i];
      }
    }
    // Every word holds whole UTF-8 characters.
    EXPECT_NE(static_cast<unsigned char>(bytes.front()) & 0xC0, 0x80u) << word;
    const auto last = static_cast<unsigned char>(bytes.back());
    EXPECT_TRUE(last < 0x80 || (last & 0xC0) == 0x80) << word;
    out += bytes;
    at = end + 2;
    if (at < value.size()) {
      EXPECT_EQ(value[at], ' ');
      ++at;
    }
  }
  return out;
}

TEST_F(CodecTest, LongTamilSubjectBecomesWordsOfAtMost75WholeCharacters) {
  std::u16string subject;
  for (int i = 0; i < 10; ++i)
    subject += kVanakkam + u" ";
  const std::string encoded = EncodeHeaderWord(subject, u"UTF-8");
  EXPECT_EQ(DecodeWords(encoded, "=?UTF-8?q?"), ToUtf8(subject));
  EXPECT_GT(std::count(encoded.begin(), encoded.end(), ' '), 3);
  // A mixed subject is encoded as a whole: an encoded word next to plain text would need
  // white space of its own.
  const std::u16string mixed = std::u16string(70, u'x') + kVanakkam;
  EXPECT_EQ(DecodeWords(EncodeHeaderWord(mixed, u"utf-8"), "=?utf-8?q?"), ToUtf8(mixed));
  // Characters outside the basic plane (four bytes) are not split either.
  std::u16string emoji;
  for (int i = 0; i < 40; ++i)
    emoji += u"\U0001F600";
  EXPECT_EQ(DecodeWords(EncodeHeaderWord(emoji, u"utf-8"), "=?utf-8?q?"), ToUtf8(emoji));
}

TEST(HeaderLines, FoldedAt78WhereWhiteSpaceAllows) {
  std::string subject = "Subject:";
  for (int i = 0; i < 30; ++i)
    subject += " word" + std::to_string(i);
  const std::string folded = FoldHeaderLine(subject);
  std::string unfolded;
  std::size_t start = 0;
  while (start <= folded.size()) {
    std::size_t end = folded.find("\r\n", start);
    if (end == std::string::npos) end = folded.size();
    EXPECT_LE(end - start, 78u) << folded.substr(start, end - start);
    if (start > 0) {
      EXPECT_EQ(folded[start], ' '); // a folded line starts with white space
    }
    unfolded += folded.substr(start, end - start);
    start = end + 2;
  }
  EXPECT_EQ(unfolded, subject);
  // A word longer than a line stays whole, beside the header's name.
  const std::string longWord = "X-Long: " + std::string(120, 'a');
  EXPECT_EQ(FoldHeaderLine(longWord), longWord);
  // An address list may break after a comma outside quotes.
  std::string to = "To: \"Smith, John\" <a@example.com>";
  for (int i = 0; i < 6; ++i)
    to += ",person" + std::to_string(i) + "@example.com";
  const std::string foldedTo = FoldHeaderLine(to, true);
  EXPECT_NE(foldedTo.find(",\r\n person"), std::string::npos) << foldedTo;
  EXPECT_NE(foldedTo.find("\"Smith, John\""), std::string::npos) << foldedTo;
}

TEST_F(CodecTest, DisplayNamesAsPhrases) {
  struct Case {
    std::u16string name;
    std::string phrase;
  } cases[] = {
      {u"Kumar", "Kumar"},
      {u"Kumar Raja", "Kumar Raja"},
      {u"J. R. Smith", "\"J. R. Smith\""},
      {u"Smith, John", "\"Smith, John\""},
      {u"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
      {u"=?utf-8?q?x?=", "\"=?utf-8?q?x?=\""},
      {kVanakkam, "=?utf-8?q?" + kVanakkamQ + "?="},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EncodePhrase(c.name, u"utf-8", true), c.phrase) << c.phrase;
  EXPECT_EQ(EncodePhrase(u"Ren\u00E9", u"iso-8859-1", false), "\"Ren\xE9\"");
}

TEST_F(CodecTest, ParametersBeyondShortAsciiUseContinuations) {
  EXPECT_EQ(EncodeParameter("name", u"a.bin"), "name=\"a.bin\"");
  const std::string tamil = EncodeParameter("filename", kVanakkam + u" \"x\".txt");
  EXPECT_EQ(tamil.rfind("filename*0*=utf-8''%E0%AE%B5", 0), 0u) << tamil;
  EXPECT_NE(tamil.find("; filename*1*="), std::string::npos) << tamil;
  EXPECT_NE(tamil.find("%20%22x%22.txt"), std::string::npos) << tamil;
}

TEST(QuotedPrintable, EncodesAndFolds) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "Hello, world\r\n", "Hello, world\r\n"},
      {"escapes", Bytes({'a', '=', 0x00, 0x7F, 0xE0, '\t', ' ', '~', '!'}), "a=3D=00=7F=E0\t ~!"},
      // No line, with its soft break, is longer than 76 characters.
      {"hundred x", std::string(100, 'x'), std::string(75, 'x') + "=\r\n" + std::string(25, 'x')},
      {"hundred x then CRLF", std::string(100, 'x') + "\r\nok",
       std::string(75, 'x') + "=\r\n" + std::string(25, 'x') + "\r\nok"},
      // A break never cuts an escape in two.
      {"before escape", std::string(74, 'a') + "\xE9" + "b", std::string(74, 'a') + "=\r\n=E9b"},
      // White space at the end of a line or of the text is escaped: readers drop it otherwise.
      {"trailing space", "a \r\nb\t\r\nc ", "a=20\r\nb=09\r\nc=20"},
      {"inner space", "a b\tc", "a b\tc"},
      // A carriage return or line feed that is not part of a line end is escaped.
      {"bare breaks", "a\rb\nc", "a=0Db=0Ac"},
      {"line of 75", std::string(75, 'x'), std::string(75, 'x')},
  };
  for (const auto &c : cases)
    EXPECT_EQ(QuotedPrintableEncode(c.in), c.out) << c.name;
}

// Text of which every byte is escaped (Tamil in UTF-8) takes the most room: 25 escapes a line,
// then a soft break. A long run of it is encoded whole, in one call and in chunks.
TEST(QuotedPrintable, TextOfOnlyEscapesFoldsEvery25Bytes) {
  const std::string input(4000, '\xE0');
  std::string line;
  for (int i = 0; i < 25; ++i)
    line += "=E0";
  std::string expected;
  for (int i = 0; i < 160; ++i)
    expected += (i == 0 ? "" : "=\r\n") + line;
  EXPECT_EQ(QuotedPrintableEncode(input), expected);
  CQuotedPrintableEncoder encoder;
  std::string out;
  for (std::size_t at = 0; at < input.size(); at += 1000)
    encoder.Encode(std::string_view(input).substr(at, 1000), false, out);
  encoder.Encode({}, true, out);
  EXPECT_EQ(out, expected);
}

TEST(QuotedPrintable, WhichTextNeedsIt) {
  EXPECT_FALSE(NeedsQuotedPrintable("plain text\r\n\twith a tab\r\n"));
  EXPECT_FALSE(NeedsQuotedPrintable(std::string(998, 'x') + "\r\n" + std::string(998, 'y')));
  EXPECT_TRUE(NeedsQuotedPrintable(std::string(999, 'x')));
  EXPECT_TRUE(NeedsQuotedPrintable("caf\xC3\xA9"));
  EXPECT_TRUE(NeedsQuotedPrintable(std::string("a\0b", 3)));
  EXPECT_TRUE(NeedsQuotedPrintable("bare\rreturn"));
}

TEST(QuotedPrintable, ChunkedInputGivesTheSameText) {
  std::mt19937 random(7);
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    const auto r = random() % 100;
    input += r < 3 ? '\n' : r < 6 ? '\r' : r < 20 ? ' ' : r < 30 ? '=' : r < 45 ? '\xE0' : 'a';
  }
  const std::string whole = QuotedPrintableEncode(input);
  for (std::size_t chunk : {1u, 2u, 3u, 76u, 77u, 78u, 1000u}) {
    CQuotedPrintableEncoder encoder;
    std::string out;
    for (std::size_t at = 0; at < input.size(); at += chunk)
      encoder.Encode(std::string_view(input).substr(at, chunk), false, out);
    encoder.Encode({}, true, out);
    EXPECT_EQ(out, whole) << "chunk " << chunk;
  }
}

TEST(Base64, KnownValuesAndFlags) {
  struct Case {
    std::string in;
    unsigned flags;
    std::string out;
  } cases[] = {
      {"", kBase64Default, ""},
      {"f", kBase64Default, "Zg=="},
      {"fo", kBase64Default, "Zm8="},
      {"foo", kBase64Default, "Zm9v"},
      {"foob", kBase64Default, "Zm9vYg=="},
      {"fooba", kBase64NoPadding, "Zm9vYmE"},
      {"foob", kBase64NoPadding, "Zm9vYg"},
      {Bytes({0xFB, 0xFF, 0xBF}), kBase64Default, "+/+/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Base64Encode(c.in, c.flags), c.out) << c.in;
}

TEST(Base64, LinesOfSeventySixWithoutFinalLineEnd) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> lines;
  } cases[] = {{57, {76}}, {58, {76, 4}}, {114, {76, 76}}, {115, {76, 76, 4}}, {56, {76}}};
  for (const auto &c : cases) {
    const std::string encoded = Base64Encode(std::string(c.size, 'q'));
    std::vector<std::size_t> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = encoded.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(end - start);
    lines.push_back(encoded.size() - start);
    EXPECT_EQ(lines, c.lines) << c.size;
    EXPECT_EQ(Base64Decode(encoded), std::string(c.size, 'q'));
  }
  const std::string oneLine = Base64Encode(std::string(300, 'q'), kBase64NoLineEnds);
  EXPECT_EQ(oneLine.size(), 400u);
  EXPECT_EQ(oneLine.find('\r'), std::string::npos);
}

TEST(Base64, ChunkedEncodingAndDecodingRoundTrip) {
  std::mt19937 random(11);
  std::string data(5000, '\0');
  for (char &c : data)
    c = static_cast<char>(random() & 0xFF);
  const std::string whole = Base64Encode(data);
  for (std::size_t chunk : {1u, 3u, 56u, 57u, 100u, 171u}) {
    CBase64Encoder encoder;
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += chunk)
      encoder.Encode(std::string_view(data).substr(at, chunk), false, out);
    encoder.Encode({}, true, out);
    EXPECT_EQ(out, whole) << "chunk " << chunk;
  }
  EXPECT_EQ(Base64Decode(whole), data);
  // Decoding skips what is not in the alphabet and keeps whole bytes only.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYm*F!y"), "foobar");
  EXPECT_EQ(Base64Decode("Zm9vY"), "foo");
  EXPECT_EQ(Base64Decode("VXNlcm5hbWU6"), "Username:");
}

TEST(DotStuffing, DotsAtLineStartsAreDoubled) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {".first\r\nsecond", "..first\r\nsecond"},
      {"a\r\n.\r\nb", "a\r\n..\r\nb"},
      {"a.b\n.c\r.d", "a.b\n.c\r.d"},
      {"\r\n..\r\n", "\r\n...\r\n"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DotStuff(c.in), c.out) << c.in;
  // Chunk boundaries inside "\r\n." do not matter.
  const std::string text = ".a\r\n.b\r\n\r\n.c.\r\n..";
  for (std::size_t chunk = 1; chunk < 4; ++chunk) {
    CDotStuffer stuffer;
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += chunk)
      stuffer.Apply(std::string_view(text).substr(at, chunk), out);
    EXPECT_EQ(out, DotStuff(text)) << chunk;
  }
  EXPECT_EQ(DotStuff(text), "..a\r\n..b\r\n\r\n..c.\r\n...");
}
