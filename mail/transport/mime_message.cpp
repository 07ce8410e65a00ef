/*
 * Builds mail messages and renders them as SMTP wire text, one piece at a time. A message holds
 * its senders, recipients and subject, plus a root body part. Adding the first extra part turns
 * the root into multipart/mixed and moves any earlier text into a text/plain child.
 * CMimeMessageReader turns the part tree into an ordered list of header, body and footer steps.
 * Each body is streamed through CMimeBodyReader, which reads a chunk, runs it through
 * quoted-printable or base64, then dot-stuffs it. The steps point at the message's parts, so the
 * parts must stay alive and unchanged while a reader uses them. Each rendering call turns
 * std::bad_alloc into the mail exception.
 */
#include "mail/transport/mime_message.h"

#include "mail/transport/smtp_exception.h"

#include <new>
#include <utility>

namespace nalvi::mail {

namespace {

bool IsTrimSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsTrimSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsTrimSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
  while (!text.empty() && IsTrimSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A value written into a header line: line breaks become spaces so that no value can end its
// header early and start another.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t &c : out) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

// Every plain header value goes through here, so a CR or LF in it cannot begin a new header line.
// The bytes come from the platform's ANSI code page, not the message charset.
std::string AnsiLine(std::u16string_view text) {
  return ToAnsi(OneLine(text));
}

// Calls `visit` with each trimmed, non-empty entry of a list separated by "," or ";".
template <typename Visit> void ForEachListEntry(std::u16string_view list, Visit visit) {
  std::size_t start = 0;
  // Using "<=" lets the segment after the last separator be visited. An empty list gives one empty
  // entry, which is skipped. Example: u"a, ;b" visits "a", skips the blank " ", then visits "b".
  while (start <= list.size()) {
    std::size_t end = list.find_first_of(u",;", start);
    if (end == std::u16string_view::npos) end = list.size();
    const std::u16string_view entry = Trim(list.substr(start, end - start));
    if (!entry.empty()) visit(entry);
    // When `end` was clamped to the list's size, this moves `start` past the size and ends the
    // loop.
    start = end + 1;
  }
}

// Only ASCII letters are folded; every other character must match exactly.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) {
      return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void ThrowBodyFailure() {
  throw CMEVRATASMTPException(MailMessage::FailedBodyPartBody);
}
[[noreturn]] void ThrowOutOfMemory() {
  throw CMEVRATASMTPException(kMailOutOfMemory);
}

// Runs a rendering step, turning exhausted memory into the mail exception.
template <typename Render> auto GuardMemory(Render render) -> decltype(render()) {
  // No return follows the catch because ThrowOutOfMemory never returns. When calls nest, the inner
  // guard converts the error and the outer one lets the mail exception pass.
  try {
    return render();
  } catch (const std::bad_alloc &) {
    ThrowOutOfMemory();
  }
}

// Each byte becomes one UTF-16 unit; the UUID text of a boundary is built this way.
std::u16string FromAscii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

} // namespace

// ---- CMEVRATASMTPAddress ----

CMEVRATASMTPAddress CMEVRATASMTPAddress::Parse(std::u16string_view text) {
  text = Trim(text);
  const std::size_t open = text.find(u'<');
  const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'>', open);
  // An empty "<>" fails `close > open + 1` and falls through to the other forms.
  if (close != std::u16string_view::npos && close > open + 1) {
    return {std::u16string(Trim(text.substr(0, open))),
            std::u16string(text.substr(open + 1, close - open - 1))};
  }
  const std::size_t left = text.find(u'(');
  const std::size_t right = left == std::u16string_view::npos ? left : text.find(u')', left);
  if (right != std::u16string_view::npos && right > left + 1) {
    return {std::u16string(Trim(text.substr(left + 1, right - left - 1))),
            std::u16string(TrimRight(text.substr(0, left)))};
  }
  // Empty input gives an empty email, which AddMultipleRecipients skips.
  return {std::u16string(), std::u16string(text)};
}

std::string CMEVRATASMTPAddress::GetRegularFormat(bool encode, std::u16string_view charset) const {
  // With no name the bare address is written. Otherwise the name is written as a phrase, quoted
  // instead of encoded when `encode` is false.
  if (name.empty()) return AnsiLine(email);
  std::string out = EncodePhrase(name, charset, encode);
  out += " <";
  out += AnsiLine(email);
  out += '>';
  return out;
}

// ---- CMimeBodyReader ----

CMimeBodyReader::CMimeBodyReader(Encoding encoding, bool dotStuffing)
    : m_encoding(encoding), m_dotStuffing(dotStuffing && encoding != Encoding::Base64) {}
CMimeBodyReader::CMimeBodyReader(CMimeBodyReader &&) noexcept = default;
CMimeBodyReader &CMimeBodyReader::operator=(CMimeBodyReader &&) noexcept = default;
CMimeBodyReader::~CMimeBodyReader() = default;

// An empty view means the body is finished. A returned view points into this reader's buffers and
// stays valid only until the next call.
std::string_view CMimeBodyReader::Next() {
  return GuardMemory([this] { return NextChunk(); });
}

std::string CMimeBodyReader::ReadAll() {
  return GuardMemory([this] {
    std::string all;
    for (std::string_view piece = Next(); !piece.empty(); piece = Next())
      all += piece;
    return all;
  });
}

std::string_view CMimeBodyReader::NextChunk() {
  // Loops because an encoder may hold back a whole chunk and return nothing: base64 carries fewer
  // than 57 bytes, and quoted-printable holds a trailing space or CR.
  while (!m_done) {
    std::string_view input;
    bool final;
    if (m_file) {
      m_in.resize(kChunkBytes);
      std::size_t got = 0;
      if (!m_file->Read(m_in.data(), kChunkBytes, got)) ThrowBodyFailure();
      m_fileRead += got;
      // The size is checked again while reading, so a file that grows past the limit after
      // OpenBody checked it still fails.
      if (m_fileRead > m_maxSize) ThrowBodyFailure();
      input = std::string_view(m_in.data(), got);
      // A short read marks the end. A file whose size is an exact multiple of kChunkBytes needs
      // one more read of zero bytes, and that read is final.
      final = got < kChunkBytes;
    } else {
      // substr clamps at the end of the text. Empty text gives empty input with `final` already
      // true, so the body ends on the first call.
      input = std::string_view(m_text).substr(m_textPos, kChunkBytes);
      m_textPos += input.size();
      final = m_textPos >= m_text.size();
    }
    m_encoded.clear();
    switch (m_encoding) {
    case Encoding::None: m_encoded.assign(input); break;
    case Encoding::QuotedPrintable: m_qp.Encode(input, final, m_encoded); break;
    case Encoding::Base64: m_base64.Encode(input, final, m_encoded); break;
    }
    // The source is released as soon as its last chunk is encoded, instead of when the reader is
    // destroyed.
    if (final) {
      m_done = true;
      m_file.reset();
      m_text.clear();
      m_text.shrink_to_fit();
    }
    const std::string *piece = &m_encoded;
    // Stuffing runs on the encoded output, so a dot that the encoder puts at a line start is
    // stuffed too. The stuffer keeps its line-start state across chunks. The constructor turns
    // stuffing off for base64, whose alphabet has no ".".
    if (m_dotStuffing) {
      m_out.clear();
      m_dots.Apply(m_encoded, m_out);
      piece = &m_out;
    }
    if (!piece->empty()) return *piece;
  }
  return {};
}

// ---- CMEVRATASMTPBodyPart ----

CMEVRATASMTPBodyPart::CMEVRATASMTPBodyPart() : m_boundary(FromAscii(MimePlatform().newUuid())) {}

// CopyFrom copies children deeply through AddChildBodyPart, which points each new child at this
// part. The source's parent link is not copied.
CMEVRATASMTPBodyPart::CMEVRATASMTPBodyPart(const CMEVRATASMTPBodyPart &other) {
  CopyFrom(other);
}

CMEVRATASMTPBodyPart &CMEVRATASMTPBodyPart::operator=(const CMEVRATASMTPBodyPart &other) {
  if (this != &other) {
    // The whole copy is made first, so a copy that throws leaves this part unchanged. This also
    // covers `other` lying inside this part's own subtree.
    CMEVRATASMTPBodyPart copy(other);
    CMEVRATASMTPBodyPart *parent = m_parent;
    m_fileName = std::move(copy.m_fileName);
    m_title = std::move(copy.m_title);
    m_contentType = std::move(copy.m_contentType);
    m_charset = std::move(copy.m_charset);
    m_contentBase = std::move(copy.m_contentBase);
    m_contentId = std::move(copy.m_contentId);
    m_contentLocation = std::move(copy.m_contentLocation);
    m_text = std::move(copy.m_text);
    m_boundary = std::move(copy.m_boundary);
    m_children = std::move(copy.m_children);
    // The moved children still point at the temporary `copy` as their parent, so they are pointed
    // back at this part.
    for (auto &child : m_children)
      child->m_parent = this;
    m_quotedPrintable = copy.m_quotedPrintable;
    m_base64 = copy.m_base64;
    m_maxAttachmentSize = copy.m_maxAttachmentSize;
    m_parent = parent; // assignment keeps this part where it is in its own tree
  }
  return *this;
}

CMEVRATASMTPBodyPart::~CMEVRATASMTPBodyPart() = default;

void CMEVRATASMTPBodyPart::CopyFrom(const CMEVRATASMTPBodyPart &other) {
  m_fileName = other.m_fileName;
  m_title = other.m_title;
  m_contentType = other.m_contentType;
  m_charset = other.m_charset;
  m_contentBase = other.m_contentBase;
  m_contentId = other.m_contentId;
  m_contentLocation = other.m_contentLocation;
  m_text = other.m_text;
  m_boundary = other.m_boundary;
  m_quotedPrintable = other.m_quotedPrintable;
  m_base64 = other.m_base64;
  m_maxAttachmentSize = other.m_maxAttachmentSize;
  for (const auto &child : other.m_children)
    AddChildBodyPart(*child);
}

void CMEVRATASMTPBodyPart::SetText(std::u16string_view text) {
  // Line ends become CRLF here, once, so rendering can stream the text as it is. Any earlier
  // content type is replaced with text/plain.
  m_text = NormaliseLineEnds(text);
  m_contentType = u"text/plain";
}

void CMEVRATASMTPBodyPart::SetAttachment(std::u16string_view path) {
  m_fileName = path;
  // The title is the text after the last "\", "/" or ":"; for example "C:\docs\a.pdf" gives
  // "a.pdf". The full path is opened only when the body is rendered.
  const std::size_t cut = path.find_last_of(u"\\/:");
  m_title = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  m_contentType = u"application/octet-stream";
}

// The part is deep-copied, so later changes to the caller's object do not reach the tree. The
// copy's index is returned.
std::size_t CMEVRATASMTPBodyPart::AddChildBodyPart(const CMEVRATASMTPBodyPart &part) {
  auto copy = std::make_unique<CMEVRATASMTPBodyPart>(part);
  copy->m_parent = this;
  m_children.push_back(std::move(copy));
  return m_children.size() - 1;
}

void CMEVRATASMTPBodyPart::RemoveChildBodyPart(std::size_t index) {
  // An index out of range is ignored.
  if (index < m_children.size())
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only direct children are searched, not this part itself or deeper parts.
CMEVRATASMTPBodyPart *CMEVRATASMTPBodyPart::FindFirstBodyPart(std::u16string_view contentType) {
  for (auto &child : m_children) {
    if (EqualsIgnoringCase(child->m_contentType, contentType)) return child.get();
  }
  return nullptr;
}

std::string CMEVRATASMTPBodyPart::GetHeader() const {
  return GuardMemory([this] {
    const std::string parentBoundary = m_parent ? ToAnsi(m_parent->m_boundary) : std::string();
    const bool children = !m_children.empty();
    const std::string boundaryParameter =
        children ? "; Boundary=\"" + ToAnsi(m_boundary) + "\"" : std::string();
    std::string h;
    auto line = [&h](const std::string &text) { h += FoldHeaderLine(text) + "\r\n"; };
    // Attachments get an extra blank line before the delimiter and always use base64. The Boundary
    // parameter is written only for parts that have children of their own.
    if (IsAttachment()) {
      // A name beyond short printable ASCII goes as an RFC 2231 parameter.
      h = "\r\n\r\n--" + parentBoundary + "\r\n";
      line("Content-Type: " + AnsiLine(m_contentType) + "; " + EncodeParameter("name", m_title) +
           boundaryParameter);
      h += "Content-Transfer-Encoding: base64\r\n";
      line("Content-Disposition: attachment; " + EncodeParameter("filename", m_title));
    } else {
      // Text parts always carry a charset parameter. They get no transfer-encoding line when
      // neither quoted-printable nor base64 is set.
      h = "\r\n--" + parentBoundary + "\r\n";
      line("Content-Type: " + AnsiLine(m_contentType) + "; charset=" + AnsiLine(m_charset) +
           boundaryParameter);
      if (m_base64) {
        h += "Content-Transfer-Encoding: base64\r\n";
      } else if (m_quotedPrintable) {
        h += "Content-Transfer-Encoding: quoted-printable\r\n";
      }
    }
    if (!m_contentBase.empty()) line("Content-Base: " + AnsiLine(m_contentBase));
    if (!m_contentId.empty()) line("Content-ID: " + AnsiLine(m_contentId));
    if (!m_contentLocation.empty()) line("Content-Location: " + AnsiLine(m_contentLocation));
    h += "\r\n";
    return h;
  });
}

CMimeBodyReader CMEVRATASMTPBodyPart::OpenBody(bool doDotStuffing) const {
  return GuardMemory([&] {
    // The file is opened and its size checked when the body is opened. For a zero-size file the
    // reader gets no file, reads its empty text, and ends at once with no output.
    if (IsAttachment()) {
      std::uint64_t size = 0;
      std::unique_ptr<CMimeFileReader> file = MimePlatform().openFile(m_fileName, size);
      if (!file || size > m_maxAttachmentSize) ThrowBodyFailure();
      CMimeBodyReader reader(CMimeBodyReader::Encoding::Base64, false);
      if (size > 0) {
        reader.m_file = std::move(file);
        reader.m_maxSize = m_maxAttachmentSize;
      }
      return reader;
    }
    const auto encoding = m_base64            ? CMimeBodyReader::Encoding::Base64
                          : m_quotedPrintable ? CMimeBodyReader::Encoding::QuotedPrintable
                                              : CMimeBodyReader::Encoding::None;
    CMimeBodyReader reader(encoding, doDotStuffing);
    // The whole text is converted in the part's charset up front; the reader then serves it in
    // chunks.
    reader.m_text = ConvertText(m_text, m_charset);
    return reader;
  });
}

std::string CMEVRATASMTPBodyPart::GetFooter() const {
  // Closes this part's own boundary with no CRLF after it; the next piece supplies the line end.
  return GuardMemory([this] { return "\r\n--" + ToAnsi(m_boundary) + "--"; });
}

// ---- CMEVRATASMTPMessage ----

CMEVRATASMTPMessage::CMEVRATASMTPMessage() = default;
CMEVRATASMTPMessage::~CMEVRATASMTPMessage() = default;

std::vector<CMEVRATASMTPAddress> &CMEVRATASMTPMessage::List(RecipientType kind) {
  // Any kind not listed here falls through to the To list.
  switch (kind) {
  case RecipientType::Cc: return m_cc;
  case RecipientType::Bcc: return m_bcc;
  case RecipientType::To: break;
  }
  return m_to;
}

const std::vector<CMEVRATASMTPAddress> &CMEVRATASMTPMessage::List(RecipientType kind) const {
  // The const overload reuses the non-const one, which only picks a member and changes nothing.
  return const_cast<CMEVRATASMTPMessage *>(this)->List(kind);
}

std::size_t CMEVRATASMTPMessage::AddRecipient(const CMEVRATASMTPAddress &recipient,
                                              RecipientType kind) {
  auto &list = List(kind);
  list.push_back(recipient);
  return list.size() - 1;
}

// Entries whose parsed email is empty are skipped. Returns whether at least one recipient was
// added.
bool CMEVRATASMTPMessage::AddMultipleRecipients(std::u16string_view list, RecipientType kind) {
  bool added = false;
  ForEachListEntry(list, [&](std::u16string_view entry) {
    CMEVRATASMTPAddress address = CMEVRATASMTPAddress::Parse(entry);
    if (address.email.empty()) return;
    AddRecipient(address, kind);
    added = true;
  });
  return added;
}

void CMEVRATASMTPMessage::AddTextBody(std::u16string_view text) {
  // A non-MIME message keeps its text in the root. A MIME message replaces the first text/plain
  // child's text, or adds a new child with the root's charset.
  if (!m_mime) {
    m_root.SetText(text);
    return;
  }
  if (CMEVRATASMTPBodyPart *part = m_root.FindFirstBodyPart(u"text/plain")) {
    part->SetText(text);
    return;
  }
  CMEVRATASMTPBodyPart part;
  part.SetCharset(m_root.GetCharset());
  part.SetText(text);
  m_root.AddChildBodyPart(part);
}

std::size_t CMEVRATASMTPMessage::AddMultipleAttachments(std::u16string_view list) {
  std::size_t added = 0;
  // Each entry becomes an attachment whether or not the file exists; the file is opened only when
  // the message is rendered.
  ForEachListEntry(list, [&](std::u16string_view path) {
    CMEVRATASMTPBodyPart part;
    part.SetAttachment(path);
    AddBodyPart(part);
    ++added;
  });
  return added;
}

std::size_t CMEVRATASMTPMessage::AddBodyPart(const CMEVRATASMTPBodyPart &part) {
  // m_mime is set before AddTextBody so the old text goes to a new child instead of back into the
  // root. SetContentType comes after SetText because SetText resets the type to text/plain.
  if (!m_mime) {
    m_mime = true;
    m_root.RemoveAllChildBodyParts();
    const std::u16string body = m_root.GetText();
    m_root.SetText(kPreamble);
    m_root.SetContentType(u"multipart/mixed");
    if (!body.empty()) AddTextBody(body);
  }
  return m_root.AddChildBodyPart(part);
}

// Written in the Internet date form. dayOfWeek 0 is Sunday and month is 1-based. The modulo keeps
// the name index in range, and two() keeps only the last two digits.
std::string CMEVRATASMTPMessage::FormatDate(const MimeLocalTime &time) {
  static constexpr const char *kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto two = [](int value) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + (value / 10) % 10);
    s[1] = static_cast<char>('0' + value % 10);
    return s;
  };
  const int offset = time.utcOffsetMinutes;
  const int magnitude = offset < 0 ? -offset : offset;
  std::string out = kDays[static_cast<unsigned>(time.dayOfWeek) % 7];
  out += ", " + two(time.day) + " " + kMonths[static_cast<unsigned>(time.month - 1) % 12] + " " +
         std::to_string(time.year) + " " + two(time.hour) + ":" + two(time.minute) + ":" +
         two(time.second) + " ";
  // The sign is the zone's own, also for zones less than an hour from UTC.
  out += offset < 0 ? '-' : '+';
  // The offset is written as hours and minutes: -90 minutes gives "-0130", and 330 gives "+0530".
  out += two(magnitude / 60) + two(magnitude % 60);
  return out;
}

