// mevrata-send: sends one mail from the command line through the composer's transport.
//
//   mevrata-send --host H --port P [--ssl] [--starttls auto|require|never] [--no-verify]
//                [--ca-file PEM] [--timeout SECONDS] [--auth none|login|plain|cram-md5|ntlm]
//                [--user U]
//                [--password-env VAR]
//                [--proxy socks4://H:P|socks5://[U@]H:P|http://[U@]H:P] [--proxy-password-env VAR]
//                --from ADDR --to LIST [--cc LIST] [--bcc LIST] [--subject TEXT]
//                [--body-file FILE] [--attach PATH]... [--render-only]
//
// Without --ssl the connection is upgraded with STARTTLS when the server offers it (auto), or
// must be (require), or never is. --timeout bounds the connection, the TLS handshake, every
// reply and every write (60 s by default). Passwords come from environment variables only (a
// password on the command line would be visible to every user of the machine); a password
// written into the proxy URL is still taken, for old scripts.
//
// The message is built as the composer builds it (charset "utf-8", Reply-To the sender).
// --render-only prints exactly the bytes that would follow DATA (dot-stuffed, without the final
// dot line) and connects to nothing. Text arguments and the body file are UTF-8. Errors print
// the exception's text and exit non-zero.
#include "mail/transport/mime_message.h"
#include "mail/transport/net/socket_shim.h"
#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp/smtp_connection.h"
#include "mail/transport/smtp_exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <shellapi.h>
#endif

