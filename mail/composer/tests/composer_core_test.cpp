#include "mail/composer/colour_model.h"
#include "mail/composer/composer_core.h"
#include "mail/composer/saved_message.h"
#include "mail/transport/mime_message.h"
#include "mail/transport/smtp/smtp_connection.h"

#include <gtest/gtest.h>

#include <string>

namespace nalvi::composer {
namespace {

// --- Saved-message header ---

TEST(HeaderString, EmptyFieldsGiveFiveDelimitersAndTheMarker) {
  EXPECT_EQ(BuildHeaderString({}), L"~~~~~__MEVRATA__");
}

TEST(HeaderString, RoundTripsAllFiveFields) {
  const HeaderFields fields{L"a@x.org, b@y.org", L"c@z.org", L"d@z.org",
                            L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD subject", L"C:\\a.txt, C:\\b c.pdf"};
  const auto saved = SplitSavedMessage(BuildHeaderString(fields) + L"{\\rtf1 body}");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->body, L"{\\rtf1 body}");
  EXPECT_EQ(SplitHeaderString(saved->header), fields);
}

TEST(HeaderString, SplittingRules) {
  struct Case {
    const wchar_t *header;
    HeaderFields expected;
  };
  const Case cases[] = {
      // A "~" in the subject: its second half lands in attachments, attachments are lost.
      {L"to~cc~bcc~sub~ject~att~", {L"to", L"cc", L"bcc", L"sub", L"ject"}},
      // Two fields without a trailing "~": only the first fills to.
      {L"first~second", {L"first", L"", L"", L"", L""}},
      // Fewer fields: those followed by "~" are filled.
      {L"to~cc~", {L"to", L"cc", L"", L"", L""}},
      {L"only", {}},
      {L"", {}},
      {L"~", {}},
      // Beyond the fifth field everything is ignored.
      {L"1~2~3~4~5~6~7~", {L"1", L"2", L"3", L"4", L"5"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SplitHeaderString(c.header), c.expected) << std::wstring(c.header).size();
}

TEST(SavedMessage, MarkerIsFoundOnceAndRequired) {
  EXPECT_FALSE(SplitSavedMessage(L"{\\rtf1 no marker here}").has_value());
  EXPECT_FALSE(SplitSavedMessage(L"").has_value());
  // Only the first marker separates; a later one belongs to the body.
  const auto saved = SplitSavedMessage(L"a~~~~~__MEVRATA__x__MEVRATA__y");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->header, L"a~~~~~");
  EXPECT_EQ(saved->body, L"x__MEVRATA__y");
}

TEST(TextMode, WritingAndReadingBackKeepsCrLfLines) {
  const std::string rtf = "{\\rtf1\\ansi\r\n{\\fonttbl}\r\n\\par x}\r\n";
  const std::string written = EncodeTextModeBytes(rtf);
  EXPECT_EQ(written, "{\\rtf1\\ansi\r\r\n{\\fonttbl}\r\r\n\\par x}\r\r\n");
  EXPECT_EQ(JoinTextModeLines<char>(written, true), rtf);
}

TEST(TextMode, LineEndsOnReading) {
  struct Case {
    const char *file;
    const char *text;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc\r\n"},       // a last line without an end gets one
      {"a\nb\n", "a\r\nb\r\n"}, // bare line feeds
      {"a\r\nb", "a\r\nb\r\n"}, // carriage return and line feed
      {"a\r", "a\r\n"},         // a single trailing carriage return
      {"a\rb\n", "a\rb\r\n"},   // a carriage return inside a line stays
      {"\n\n", "\r\n\r\n"},     // empty lines
  };
  for (const Case &c : cases)
    EXPECT_EQ(JoinTextModeLines<char>(c.file, true), c.text) << c.file;
  // UTF-16 files are read in binary mode: one "\r\n" per line end.
  EXPECT_EQ(JoinTextModeLines<wchar_t>(L"a\r\r\nb", false), L"a\r\r\nb\r\n");
  EXPECT_TRUE(HasUtf16ByteOrderMark("\xFF\xFE"
                                    "a"));
  EXPECT_FALSE(HasUtf16ByteOrderMark("\xFE\xFF"));
  EXPECT_FALSE(HasUtf16ByteOrderMark("\xFF"));
}

// --- Colour picker model ---

TEST(ColourTable, NamesAndValues) {
  EXPECT_EQ(kColourTable[0].name, L"Black");
  EXPECT_EQ(kColourTable[9].colour, MakeColour(255, 104, 32));
  EXPECT_EQ(kColourTable[35].name, L"Pale green "); // with its trailing space
  EXPECT_EQ(kColourTable[39].colour, 0x00FFFFFFu);
  EXPECT_EQ(MakeColour(1, 2, 3), 0x00030201u);
  EXPECT_EQ(CellOfColour(MakeColour(255, 0, 0)), 16);
  EXPECT_EQ(CellOfColour(MakeColour(1, 2, 3)), kCellNone);
  EXPECT_EQ(CellOfColour(kAutomaticColour), kCellNone);
}

TEST(PopupLayout, GridAndBoxes) {
  PopupMetrics m;
  m.edge = 2;
  m.textHeight = 13;
  m.defaultTextWidth = 60;
  m.customTextWidth = 90;
  const PopupLayout l = LayoutPopup(m);
  EXPECT_EQ(l.cellSize, 18);
  EXPECT_EQ(l.window.Width(), 8 * 18 + 4);
  EXPECT_EQ(l.defaultBox.Height(), 13 + 8 + 2);
  EXPECT_EQ(l.customBox.Height(), 13 + 8 + 2);
  EXPECT_LE(l.defaultBox.bottom, l.gridTop);
  EXPECT_GE(l.customBox.top, l.gridTop + 5 * 18);
  EXPECT_EQ(l.window.bottom, l.customBox.bottom + 2);
  // Hit tests: cells, the boxes, and outside.
  const Rect c0 = l.Cell(0), c39 = l.Cell(39);
  EXPECT_EQ(l.HitTest(c0.left, c0.top), 0);
  EXPECT_EQ(l.HitTest(c39.right - 1, c39.bottom - 1), 39);
  EXPECT_EQ(l.HitTest(l.Cell(10).left + 5, l.Cell(10).top + 5), 10);
  EXPECT_EQ(l.HitTest(l.defaultBox.left + 1, l.defaultBox.top + 1), kCellDefault);
  EXPECT_EQ(l.HitTest(l.customBox.left + 1, l.customBox.bottom - 1), kCellCustom);
  EXPECT_EQ(l.HitTest(0, 0), kCellNone);

  // Wide box text widens the window; large edges widen the cells.
  m.customTextWidth = 400;
  m.edge = 6;
  const PopupLayout wide = LayoutPopup(m);
  EXPECT_EQ(wide.window.Width(), 400 + 12);
  EXPECT_EQ(wide.cellSize, 19);
  // Without box texts there are no boxes and the grid starts at the margin.
  m = PopupMetrics{};
  m.hasDefaultBox = m.hasCustomBox = false;
  const PopupLayout bare = LayoutPopup(m);
  EXPECT_EQ(bare.defaultBox.Width(), 0);
  EXPECT_EQ(bare.customBox.Width(), 0);
  EXPECT_EQ(bare.gridTop, 2);
  EXPECT_EQ(bare.window.Height(), 5 * 18 + 4);
}

TEST(PopupPlacement, StaysOnTheScreen) {
  const Rect screen{0, 0, 1024, 768};
  // Room below and to the right: at the bottom-left corner.
  EXPECT_EQ(PlacePopup({100, 100, 158, 122}, 150, 160, screen), (Point{100, 122}));
  // Near the bottom-right corner: to the left and above.
  const Point p = PlacePopup({990, 740, 1020, 762}, 150, 160, screen);
  EXPECT_EQ(p, (Point{1024 - 150, 740 - 160}));
  // Starting left of the screen: moved right.
  EXPECT_EQ(PlacePopup({-40, 10, 18, 32}, 150, 160, screen).x, 0);
}

TEST(PopupNavigation, ArrowKeys) {
  using K = NavKey;
  struct Case {
    int from;
    K key;
    int to;
  };
  const Case cases[] = {
      {kCellNone, K::Down, 0},    {0, K::Right, 1},
      {7, K::Right, 8},           {8, K::Left, 7},
      {3, K::Down, 11},           {11, K::Up, 3},
      {3, K::Up, kCellDefault},   {0, K::Left, kCellDefault},
      {kCellDefault, K::Down, 0}, {kCellDefault, K::Up, kCellDefault},
      {35, K::Down, kCellCustom}, {39, K::Right, kCellCustom},
      {kCellCustom, K::Up, 32},   {kCellCustom, K::Down, kCellCustom},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NavigateCell(c.from, c.key, true, true), c.to) << c.from;
  // Without boxes the highlight stays inside the grid.
  EXPECT_EQ(NavigateCell(3, K::Up, false, false), 3);
  EXPECT_EQ(NavigateCell(39, K::Down, false, false), 39);
}

TEST(PickerNotifications, OrderOnEnd) {
  const ColourValue red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255);
  using V = std::vector<Notification>;
  EXPECT_EQ(PickerEndNotifications(true, red, blue),
            (V{{kColourCloseUp, blue}, {kColourSelEndOk, blue}, {kColourSelChange, blue}}));
  // The colour it already had: no selection-changed.
  EXPECT_EQ(PickerEndNotifications(true, red, red),
            (V{{kColourCloseUp, red}, {kColourSelEndOk, red}}));
  // A cancel restores the colour from before.
  EXPECT_EQ(PickerEndNotifications(false, red, blue),
            (V{{kColourCloseUp, red}, {kColourSelEndCancel, red}}));
}

// --- Account rules, texts and the message ---

TEST(Account, PortAndAuthTexts) {
  EXPECT_EQ(PortFromText(L"25"), 25);
  EXPECT_EQ(PortFromText(L" 465 "), 465);
  EXPECT_EQ(PortFromText(L"65535"), 65535);
  for (const wchar_t *bad : {L"", L"smtp", L"25a", L"-25", L"65536", L"123456", L"0"})
    EXPECT_EQ(PortFromText(bad), 0) << bad;
  using C = mail::CMEVRATASMTPConnection;
  EXPECT_EQ(AuthMethodFromText(L"AUTH LOGIN"), C::AuthLogin);
  EXPECT_EQ(AuthMethodFromText(L"LOGIN PLAIN"), C::AuthPlain);
  EXPECT_EQ(AuthMethodFromText(L"CRAM MD5"), C::AuthCramMd5);
  EXPECT_EQ(AuthMethodFromText(L"NTLM"), C::AuthNtlm);
  EXPECT_EQ(AuthMethodFromText(L"NONE"), C::AuthNone);
  EXPECT_EQ(AuthMethodFromText(L"auth login"), C::AuthNone);
  AccountSettings a;
  a.smtpHost = L"h";
  a.port = 25;
  EXPECT_FALSE(a.IsComplete());
  a.senderEmail = L"me@x.org";
  EXPECT_TRUE(a.IsComplete());
}

TEST(Texts, LanguagesAndMessages) {
  EXPECT_EQ(ComposerTextsFor(1).sendButton, "Send");
  EXPECT_EQ(ComposerTextsFor(1).fontFace, "Verdana");
  EXPECT_EQ(ComposerTextsFor(1).sent, "\n\nYour email is sent.");
  for (int language : {0, 7, -1}) {
    const ComposerTexts &t = ComposerTextsFor(language);
    EXPECT_EQ(t.fontFace, "TSCNalvi");
    EXPECT_NE(t.sendButton, "Send");
    // Each Tamil message starts with as many line breaks as its English twin.
    EXPECT_EQ(t.sent.rfind("\n\n", 0), 0u);
    EXPECT_NE(t.sent[2], '\n');
    EXPECT_EQ(t.notDelivered.rfind("\n\n", 0), 0u);
    EXPECT_EQ(t.missingReceiver[0], '\n');
    EXPECT_NE(t.missingReceiver[1], '\n');
    EXPECT_EQ(t.sendButton.find('?'), std::string::npos);
  }
}

TEST(ComposedMessage, HeadersRecipientsAndBody) {
  AccountSettings account;
  account.senderName = L"Kavi";
  account.senderEmail = L"kavi@example.org";
  ComposedMail mail;
  mail.to = L"a@example.org; b@example.org";
  mail.bcc = L"hidden@example.org";
  mail.subject = L"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD";
  mail.body = L"\u0BA8\u0BA9\u0BCD\u0BB1\u0BBF";
  mail::CMEVRATASMTPMessage message;
  BuildComposedMessage(account, mail, message);
  EXPECT_EQ(message.GetFrom().email, u"kavi@example.org");
  EXPECT_EQ(message.GetFrom().name, u"Kavi");
  EXPECT_EQ(message.GetReplyTo().email, u"kavi@example.org");
  EXPECT_EQ(message.GetSubject(), u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD");
  const std::string header = message.GetHeader();
  EXPECT_NE(header.find("a@example.org"), std::string::npos);
  EXPECT_NE(header.find("b@example.org"), std::string::npos);
  EXPECT_EQ(header.find("hidden@example.org"), std::string::npos); // blind copies stay hidden
  EXPECT_EQ(header.find("Cc:"), std::string::npos);
  EXPECT_NE(header.find("utf-8"), std::string::npos);

  // Without a name the sender is the parsed address alone.
  account.senderName.clear();
  account.senderEmail = L"Other <other@example.org>";
  mail::CMEVRATASMTPMessage second;
  BuildComposedMessage(account, mail, second);
  EXPECT_EQ(second.GetFrom().email, u"other@example.org");
}

TEST(ComposedMessage, WideTextToUtf16) {
  EXPECT_EQ(ToUtf16(L"a\u0B95"), u"a\u0B95");
  if constexpr (sizeof(wchar_t) == 4) {
    EXPECT_EQ(ToUtf16(std::wstring(1, static_cast<wchar_t>(0x1F600))), u"\U0001F600");
  }
}

// A saved message whose fields carry line breaks loads as it is, but cannot be sent until they
// are corrected.
TEST(ComposedMessage, LineBreaksFromASavedFileLoadButAreNotSendable) {
  const std::wstring header = L"x@y>\r\nRCPT TO:<evil@z~ok@example.test~~Subject~~";
  const HeaderFields fields = SplitHeaderString(header);
  EXPECT_EQ(fields.to, L"x@y>\r\nRCPT TO:<evil@z");
  AccountSettings account;
  account.senderName = L"Kavi";
  account.senderEmail = L"kavi@example.test";
  struct Case {
    std::wstring to, cc;
    bool sendable;
  } cases[] = {
      {fields.to, fields.cc, false},
      {L"Name\nBcc: evil@z <a@example.test>", L"", false},
      {std::wstring(L"a@example.test\0b", 16), L"", false},
      {L"a@example.test", L"J. R. Smith <j@example.test>", true},
  };
  for (const Case &c : cases) {
    ComposedMail mail;
    mail.to = c.to;
    mail.cc = c.cc;
    mail::CMEVRATASMTPMessage message;
    BuildComposedMessage(account, mail, message);
    EXPECT_EQ(HasSendableAddresses(message), c.sendable) << c.to.size();
  }
  // A sender name with a line break (the account page stores what it is given).
  account.senderName = L"Kavi\r\nBcc: evil@z";
  ComposedMail mail;
  mail.to = L"a@example.test";
  mail::CMEVRATASMTPMessage message;
  BuildComposedMessage(account, mail, message);
  EXPECT_FALSE(HasSendableAddresses(message));
}

} // namespace
} // namespace nalvi::composer
