// Captions, tool tips and messages of the word-processor page, the e-mail account page and the
// portable-edition installer with its confirmation, in English and in Tamil (TSCII bytes for the
// suite's TSCII font; kept in Unicode in the source).
#pragma once

#include <array>
#include <string>

namespace nalvi::controller {

struct WordProcessorTexts {
  std::array<std::string, 6> encodings;  // in encoding order
  std::array<std::string, 2> rulerUnits; // inches, centimetres
  std::string fontType;
  std::string fontList;
  std::string defaultFont;
  std::string rulerUnitsLabel;
  std::string add;
  std::string rulerTip;
  std::string encodingTip;
  std::string addTip;
  std::string defaultFontTip;
};

struct MailAccountTexts {
  std::string yourName;
  std::string emailAddress;
  std::string replyTo;
  std::string smtpServer;
  std::string port;
  std::string authentication;
  std::string userName;
  std::string password;
  std::string save;
  std::string saveTip;
  std::string gmail;
  std::string gmailTip;
  std::string ssl;
};

struct PortableInstallTexts {
  std::string installDir;
  std::string install;
  std::string installTip;
  std::string browse;
  std::string browseTip;
  // The folder chooser's caption and prompt.
  std::string chooserTitle;
  // The confirmation dialog.
  std::string question;
  std::string yes;
  std::string no;
  // The status line.
  std::string done;
  std::string failed;
};

// The text sets of UI language 1 (English) or any other number (Tamil), as everywhere in the
// controller.
const WordProcessorTexts &WordProcessorTextsFor(int language);
const MailAccountTexts &MailAccountTextsFor(int language);
const PortableInstallTexts &PortableInstallTextsFor(int language);

} // namespace nalvi::controller