namespace {

using namespace nalvi::mail;

// UTF-8 to UTF-16; a malformed sequence gives U+FFFD for its first byte.
std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    unsigned cp = 0xFFFD;
    std::size_t n = 1;
    auto cont = [&](std::size_t k) {
      return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]) & 0x3Fu; };
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b < 0xE0 && cont(1)) {
      cp = ((b & 0x1Fu) << 6) | bits(1);
      n = 2;
    } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
      cp = ((b & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
      n = cp >= 0x800 ? 3 : 1;
      if (n == 1) cp = 0xFFFD;
    } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
      cp = ((b & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
      n = cp >= 0x10000 && cp < 0x110000 ? 4 : 1;
      if (n == 1) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

struct Options {
  std::string host;
  int port = 25;
  bool ssl = false;
  CMEVRATASMTPConnection::StartTlsPolicy startTls = CMEVRATASMTPConnection::StartTlsPolicy::Auto;
  long timeoutMs = 60000;
  bool verify = true;
  std::string caFile;
  std::string proxyPassword;
  bool proxyPasswordGiven = false;
  int auth = CMEVRATASMTPConnection::AuthNone;
  std::string user;
  std::string password;
  std::string proxy;
  std::string from, to, cc, bcc, subject, bodyFile;
  std::vector<std::string> attachments;
  bool renderOnly = false;
};

[[noreturn]] void Usage(const std::string &problem) {
  std::cerr << "mevrata-send: " << problem << "\n"
            << "usage: mevrata-send --host H --port P [--ssl] [--starttls auto|require|never] "
               "[--no-verify] [--ca-file PEM] [--timeout SECONDS] [--auth "
               "none|login|plain|cram-md5|ntlm] "
               "[--user U] [--password-env VAR] "
               "[--proxy socks4://H:P|socks5://[U@]H:P|http://[U@]H:P] "
               "[--proxy-password-env VAR] --from ADDR --to "
               "LIST [--cc LIST] [--bcc LIST] [--subject TEXT] [--body-file FILE] "
               "[--attach PATH]... [--render-only]\n";
  std::exit(2);
}

int ParsePort(const std::string &text) {
  char *end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v <= 0 || v > 65535) Usage("bad port: " + text);
  return static_cast<int>(v);
}

Options Parse(int argc, char **argv) {
  Options o;
  auto value = [&](int &i) -> std::string {
    if (i + 1 >= argc) Usage(std::string("missing value after ") + argv[i]);
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--host")
      o.host = value(i);
    else if (a == "--port")
      o.port = ParsePort(value(i));
    else if (a == "--ssl")
      o.ssl = true;
    else if (a == "--no-verify")
      o.verify = false;
    else if (a == "--ca-file")
      o.caFile = value(i);
    else if (a == "--starttls") {
      const std::string m = value(i);
      using P = CMEVRATASMTPConnection::StartTlsPolicy;
      if (m == "auto")
        o.startTls = P::Auto;
      else if (m == "require")
        o.startTls = P::Require;
      else if (m == "never")
        o.startTls = P::Never;
      else
        Usage("--starttls takes auto, require or never: " + m);
    } else if (a == "--timeout") {
      const std::string t = value(i);
      char *end = nullptr;
      const long seconds = std::strtol(t.c_str(), &end, 10);
      if (t.empty() || *end != '\0' || seconds <= 0 || seconds > 86400)
        Usage("--timeout takes a number of seconds from 1 to 86400: " + t);
      o.timeoutMs = seconds * 1000;
    } else if (a == "--proxy-password-env") {
      const std::string name = value(i);
      const char *v = std::getenv(name.c_str());
      if (v == nullptr) Usage("environment variable " + name + " is not set");
      o.proxyPassword = v;
      o.proxyPasswordGiven = true;
    } else if (a == "--auth") {
      const std::string m = value(i);
      if (m == "none")
        o.auth = CMEVRATASMTPConnection::AuthNone;
      else if (m == "login")
        o.auth = CMEVRATASMTPConnection::AuthLogin;
      else if (m == "plain")
        o.auth = CMEVRATASMTPConnection::AuthPlain;
      else if (m == "cram-md5")
        o.auth = CMEVRATASMTPConnection::AuthCramMd5;
      else if (m == "ntlm")
        o.auth = CMEVRATASMTPConnection::AuthNtlm;
      else
        Usage("unknown authentication method: " + m);
    } else if (a == "--user")
      o.user = value(i);
    else if (a == "--password-env") {
      const std::string name = value(i);
      const char *v = std::getenv(name.c_str());
      if (v == nullptr) Usage("environment variable " + name + " is not set");
      o.password = v;
    } else if (a == "--proxy")
      o.proxy = value(i);
    else if (a == "--from")
      o.from = value(i);
    else if (a == "--to")
      o.to = value(i);
    else if (a == "--cc")
      o.cc = value(i);
    else if (a == "--bcc")
      o.bcc = value(i);
    else if (a == "--subject")
      o.subject = value(i);
    else if (a == "--body-file")
      o.bodyFile = value(i);
    else if (a == "--attach")
      o.attachments.push_back(value(i));
    else if (a == "--render-only")
      o.renderOnly = true;
    else
      Usage("unknown option: " + a);
  }
  if (o.from.empty()) Usage("--from is required");
  if (o.to.empty()) Usage("--to is required");
  if (!o.renderOnly && o.host.empty()) Usage("--host is required");
  return o;
}

// "socks5://user@host:port" and the like (the password from --proxy-password-env).
void ApplyProxy(const std::string &proxyUrl, const Options &o, CMEVRATASMTPConnection &c) {
  const std::size_t scheme = proxyUrl.find("://");
  if (scheme == std::string::npos) Usage("bad proxy: " + proxyUrl);
  const std::string kind = proxyUrl.substr(0, scheme);
  std::string rest = proxyUrl.substr(scheme + 3);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (kind == "socks4")
    c.SetProxyType(CMEVRATASMTPConnection::ProxySocks4);
  else if (kind == "socks5")
    c.SetProxyType(CMEVRATASMTPConnection::ProxySocks5);
  else if (kind == "http")
    c.SetProxyType(CMEVRATASMTPConnection::ProxyHttp);
  else
    Usage("unknown proxy kind: " + kind);
  if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
    if (kind == "socks4") Usage("a SOCKS 4 proxy takes no credentials");
    const std::string credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const std::size_t colon = credentials.find(':');
    c.SetProxyUserName(credentials.substr(0, colon));
    c.SetProxyPassword(colon == std::string::npos ? "" : credentials.substr(colon + 1));
  }
  if (o.proxyPasswordGiven) c.SetProxyPassword(o.proxyPassword);
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos) Usage("the proxy needs a port: " + proxyUrl);
  c.SetProxyHost(rest.substr(0, colon));
  c.SetProxyPort(ParsePort(rest.substr(colon + 1)));
}

