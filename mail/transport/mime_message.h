// The mail message model: mailboxes, the tree of MIME body parts, and the message with its
// header. Text is held as UTF-16 and turned into bytes only when rendered. Part bodies are
// rendered as pull streams (CMimeBodyReader), so that attachments are read and encoded a chunk
// at a time while they are sent.
//
// Rendering raises CMEVRATASMTPException: with the out-of-memory result when memory runs out,
// and with "Failed to get body of body part" when an attachment cannot be opened, read, or is
// larger than the part's maxAttachmentSize.
#pragma once

#include "mail/transport/mime_codec.h"
#include "mail/transport/mime_platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::mail {

class CMEVRATASMTPAddress {
public:
  CMEVRATASMTPAddress() = default;
  CMEVRATASMTPAddress(std::u16string displayName, std::u16string address)
      : name(std::move(displayName)), email(std::move(address)) {}

  // One mailbox: "Name <email>", "email (Name)" or a bare "email".
  static CMEVRATASMTPAddress Parse(std::u16string_view text);

  // "email", or "name <email>" with the name header-word encoded in `charset` when asked.
  std::string GetRegularFormat(bool encode, std::u16string_view charset) const;

  std::u16string name;
  std::u16string email;
};

// The rendered body of one part, pulled a chunk at a time.
class CMimeBodyReader {
public:
  CMimeBodyReader(CMimeBodyReader &&) noexcept;
  CMimeBodyReader &operator=(CMimeBodyReader &&) noexcept;
  ~CMimeBodyReader();

  // The next piece of the body; an empty view once the body is complete. The view stays valid
  // until the next call.
  std::string_view Next();
  // The rest of the body in one string.
  std::string ReadAll();

  // Bytes of the source (file or converted text) taken per chunk: a whole number of base64
  // lines.
  static constexpr std::size_t kChunkBytes = 57 * 1024;

private:
  friend class CMEVRATASMTPBodyPart;
  enum class Encoding { None, QuotedPrintable, Base64 };
  CMimeBodyReader(Encoding encoding, bool dotStuffing);
  std::string_view NextChunk();

  Encoding m_encoding;
  bool m_dotStuffing;
  bool m_done = false;
  std::string m_text; // converted bytes of a text part
  std::size_t m_textPos = 0;
  std::unique_ptr<CMimeFileReader> m_file;
  std::uint64_t m_maxSize = 0;
  std::uint64_t m_fileRead = 0;
  CQuotedPrintableEncoder m_qp;
  CBase64Encoder m_base64;
  CDotStuffer m_dots;
  std::string m_in;
  std::string m_encoded;
  std::string m_out;
};

class CMEVRATASMTPBodyPart {
public:
  static constexpr std::uint64_t kDefaultMaxAttachmentSize = 52428800;

  CMEVRATASMTPBodyPart();
  // Copies every field and deep-copies the children, each copy owned by the new part.
  CMEVRATASMTPBodyPart(const CMEVRATASMTPBodyPart &other);
  CMEVRATASMTPBodyPart &operator=(const CMEVRATASMTPBodyPart &other);
  ~CMEVRATASMTPBodyPart();

  // Sets the text with its line ends made "\r\n" and the content type "text/plain".
  void SetText(std::u16string_view text);
  const std::u16string &GetText() const { return m_text; }
  // Makes this part the attachment of a file: the path, its file name as title, and the type
  // "application/octet-stream".
  void SetAttachment(std::u16string_view path);
  bool IsAttachment() const { return !m_fileName.empty(); }

  const std::u16string &GetFileName() const { return m_fileName; }
  void SetFileName(std::u16string_view value) { m_fileName = value; }
  const std::u16string &GetTitle() const { return m_title; }
  void SetTitle(std::u16string_view value) { m_title = value; }
  const std::u16string &GetContentType() const { return m_contentType; }
  void SetContentType(std::u16string_view value) { m_contentType = value; }
  const std::u16string &GetCharset() const { return m_charset; }
  void SetCharset(std::u16string_view value) { m_charset = value; }
  const std::u16string &GetContentBase() const { return m_contentBase; }
  void SetContentBase(std::u16string_view value) { m_contentBase = value; }
  const std::u16string &GetContentID() const { return m_contentId; }
  void SetContentID(std::u16string_view value) { m_contentId = value; }
  const std::u16string &GetContentLocation() const { return m_contentLocation; }
  void SetContentLocation(std::u16string_view value) { m_contentLocation = value; }
  const std::u16string &GetBoundary() const { return m_boundary; }
  bool GetQuotedPrintable() const { return m_quotedPrintable; }
  void SetQuotedPrintable(bool value) { m_quotedPrintable = value; }
  bool GetBase64() const { return m_base64; }
  void SetBase64(bool value) { m_base64 = value; }
  std::uint64_t GetMaxAttachmentSize() const { return m_maxAttachmentSize; }
  void SetMaxAttachmentSize(std::uint64_t value) { m_maxAttachmentSize = value; }

