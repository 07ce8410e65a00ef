/*
 * Holds the composer's platform-free rules: two fixed sets of UI texts picked by language, parsers
 * that turn the stored Auth and Port texts into transport values, and the step that turns the
 * compose fields into an SMTP message. BuildComposedMessage converts every wide field with ToUtf16
 * before the transport message sees it. HasSendableAddresses then runs the transport's address
 * check on that same message and turns its exception into false. No function keeps state; the two
 * text tables are function-local statics.
 */
#include "mail/composer/composer_core.h"

#include "common/ui/text.h"
#include "mail/transport/smtp/smtp_connection.h"

namespace nalvi::composer {
namespace {

using ui::Tscii;

// Every message text starts with one or two line breaks, which become part of the text the message
// dialog shows; captions have none.
ComposerTexts MakeEnglish() {
  ComposerTexts t;
  t.title = "Mevrata Email";
  t.newButton = "New";
  t.openButton = "Open";
  t.saveButton = "Save";
  t.sendButton = "Send";
  t.toLabel = "To";
  t.ccLabel = "CC";
  t.bccLabel = "BCC";
  t.subjectLabel = "Subject";
  t.attachButton = "Attachments";
  t.incompleteConfig = "\nIncomplete SMTP mail server configuration. Please refer Nalvi Manual "
                       "for more details.";
  t.missingReceiver = "\nMail receiver's address is missing. Please correct it and try again.";
  t.sent = "\n\nYour email is sent.";
  t.notDelivered = "\n\nDue to error, email is not delivered";
  t.notSavedMessage = "\nThis file is not a saved Mevrata message.";
  t.ok = "OK";
  t.loginTitle = "Login";
  t.nameLabel = "Name";
  t.passwordLabel = "Password";
  t.messageTitle = "Mevrata Email";
  t.sending = "Sending...";
  t.cancelButton = "Cancel";
  t.cancelled = "\n\nSending was cancelled; the email is not delivered.";
  t.invalidAddress = "\nAn address or name holds a line break or another character that "
                     "cannot be sent. Please correct it and try again.";
  t.fontFace = "Verdana";
  return t;
}

// Each text goes through Tscii, so this table holds narrow bytes for the face named at the end,
// not wide text.
ComposerTexts MakeTamil() {
  ComposerTexts t;
  t.title = "Mevrata " + Tscii(u"மின்னஞ்சல்");
  t.newButton = Tscii(u"புதிது");
  t.openButton = Tscii(u"திற");
  t.saveButton = Tscii(u"சேமி");
  t.sendButton = Tscii(u"அனுப்பு");
  t.toLabel = Tscii(u"பெறுநர்");
  t.ccLabel = Tscii(u"நகல்");
  t.bccLabel = Tscii(u"மறைநகல்");
  t.subjectLabel = Tscii(u"பொருள்");
  t.attachButton = Tscii(u"இணைப்புகள்");
  t.incompleteConfig = "\n" + Tscii(u"மின்னஞ்சல் சேவையக அமைப்பு முழுமையாக இல்லை. விவரங்களுக்கு "
                                    u"Nalvi கையேட்டைப் பார்க்கவும்.");
  t.missingReceiver = "\n" + Tscii(u"பெறுநரின் முகவரி இல்லை. அதைத் திருத்தி மீண்டும் முயலவும்.");
  t.sent = "\n\n" + Tscii(u"உங்கள் மின்னஞ்சல் அனுப்பப்பட்டது.");
  t.notDelivered = "\n\n" + Tscii(u"பிழை காரணமாக மின்னஞ்சல் அனுப்பப்படவில்லை");
  t.notSavedMessage = "\n" + Tscii(u"இந்தக் கோப்பு சேமித்த Mevrata மடல் அல்ல.");
  t.ok = Tscii(u"சரி");
  t.loginTitle = Tscii(u"உள்நுழைவு");
  t.nameLabel = Tscii(u"பெயர்");
  t.passwordLabel = Tscii(u"கடவுச்சொல்");
  // The message dialog's caption is the same text as the compose title, not a separate
  // translation.
  t.messageTitle = t.title;
  t.sending = Tscii(u"அனுப்புகிறது...");
  t.cancelButton = Tscii(u"நிறுத்து");
  t.cancelled = "\n\n" + Tscii(u"அனுப்புதல் நிறுத்தப்பட்டது; மின்னஞ்சல் அனுப்பப்படவில்லை.");
  t.invalidAddress = "\n" + Tscii(u"ஒரு முகவரியில் அல்லது பெயரில் அனுப்ப முடியாத எழுத்து "
                                  u"(வரி முறிவு) உள்ளது. அதைத் திருத்தி மீண்டும் முயலவும்.");
  t.fontFace = "TSCNalvi";
  return t;
}

// Only space and tab count as padding, so a port text such as "25\r\n" keeps its line break and is
// refused.
bool IsSpace(wchar_t c) {
  return c == L' ' || c == L'\t';
}

} // namespace

// Both tables are built once, on the first call, and each caller gets a reference that lives for
// the rest of the program.
const ComposerTexts &ComposerTextsFor(int language) {
  static const ComposerTexts english = MakeEnglish();
  static const ComposerTexts tamil = MakeTamil();
  return language == 1 ? english : tamil;
}

// Matching is exact and case-sensitive with no trimming, so "auth login" or " NTLM" both give
// AuthNone.
int AuthMethodFromText(std::wstring_view text) {
  using C = mail::CMEVRATASMTPConnection;
  if (text == L"AUTH LOGIN") return C::AuthLogin;
  if (text == L"LOGIN PLAIN") return C::AuthPlain;
  if (text == L"CRAM MD5") return C::AuthCramMd5;
  if (text == L"NTLM") return C::AuthNtlm;
  return C::AuthNone;
}

// Worked cases: " 587 " is trimmed to "587" and gives 587; "70000" passes the length test but
// fails the range test and gives 0; "123456" is refused by length before any digit is read; "0"
// gives 0.
int PortFromText(std::wstring_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  // Capping the text at five digits keeps the running value at most 99999, so the int cannot
  // overflow before the 65535 check.
  if (text.empty() || text.size() > 5) return 0;
  int port = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return 0;
    port = port * 10 + (c - L'0');
  }
  return port <= 65535 ? port : 0;
}