std::string ReadBodyFile(const std::string &path) {
#ifdef _WIN32
  const std::u16string wide = FromUtf8(path);
  std::FILE *f = _wfopen(reinterpret_cast<const wchar_t *>(wide.c_str()), L"rb");
#else
  std::FILE *f = std::fopen(path.c_str(), "rb");
#endif
  if (f == nullptr) throw std::runtime_error("cannot read the body file " + path);
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw std::runtime_error("cannot read the body file " + path);
  return text;
}

void BuildMessage(const Options &o, CMEVRATASMTPMessage &m) {
  m.SetCharset(u"utf-8");
  m.GetRootPart().SetCharset(u"utf-8");
  const CMEVRATASMTPAddress from = CMEVRATASMTPAddress::Parse(FromUtf8(o.from));
  m.SetFrom(from);
  m.SetReplyTo(from);
  m.AddMultipleRecipients(FromUtf8(o.to), RecipientType::To);
  if (!o.cc.empty()) m.AddMultipleRecipients(FromUtf8(o.cc), RecipientType::Cc);
  if (!o.bcc.empty()) m.AddMultipleRecipients(FromUtf8(o.bcc), RecipientType::Bcc);
  if (!o.subject.empty()) m.SetSubject(FromUtf8(o.subject));
  if (!o.bodyFile.empty()) {
    const std::string text = ReadBodyFile(o.bodyFile);
    if (!text.empty()) m.AddTextBody(FromUtf8(text));
  }
  for (const std::string &path : o.attachments) {
    CMEVRATASMTPBodyPart part;
    part.SetAttachment(FromUtf8(path));
    m.AddBodyPart(part);
  }
}

int Run(const Options &o) {
  CMEVRATASMTPMessage message;
  BuildMessage(o, message);
  if (o.renderOnly) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    CMimeMessageReader reader(message);
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
      std::fwrite(piece.data(), 1, piece.size(), stdout);
    // The line end that the final "\r\n.\r\n" gives the last line.
    std::fwrite("\r\n", 1, 2, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Text that would break a header or a command is refused before any connection is made.
  message.CheckAddresses();
  const nalvi::mail::shim::SocketLibrary sockets;
  CMEVRATASMTPConnection connection;
  connection.SetSslVerify(o.verify);
  if (!o.caFile.empty()) connection.SetTrustedCertificateFile(o.caFile);
  connection.SetStartTls(o.startTls);
  connection.SetTimeout(o.timeoutMs);
  if (!o.proxy.empty()) ApplyProxy(o.proxy, o, connection);
  connection.Connect(o.host, o.auth, o.user, o.password, o.port, o.ssl);
  connection.SendMail(message);
  connection.Disconnect(true);
  std::cout << connection.GetLastCommandResponse() << "\n";
  return 0;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
  // The arguments as UTF-8, from the wide command line (the narrow one is in the ANSI code
  // page and loses what that cannot hold).
  std::vector<std::string> utf8;
  std::vector<char *> pointers;
  int wideCount = 0;
  if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
    for (int i = 0; i < wideCount; ++i) {
      const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, s.data(), n, nullptr, nullptr);
      s.resize(std::strlen(s.c_str()));
      utf8.push_back(std::move(s));
    }
    LocalFree(wide);
    for (std::string &s : utf8)
      pointers.push_back(s.data());
    pointers.push_back(nullptr);
    argc = wideCount;
    argv = pointers.data();
  }
#endif
  Options options = Parse(argc, argv);
  int status = 1;
  try {
    status = Run(options);
  } catch (const CMEVRATASMTPException &e) {
    std::cerr << "mevrata-send: " << e.Describe() << "\n";
  } catch (const std::exception &e) {
    std::cerr << "mevrata-send: " << e.what() << "\n";
  }
  WipeString(options.password);
  WipeString(options.proxyPassword);
  return status;
}
