#include "mail/transport/mime_codec.h"
#include "mail/transport/mime_platform.h"

#include <gtest/gtest.h>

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
  // A piece with a high byte escapes "=", "?", "_" and turns spaces into "_".
  EXPECT_EQ(EncodeHeaderWord(u"a =?_\u00E9", u"iso-8859-1"), "=?iso-8859-1?q?a_=3D=3F=5F=E9?=");
  // Line breaks cannot reach the header.
  EXPECT_EQ(EncodeHeaderWord(u"x\r\nBcc: y", u"utf-8"), "x  Bcc: y");
}

TEST_F(CodecTest, TamilSubjectBecomesOneWordPerSeventyBytes) {
  std::u16string subject;
  for (int i = 0; i < 10; ++i)
    subject += kVanakkam + u" ";
  const std::string bytes = ToUtf8(subject); // 220 bytes: pieces of 70, 70, 70, 10
  ASSERT_EQ(bytes.size(), 220u);
  const std::string encoded = EncodeHeaderWord(subject, u"UTF-8");
  std::string expected;
  for (std::size_t start = 0; start < bytes.size(); start += 70) {
    expected += "=?UTF-8?q?";
    for (char c : bytes.substr(start, 70)) {
      const auto b = static_cast<unsigned char>(c);
      if (b == ' ') {
        expected += '_';
      } else {
        const char hex[] = "0123456789ABCDEF";
        expected += {'=', hex[b >> 4], hex[b & 15]};
      }
    }
    expected += "?=";
  }
  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(encoded.find(' '), std::string::npos);
  // A mixed subject: the ASCII piece stays as it is, the Tamil piece is encoded.
  const std::u16string mixed = std::u16string(70, u'x') + kVanakkam;
  EXPECT_EQ(EncodeHeaderWord(mixed, u"utf-8"),
            std::string(70, 'x') + "=?utf-8?q?" + kVanakkamQ + "?=");
}

TEST(QuotedPrintable, EncodesAndFolds) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "Hello, world\r\n", "Hello, world\r\n"},
      {"escapes", Bytes({'a', '=', 0x00, 0x7F, 0xE0, '\t', ' ', '~', '!'}), "a=3D=00=7F=E0\t ~!"},
      // A line of 100 characters is folded after its 77th.
      {"hundred x", std::string(100, 'x'), std::string(77, 'x') + "=\r\n" + std::string(23, 'x')},
      {"hundred x then CRLF", std::string(100, 'x') + "\r\nok",
       std::string(77, 'x') + "=\r\n" + std::string(23, 'x') + "\r\nok"},
      // The break falls after the last white space within reach.
      {"at space", std::string(50, 'a') + " " + std::string(50, 'b'),
       std::string(50, 'a') + " =\r\n" + std::string(50, 'b')},
      // ... or after a complete escape.
      {"after escape", std::string(70, 'a') + "\xE9" + std::string(20, 'b'),
       std::string(70, 'a') + "=E9=\r\n" + std::string(20, 'b')},
      // A forced break never cuts an escape in two: it moves before the "=".
      {"forced before escape", std::string(76, 'a') + "\xE9" + "b",
       std::string(76, 'a') + "=\r\n=E9b"},
      // The last character of the text ends its line without a fold.
      {"last line of 78", std::string(78, 'x'), std::string(78, 'x')},
  };
  for (const auto &c : cases)
    EXPECT_EQ(QuotedPrintableEncode(c.in), c.out) << c.name;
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