// With a 2-byte wchar_t each unit is copied as it is, so surrogate pairs pass through unchanged.
// With a 4-byte wchar_t, U+1F600 gives cp - 0x10000 = 0xF600, which becomes 0xD800 + 0x3D = 0xD83D
// and 0xDC00 + 0x200 = 0xDE00.
std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    const auto cp = static_cast<std::uint32_t>(c);
    if constexpr (sizeof(wchar_t) == 2) {
      out += static_cast<char16_t>(cp);
    } else if (cp >= 0x10000 && cp < 0x110000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      // Values from 0x110000 upward become U+FFFD. Values below 0x10000 are copied even if they
      // fall in the surrogate range.
      out += static_cast<char16_t>(cp < 0x10000 ? cp : 0xFFFD);
    }
  }
  return out;
}

void BuildComposedMessage(const AccountSettings &account, const ComposedMail &mail,
                          mail::CMEVRATASMTPMessage &message) {
  using mail::CMEVRATASMTPAddress;
  using mail::RecipientType;
  message.SetCharset(u"utf-8");
  message.GetRootPart().SetCharset(u"utf-8");
  // Without a display name the stored address text is parsed as a whole; with one, name and
  // address are paired directly.
  const CMEVRATASMTPAddress sender =
      account.senderName.empty()
          ? CMEVRATASMTPAddress::Parse(ToUtf16(account.senderEmail))
          : CMEVRATASMTPAddress(ToUtf16(account.senderName), ToUtf16(account.senderEmail));
  message.SetFrom(sender);
  message.SetReplyTo(sender);
  // To is always added, even when empty; CC, BCC, subject, body and attachments are skipped when
  // empty.
  message.AddMultipleRecipients(ToUtf16(mail.to), RecipientType::To);
  if (!mail.cc.empty()) message.AddMultipleRecipients(ToUtf16(mail.cc), RecipientType::Cc);
  if (!mail.bcc.empty()) message.AddMultipleRecipients(ToUtf16(mail.bcc), RecipientType::Bcc);
  if (!mail.subject.empty()) message.SetSubject(ToUtf16(mail.subject));
  if (!mail.body.empty()) message.AddTextBody(ToUtf16(mail.body));
  // The whole attachment field goes to the transport as one string, and the transport splits it
  // into files.
  if (!mail.attachments.empty()) message.AddMultipleAttachments(ToUtf16(mail.attachments));
}

// Only the transport's own exception is caught; any other exception passes through to the caller.
bool HasSendableAddresses(const mail::CMEVRATASMTPMessage &message) {
  try {
    message.CheckAddresses();
  } catch (const mail::CMEVRATASMTPException &) {
    return false;
  }
  return true;
}

} // namespace nalvi::composer
