// CP1252 to and from UTF-8 on the emulated machine's host: glibc's iconv.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr const char* kReplacementUtf8 = "\xEF\xBF\xBD";

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (usable()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts text; on a byte sequence that iconv cannot take, asks onInvalid how many input
  // bytes to skip and what to write instead. onInvalid returning 0 aborts the conversion.
  template <class OnInvalid>
  std::optional<std::string> Run(const std::string& text, OnInvalid onInvalid) {
    if (!usable()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      int err = errno;
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (err == E2BIG) continue;
      if (err != EILSEQ && err != EINVAL) return std::nullopt;
      std::string replacement;
      std::size_t skip = onInvalid(reinterpret_cast<const unsigned char*>(in), inLeft, replacement);
      if (skip == 0) return std::nullopt;
      out += replacement;
      in += skip;
      inLeft -= skip;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& FromCp1252() {
  thread_local Converter converter("UTF-8", "CP1252");
  return converter;
}

Converter& ToCp1252() {
  thread_local Converter converter("CP1252", "UTF-8");
  return converter;
}

// Length of the well-formed UTF-8 sequence at text, or 0 when it is malformed.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t left) {
  std::size_t length = 0;
  if (text[0] >= 0xC2 && text[0] <= 0xDF) length = 2;
  if (text[0] >= 0xE0 && text[0] <= 0xEF) length = 3;
  if (text[0] >= 0xF0 && text[0] <= 0xF4) length = 4;
  if (length == 0 || length > left) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::size_t Reject(const unsigned char*, std::size_t, std::string&) {
  return 0;
}

// ASCII is the same in both encodings, and most names are ASCII.
bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  auto result = FromCp1252().Run(
      text, [](const unsigned char*, std::size_t, std::string& replacement) -> std::size_t {
        replacement = kReplacementUtf8;
        return 1;
      });
  return result.value_or(std::string());
}

std::string Utf8ToCp1252(const std::string& text) {
  auto result = ToCp1252().Run(
      text, [](const unsigned char* at, std::size_t left, std::string& replacement) -> std::size_t {
        replacement = "?";
        std::size_t length = Utf8SequenceLength(at, left);
        return length == 0 ? 1 : length;
      });
  return result.value_or(std::string());
}

std::optional<std::string> Cp1252ToUtf8Exact(const std::string& text) {
  if (IsAscii(text)) return text;
  return FromCp1252().Run(text, Reject);
}

std::optional<std::string> Utf8ToCp1252Exact(const std::string& text) {
  if (IsAscii(text)) return text;
  return ToCp1252().Run(text, Reject);
}

}  // namespace platform