namespace {

// The domain of an address for the Message-ID: the text after its last "@" when it is a plain
// domain name, else a name that says it is none.
std::string MessageIdDomain(std::u16string_view email) {
  const std::size_t at = email.rfind(u'@');
  if (at != std::u16string_view::npos && at + 1 < email.size()) {
    const std::u16string_view domain = email.substr(at + 1);
    bool plain = domain.size() <= 253;
    for (const char16_t c : domain)
      plain = plain && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'.' || c == u'-');
    // A domain of at most 253 letters, digits, dots and hyphens is used. One that begins or ends
    // with a dot falls back to the fixed name.
    if (plain && domain.front() != u'.' && domain.back() != u'.') return ToAnsi(domain);
  }
  return "mevrata.invalid";
}

} // namespace

bool CMEVRATASMTPMessage::PlainBodyNeedsQuotedPrintable() const {
  // GetHeader and GetPlainBody decide on the same converted bytes, so the declared encoding
  // matches the body.
  return NeedsQuotedPrintable(ConvertText(m_root.GetText(), GetCharset()));
}

std::string CMEVRATASMTPMessage::GetHeader() const {
  return GuardMemory([this] {
    const std::u16string &charset = GetCharset();
    auto joined = [&](const std::vector<CMEVRATASMTPAddress> &list) {
      std::string out;
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        out += list[i].GetRegularFormat(true, charset);
      }
      return out;
    };
    std::string h;
    auto line = [&h](const std::string &text, bool addresses = false) {
      h += FoldHeaderLine(text, addresses) + "\r\n";
    };
    // From, To, Cc and Reply-To are folded as address lists. Bcc is never written.
    line("From: " + m_from.GetRegularFormat(true, charset), true);
    line("To: " + joined(m_to), true);
    if (!m_cc.empty()) line("Cc: " + joined(m_cc), true);
    // sizeof counts the terminating NUL: 78 - 10 + 1 = 69, so the first encoded word fits on the
    // line after "Subject: ".
    line("Subject: " + EncodeHeaderWord(m_subject, charset,
                                        MimeLineLimits::kHeaderLine - sizeof "Subject: " + 1));
    if (!m_xMailer.empty()) line("X-Mailer: " + AnsiLine(m_xMailer));
    if (!m_mime) {
      // Text without attachments is a MIME message too: its transfer encoding keeps 8-bit
      // text and long lines off the wire.
      h += "MIME-Version: 1.0\r\nContent-Type: " + AnsiLine(m_root.GetContentType()) +
           ";\r\n\tcharset=" + AnsiLine(charset) + "\r\n";
      h += PlainBodyNeedsQuotedPrintable() ? "Content-Transfer-Encoding: quoted-printable\r\n"
                                           : "Content-Transfer-Encoding: 7bit\r\n";
    } else if (m_root.GetNumberOfChildBodyParts() > 0) {
      h += "MIME-Version: 1.0\r\n";
      // A multipart root with children needs its boundary. A root without children gets only its
      // content type.
      line("Content-Type: " + AnsiLine(m_root.GetContentType()) + "; boundary=\"" +
           AnsiLine(m_root.GetBoundary()) + "\"");
    } else {
      h += "MIME-Version: 1.0\r\n";
      line("Content-Type: " + AnsiLine(m_root.GetContentType()));
    }
    if (!m_replyTo.email.empty())
      line("Reply-To: " + m_replyTo.GetRegularFormat(true, charset), true);
    // A new date and Message-ID are made on each call, so two calls give different headers.
    h += "Date: " + FormatDate(MimePlatform().localTime()) + "\r\n";
    h += "Message-ID: <" + MimePlatform().newUuid() + "@" + MessageIdDomain(m_from.email) + ">\r\n";
    switch (m_priority) {
    case LowPriority: h += "X-Priority: 5\r\n"; break;
    case NormalPriority: h += "X-Priority: 3\r\n"; break;
    case HighPriority: h += "X-Priority: 1\r\n"; break;
    case NoPriority: break;
    }
    // Extra headers are converted as they are, neither folded nor checked.
    for (const std::u16string &extra : m_extraHeaders)
      h += ToAnsi(extra) + "\r\n";
    return h;
  });
}

