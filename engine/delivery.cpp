#include "engine/delivery.h"

namespace nalvi::engine {

void Delivery::SendWideCharacter(std::uint16_t character) {
  const WindowHandle w = message_.window;
  if (appClass_.dtp || appClass_.sorvanam || appClass_.wordPad) {
    platform_.SendMessageW(w, kWmChar, character, 0);
  } else if (appClass_.isSoffice && !appClass_.opera) {
    platform_.PostMessageA(w, kWmUniChar, character, 0);
  } else {
    platform_.PostMessageW(w, kWmChar, character, 0);
  }
  message_.wParam = 0;
}

void Delivery::UnicodeOutput(std::span<const std::uint8_t> lowBytes, bool erase,
                             bool noExtraBackspace) {
  const WindowHandle w = message_.window;
  if (erase) EraseOne();
  if (appClass_.word && !noExtraBackspace) PostBackspace();
  for (const std::uint8_t b : UpToNul(lowBytes)) {
    const std::uintptr_t unit = 0x0B00u + b;
    if (appClass_.isSoffice) {
      platform_.PostMessageA(w, kWmUniChar, unit, 0);
    } else if (appClass_.abiWord) {
      platform_.SendMessageA(w, kWmUniChar, unit, 0);
    } else if (appClass_.yahoo) {
      platform_.PostMessageA(w, kWmChar, b, 0);
    } else {
      platform_.PostMessageW(w, kWmChar, unit, 0);
    }
  }
  message_.wParam = 0;
}

void Delivery::ByteOutput(std::span<const std::uint8_t> bytes, int eraseCount) {
  const std::span<const std::uint8_t> text = UpToNul(bytes);
  if (appClass_.dreamweaver || appClass_.eudora) {
    ClipboardOutput(text, eraseCount);
    message_.wParam = 0;
    return;
  }
  for (int i = 0; i < eraseCount; ++i)
    Backspace();
  if (appClass_.word) PostBackspace();

  const WindowHandle w = message_.window;
  if (appClass_.dtp) {
    // The last byte reaches the application through the incoming message itself.
    message_.wParam = 0;
    if (text.empty()) return;
    const std::size_t last = text.size() - 1;
    for (std::size_t i = 0; i < last; ++i)
      platform_.SendMessageA(w, kWmChar, text[i], 0);
    if (shared_.encodingLipi && last > 0 && text[last - 1] == table_.at[pos::kSignEE]) {
      // After the LIPI EE sign the last byte goes twice and the incoming message arrives as a
      // backspace that takes one of them away again.
      platform_.SendMessageA(w, kWmChar, text[last], 0);
      platform_.SendMessageA(w, kWmChar, text[last], 0);
      message_.wParam = kVkBack;
    } else {
      message_.wParam = text[last];
    }
    return;
  }
  for (const std::uint8_t b : text) {
    if (appClass_.sorvanam || appClass_.wordPad || appClass_.abiWord) {
      platform_.SendMessageA(w, kWmChar, b, 0);
    } else if (appClass_.isSoffice) {
      platform_.PostMessageA(w, kWmChar, b, 1);
    } else {
      // Opera and every other class.
      platform_.PostMessageA(w, kWmChar, b, 0);
    }
  }
  message_.wParam = 0;
}

void Delivery::ClipboardOutput(std::span<const std::uint8_t> text, int eraseCount) {
  // The text goes to the clipboard and is pasted with Ctrl+V. When the clipboard cannot take
  // it, nothing is erased or pasted: a paste would insert whatever the clipboard held before.
  bool stored = false;
  if (platform_.OpenClipboard(message_.window)) {
    platform_.EmptyClipboard();
    stored = platform_.SetClipboardText(text);
    platform_.CloseClipboard();
  }
  if (!stored) return;
  for (int i = 0; i < eraseCount; ++i) {
    if (appClass_.dreamweaver) {
      platform_.SendMessageA(message_.window, kWmChar, kVkBack, 0);
    } else {
      OwnKeys::Add(own_.backspaceKeyDowns);
      platform_.KeybdEvent(kVkBack, 0);
    }
  }
  OwnKeys::Add(own_.pastes);
  platform_.KeybdEvent(kVkControl, 0);
  platform_.KeybdEvent(kVkV, 0);
  platform_.KeybdEvent(kVkV, kKeyEventKeyUp);
  platform_.KeybdEvent(kVkControl, kKeyEventKeyUp);
}

void Delivery::EraseOne() {
  if (appClass_.dreamweaver) {
    platform_.SendMessageA(message_.window, kWmChar, kVkBack, 0);
  } else if (appClass_.eudora) {
    // A synthetic Backspace would reach Eudora only after the characters posted with it.
    PostBackspace();
  } else {
    Backspace();
  }
}

void Delivery::PostBackspace() {
  platform_.PostMessageA(message_.window, kWmChar, kVkBack, 0);
}

void Delivery::Backspace() {
  const WindowHandle w = message_.window;
  const AppClass &c = appClass_;
  if (c.dtp || c.access || c.mozilla || c.sorvanamEdit) {
    platform_.SendMessageA(w, kWmChar, kVkBack, 0);
  } else if (c.word || c.paintShop || c.notepad || c.photoshop || c.paint) {
    platform_.PostMessageA(w, kWmChar, kVkBack, 0);
  } else if (c.opera || c.powerPoint) {
    // PowerPoint's loop turns the key-down into a WM_CHAR 8 with lParam 0, which it takes like
    // its own typed characters.
    if (c.powerPoint) OwnKeys::Add(own_.backspaceChars);
    platform_.PostMessageA(w, kWmKeyDown, kVkBack, 0);
  } else if (c.abiWord) {
    platform_.SendMessageA(w, kWmKeyDown, kVkBack, 0);
  } else {
    platform_.SendMessageA(w, kWmKeyDown, kVkBack, 0);
    platform_.SendMessageA(w, kWmKeyUp, kVkBack, 0);
  }
}

} // namespace nalvi::engine
