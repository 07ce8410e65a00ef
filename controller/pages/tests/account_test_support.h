// Files, folders and screen captures for the Wine tests of the word-processor, e-mail account
// and installer pages.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace nalvi::controller::account_test {

// The folder of the test program, where the build puts the programs and fonts too.
inline std::string TestFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

// A path in the temporary folder (nothing is created).
inline std::string TempPath(const std::string &name) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + name;
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string &path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

inline void RemoveTree(const std::string &folder) {
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(folder.c_str());
}

// The screen under `window` as 32-bit top-down pixels (blue, green, red, unused); calls
// `use(pixels, width, height)`.
template <typename Use> void WithScreenPixels(HWND window, Use &&use) {
  RECT r{};
  ::GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  if (bits != nullptr) use(static_cast<const unsigned char *>(bits), width, height);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}

// Whether some pixel of `window` on the screen is within `tolerance` of the colour.
inline bool ScreenShowsColour(HWND window, int red, int green, int blue, int tolerance = 12) {
  bool found = false;
  WithScreenPixels(window, [&](const unsigned char *pixels, int width, int height) {
    for (int i = 0; i < width * height && !found; ++i) {
      const unsigned char *p = pixels + static_cast<std::size_t>(i) * 4;
      found = std::abs(p[2] - red) <= tolerance && std::abs(p[1] - green) <= tolerance &&
              std::abs(p[0] - blue) <= tolerance;
    }
  });
  return found;
}

// Saves the screen under `window` as "<name>.bmp" in the folder NALVI_SCREENSHOT_DIR names;
// nothing when it is not set.
inline void SaveScreenshot(HWND window, const std::string &name) {
  const char *folder = std::getenv("NALVI_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return;
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  WithScreenPixels(window, [&](const unsigned char *pixels, int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + size);
    // The fourth byte of each pixel is unused on the screen; viewers read it as opacity.
    std::string opaque(reinterpret_cast<const char *>(pixels), size);
    for (std::size_t i = 3; i < opaque.size(); i += 4)
      opaque[i] = static_cast<char>(0xFF);
    std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char *>(&file), sizeof file);
    out.write(reinterpret_cast<const char *>(&header), sizeof header);
    out.write(opaque.data(), static_cast<std::streamsize>(opaque.size()));
  });
}

} // namespace nalvi::controller::account_test
