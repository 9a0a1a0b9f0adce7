// CP1252 to and from UTF-8 on Windows: the system's own tables (MultiByteToWideChar and
// WideCharToMultiByte). The system maps the five bytes that CP1252 leaves undefined (81 8D 8F
// 90 9D) to the control characters of the same number; here they stay undefined, as on every
// other machine of this program.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr UINT kCp1252 = 1252;

bool IsUndefinedByte(unsigned char b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character of one CP1252 byte; nothing for an undefined one.
std::optional<char32_t> FromByte(unsigned char b) {
  if (b < 0x80) return b;
  if (IsUndefinedByte(b)) return std::nullopt;
  const char in = static_cast<char>(b);
  wchar_t out = 0;
  if (MultiByteToWideChar(kCp1252, 0, &in, 1, &out, 1) != 1) return std::nullopt;
  return static_cast<char32_t>(out);
}

// The CP1252 byte of one character; nothing when CP1252 has none.
std::optional<char> ToByte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  // The C1 controls are the undefined bytes' stand-ins, and nothing above the BMP fits.
  if ((c >= 0x80 && c <= 0x9F) || c > 0xFFFF) return std::nullopt;
  const wchar_t in = static_cast<wchar_t>(c);
  char out = 0;
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(kCp1252, WC_NO_BEST_FIT_CHARS, &in, 1, &out, 1, nullptr, &usedDefault) !=
          1 ||
      usedDefault) {
    return std::nullopt;
  }
  return out;
}

// One UTF-8 sequence at text[at]: its character and length. A sequence whose bytes are well
// formed but whose value is not (an overlong form, a surrogate) keeps its length and is not
// valid; length 0 when the bytes themselves are malformed.
struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;
  bool valid = false;
};

Decoded DecodeUtf8(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return Decoded{lead, 1, true};
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // The lead byte's payload: the bits below its length marker.
  char32_t c = lead & (0x7Fu >> length);
  if (length == 0 || at + length > text.size()) return Decoded{};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return Decoded{};
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are malformed.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return Decoded{0, length, false};
  }
  return Decoded{c, length, true};
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char b : text)
    AppendUtf8(FromByte(static_cast<unsigned char>(b)).value_or(kReplacement), out);
  return out;
}

std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeUtf8(text, at);
    // A character outside CP1252, or a malformed sequence, is one '?'.
    out += decoded.valid ? ToByte(decoded.character).value_or('?') : '?';
    at += decoded.length == 0 ? 1 : decoded.length;
  }
  return out;
}

std::optional<std::string> Cp1252ToUtf8Exact(const std::string& text) {
  if (IsAscii(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (char b : text) {
    const auto c = FromByte(static_cast<unsigned char>(b));
    if (!c) return std::nullopt;
    AppendUtf8(*c, out);
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252Exact(const std::string& text) {
  if (IsAscii(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeUtf8(text, at);
    if (!decoded.valid) return std::nullopt;
    const auto b = ToByte(decoded.character);
    if (!b) return std::nullopt;
    out += *b;
    at += decoded.length;
  }
  return out;
}

}  // namespace platform