std::string CMEVRATASMTPMessage::GetPlainBody() const {
  return GuardMemory([this] {
    const std::string bytes = ConvertText(m_root.GetText(), GetCharset());
    // The whole body is built in memory, then dot-stuffed after encoding.
    return DotStuff(NeedsQuotedPrintable(bytes) ? QuotedPrintableEncode(bytes) : bytes);
  });
}

namespace {

// CR, LF or NUL: what would end a header line or an SMTP command early.
bool HasLineBreakOrNul(std::u16string_view text) {
  // The explicit length of 3 keeps the NUL in the set; the literal alone would stop before it.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// CR, LF and NUL are shown as escapes, so the exception text stays on one line.
std::u16string Shown(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (c == u'\r')
      out += u"\\r";
    else if (c == u'\n')
      out += u"\\n";
    else if (c == 0)
      out += u"\\0";
    else
      out += c;
  }
  return out;
}

} // namespace

void CheckMailbox(const CMEVRATASMTPAddress &address, std::u16string_view field) {
  // The email is rejected for CR, LF, NUL, "<" or ">"; the name only for CR, LF or NUL. The
  // message shows the field and the value that failed.
  const bool badEmail = HasLineBreakOrNul(address.email) ||
                        address.email.find_first_of(u"<>") != std::u16string::npos;
  if (badEmail || HasLineBreakOrNul(address.name))
    throw CMEVRATASMTPException(MailMessage::InvalidAddress,
                                std::u16string(field) + u": " +
                                    Shown(badEmail ? address.email : address.name));
}