  std::size_t GetNumberOfChildBodyParts() const { return m_children.size(); }
  CMEVRATASMTPBodyPart &GetChildBodyPart(std::size_t index) { return *m_children.at(index); }
  const CMEVRATASMTPBodyPart &GetChildBodyPart(std::size_t index) const {
    return *m_children.at(index);
  }
  // Appends a copy of `part`; returns its index.
  std::size_t AddChildBodyPart(const CMEVRATASMTPBodyPart &part);
  // Removes and destroys one child.
  void RemoveChildBodyPart(std::size_t index);
  void RemoveAllChildBodyParts() { m_children.clear(); }
  CMEVRATASMTPBodyPart *GetParentBodyPart() const { return m_parent; }
  // The first child of the given content type, or null.
  CMEVRATASMTPBodyPart *FindFirstBodyPart(std::u16string_view contentType);

  // The part header, ending in its blank line, in the ANSI code page.
  std::string GetHeader() const;
  // The part body as a stream; `doDotStuffing` doubles dots at line starts of text bodies. An
  // attachment that cannot be opened or is too large fails here.
  CMimeBodyReader OpenBody(bool doDotStuffing) const;
  std::string GetBody(bool doDotStuffing) const { return OpenBody(doDotStuffing).ReadAll(); }
  // The closing boundary line, written after the children of a part that has them.
  std::string GetFooter() const;

private:
  void CopyFrom(const CMEVRATASMTPBodyPart &other);

  std::u16string m_fileName;
  std::u16string m_title;
  std::u16string m_contentType = u"text/plain";
  std::u16string m_charset = u"iso-8859-1";
  std::u16string m_contentBase;
  std::u16string m_contentId;
  std::u16string m_contentLocation;
  std::u16string m_text;
  std::u16string m_boundary;
  std::vector<std::unique_ptr<CMEVRATASMTPBodyPart>> m_children;
  CMEVRATASMTPBodyPart *m_parent = nullptr; // the owner, not owned
  bool m_quotedPrintable = true;
  bool m_base64 = false;
  std::uint64_t m_maxAttachmentSize = kDefaultMaxAttachmentSize;
};

// The same check for one mailbox and for a bare text (an EHLO name, a user name), with the
// field's name for the error.
void CheckMailbox(const CMEVRATASMTPAddress &address, std::u16string_view field);
void CheckText(std::u16string_view text, std::u16string_view field);

enum class RecipientType { To = 0, Cc = 1, Bcc = 2 };

class CMEVRATASMTPMessage {
public:
  enum Priority { NoPriority = 0, LowPriority = 1, NormalPriority = 2, HighPriority = 3 };

  CMEVRATASMTPMessage();
  CMEVRATASMTPMessage(const CMEVRATASMTPMessage &) = default;
  CMEVRATASMTPMessage &operator=(const CMEVRATASMTPMessage &) = default;
  virtual ~CMEVRATASMTPMessage();

  // The header lines, each ending in "\r\n", without the blank line that ends the header.
  virtual std::string GetHeader() const;

