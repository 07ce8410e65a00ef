// The composer's platform-free rules: its texts in both languages, the account values as the
// Send flow reads them, and the message it builds from the compose window.
#pragma once

#include "mail/transport/mime_message.h"

#include <string>
#include <string_view>

namespace nalvi::composer {

// Captions and messages of one UI language. Tamil texts are TSCII bytes for the "TSCNalvi"
// face, English ones plain ASCII; both are shown through the narrow text calls.
struct ComposerTexts {
  std::string title;
  std::string newButton, openButton, saveButton, sendButton;
  std::string toLabel, ccLabel, bccLabel, subjectLabel, attachButton;
  std::string incompleteConfig, missingReceiver, sent, notDelivered;
  // Opening a file that is not a saved message.
  std::string notSavedMessage;
  std::string ok, loginTitle, nameLabel, passwordLabel, messageTitle;
  std::string sending;      // shown in the title strip while a send runs
  std::string cancelButton; // the Send button's caption while a send runs
  std::string cancelled;    // after the user cancelled a send
  // An address or name with a line break (typed, pasted or from a saved message file).
  std::string invalidAddress;
  std::string fontFace; // "Verdana" or "TSCNalvi"
};

// UI language 1 is English; 0 and every out-of-range value give Tamil.
const ComposerTexts &ComposerTextsFor(int language);

// The transport's authentication code of the stored "Auth" text; unknown texts give none.
int AuthMethodFromText(std::wstring_view text);

// The stored "Port" text as a port number: decimal digits, optionally surrounded by spaces, from
// 1 to 65535; anything else (empty, non-numeric, out of range) gives 0, which the Send flow
// reports as an incomplete configuration.
int PortFromText(std::wstring_view text);

// The account as the Send flow uses it (read afresh for every send).
struct AccountSettings {
  std::wstring smtpHost;
  int port = 0;
  int authMethod = 0;
  std::wstring userName;
  std::wstring password;
  bool useSsl = false;
  bool sslNoVerify = false;
  std::wstring senderName;
  std::wstring senderEmail;
  // Host, port and sender address are all needed.
  bool IsComplete() const { return !smtpHost.empty() && port != 0 && !senderEmail.empty(); }
};

struct ComposedMail {
  std::wstring to, cc, bcc, subject, attachments, body;
};

// Wide text (UTF-16 on Windows, UTF-32 natively) as UTF-16.
std::u16string ToUtf16(std::wstring_view text);

// The message as the composer sends it: charset "utf-8" for the message and its text part; the
// recipients of each non-empty list; the subject and body when not empty; one attachment per
// entry of the attachment list; the sender from the account's name and address (the address
// alone when the name is empty), used as the Reply-To address too.
void BuildComposedMessage(const AccountSettings &account, const ComposedMail &mail,
                          mail::CMEVRATASMTPMessage &message);

// Whether the built message may go out: false when an address or a name holds a line break,
// NUL or angle bracket inside the address (the user is asked to correct it; nothing is sent).
bool HasSendableAddresses(const mail::CMEVRATASMTPMessage &message);

} // namespace nalvi::composer