// Uses the same rule and error code as CheckMailbox, for a field that holds plain text.
void CheckText(std::u16string_view text, std::u16string_view field) {
  if (HasLineBreakOrNul(text))
    throw CMEVRATASMTPException(MailMessage::InvalidAddress,
                                std::u16string(field) + u": " + Shown(text));
}

void CMEVRATASMTPMessage::CheckAddresses() const {
  // From is always checked, even when empty. Reply-To is checked only when set. Every recipient
  // list, Bcc included, is checked.
  CheckMailbox(m_from, u"From");
  if (!m_replyTo.email.empty()) CheckMailbox(m_replyTo, u"Reply-To");
  for (const RecipientType kind : {RecipientType::To, RecipientType::Cc, RecipientType::Bcc}) {
    const std::u16string_view field = kind == RecipientType::To   ? u"To"
                                      : kind == RecipientType::Cc ? u"Cc"
                                                                  : u"Bcc";
    for (const CMEVRATASMTPAddress &address : List(kind))
      CheckMailbox(address, field);
  }
}

// ---- CMimeMessageReader ----

CMimeMessageReader::CMimeMessageReader(const CMEVRATASMTPMessage &message) : m_message(message) {
  const CMEVRATASMTPBodyPart &root = message.GetRootPart();
  // A plain message has one body piece and no plan. Every other message builds its plan once,
  // here.
  m_plain = !message.IsMime() && root.GetNumberOfChildBodyParts() == 0;
  if (!m_plain) Plan(root, true);
}