  void SetCharset(std::u16string_view charset) { m_root.SetCharset(charset); }
  const std::u16string &GetCharset() const { return m_root.GetCharset(); }
  void SetSubject(std::u16string_view subject) { m_subject = subject; }
  const std::u16string &GetSubject() const { return m_subject; }
  void SetPriority(Priority priority) { m_priority = priority; }
  Priority GetPriority() const { return m_priority; }
  void SetFrom(const CMEVRATASMTPAddress &from) { m_from = from; }
  const CMEVRATASMTPAddress &GetFrom() const { return m_from; }
  void SetReplyTo(const CMEVRATASMTPAddress &replyTo) { m_replyTo = replyTo; }
  const CMEVRATASMTPAddress &GetReplyTo() const { return m_replyTo; }
  void SetXMailer(std::u16string_view xMailer) { m_xMailer = xMailer; }
  const std::u16string &GetXMailer() const { return m_xMailer; }
  void AddCustomHeader(std::u16string_view line) { m_extraHeaders.emplace_back(line); }
  const std::vector<std::u16string> &GetCustomHeaders() const { return m_extraHeaders; }

  // Adds every mailbox of a list separated by "," or ";"; true when at least one was added.
  bool AddMultipleRecipients(std::u16string_view list, RecipientType kind);
  std::size_t AddRecipient(const CMEVRATASMTPAddress &recipient, RecipientType kind);
  std::size_t GetNumberOfRecipients(RecipientType kind) const { return List(kind).size(); }
  const CMEVRATASMTPAddress &GetRecipient(std::size_t index, RecipientType kind) const {
    return List(kind).at(index);
  }

  // The body text: the root's text, or the first text/plain part once the message has
  // attachments.
  void AddTextBody(std::u16string_view text);
  // Adds one attachment per path of a list separated by "," or ";"; returns the number added.
  std::size_t AddMultipleAttachments(std::u16string_view list);
  // Adds a copy of `part` under the root, switching the message to multipart first.
  std::size_t AddBodyPart(const CMEVRATASMTPBodyPart &part);

  bool IsMime() const { return m_mime; }
  const CMEVRATASMTPBodyPart &GetRootPart() const { return m_root; }
  CMEVRATASMTPBodyPart &GetRootPart() { return m_root; }

  // The body of a message without attachments in the message charset, quoted-printable when it
  // needs it (see NeedsQuotedPrintable), dot-stuffed.
  std::string GetPlainBody() const;
  bool PlainBodyNeedsQuotedPrintable() const;

  // Refuses, with "Invalid character in an address or name" (the field and its text as the
  // last response), a CR, LF or NUL in any address or display name and a "<" or ">" inside an
  // address: such text would end a header line or an SMTP command early and start another.
  void CheckAddresses() const;

  // "Sat, 12 Dec 2026 13:52:16 +0530".
  static std::string FormatDate(const MimeLocalTime &time);

  static constexpr std::u16string_view kPreamble = u"This is a multi-part message in MIME format";

private:
  std::vector<CMEVRATASMTPAddress> &List(RecipientType kind);
  const std::vector<CMEVRATASMTPAddress> &List(RecipientType kind) const;

  CMEVRATASMTPAddress m_from;
  std::u16string m_subject;
  std::u16string m_xMailer = u"CMEVRATASMTPConnection v2.61";
  CMEVRATASMTPAddress m_replyTo;
  CMEVRATASMTPBodyPart m_root;
  Priority m_priority = NoPriority;
  std::vector<CMEVRATASMTPAddress> m_to;
  std::vector<CMEVRATASMTPAddress> m_cc;
  std::vector<CMEVRATASMTPAddress> m_bcc;
  std::vector<std::u16string> m_extraHeaders;
  bool m_mime = false;
};

// Everything a mail transaction sends after DATA up to the terminating ".": the header, the
// blank line, then either the part tree (part headers, dot-stuffed bodies, closing lines) or
// the plain body. A part that cannot be rendered raises the matching "Failed to get ... of body
// part" exception. The message must outlive the reader.
class CMimeMessageReader {
public:
  explicit CMimeMessageReader(const CMEVRATASMTPMessage &message);
  // The next piece; an empty view at the end.
  std::string_view Next();
  std::string ReadAll();

private:
  enum class Step { Header, Body, Footer };
  struct Action {
    Step step;
    const CMEVRATASMTPBodyPart *part;
  };
  void Plan(const CMEVRATASMTPBodyPart &part, bool isRoot);

  const CMEVRATASMTPMessage &m_message;
  std::vector<Action> m_actions;
  std::size_t m_next = 0;
  bool m_started = false;
  bool m_plain = false;
  std::unique_ptr<CMimeBodyReader> m_body;
  std::string m_piece;
};

} // namespace nalvi::mail
