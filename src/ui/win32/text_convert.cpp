/*
 * Converts the logic's CP1252 strings to the system's UTF-16 and back by going through UTF-8: the
 * host's text functions handle the code page, and the system's UTF-8 conversions handle the wide
 * side.
 */
#include "ui/win32/text_convert.h"

#include "host/text.h"

namespace ui {

std::wstring ToWide(const std::string& cp1252) {
  const std::string utf8 = host::ToUtf8(cp1252);
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call, with no buffer, returns the number of UTF-16 units; the second fills a string
  // of exactly that size.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
  return wide;
}

std::string ToCp1252(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return host::FromUtf8(utf8);
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // The extra unit holds the null that GetWindowTextW writes; the resize drops it, and any units
  // left unfilled if fewer were copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace ui