void CMimeMessageReader::Plan(const CMEVRATASMTPBodyPart &part, bool isRoot) {
  // The order is depth-first. A root with children c1 and c2 gives Body(root), Header(c1),
  // Body(c1), Header(c2), Body(c2), Footer(root). The root's header is the message header and its
  // body is the preamble.
  if (!isRoot) m_actions.push_back({Step::Header, &part});
  m_actions.push_back({Step::Body, &part});
  for (std::size_t i = 0; i < part.GetNumberOfChildBodyParts(); ++i)
    Plan(part.GetChildBodyPart(i), false);
  if (part.GetNumberOfChildBodyParts() > 0) m_actions.push_back({Step::Footer, &part});
}

std::string_view CMimeMessageReader::Next() {
  return GuardMemory([this]() -> std::string_view {
    // The first piece is always the message header plus the blank line that ends it.
    if (!m_started) {
      m_started = true;
      m_piece = m_message.GetHeader() + "\r\n";
      return m_piece;
    }
    if (m_plain) {
      // For a plain message m_next counts calls: the body once, then empty views.
      if (m_next++ > 0) return {};
      m_piece = m_message.GetPlainBody();
      return m_piece;
    }
    while (true) {
      // The open body is drained before the next step; its first empty piece means it is
      // exhausted.
      if (m_body) {
        const std::string_view piece = m_body->Next();
        if (!piece.empty()) return piece;
        m_body.reset();
      }
      if (m_next >= m_actions.size()) return {};
      const Action action = m_actions[m_next++];
      switch (action.step) {
      case Step::Header: m_piece = action.part->GetHeader(); return m_piece;
      case Step::Body:
        // Dot-stuffing is requested for every body; OpenBody turns it off for attachments, and the
        // reader turns it off for base64.
        m_body = std::make_unique<CMimeBodyReader>(action.part->OpenBody(true));
        break;
      case Step::Footer: m_piece = action.part->GetFooter(); return m_piece;
      }
    }
  });
}

std::string CMimeMessageReader::ReadAll() {
  return GuardMemory([this] {
    std::string all;
    for (std::string_view piece = Next(); !piece.empty(); piece = Next())
      all += piece;
    return all;
  });
}

} // namespace nalvi::mail
