#include <cstdint>
#include <string>

#include "space/refresh_space_info.h"

namespace space {

std::string FormatFigure(std::int64_t value, const std::string& thousandSeparator) {
  const bool negative = value < 0;
  // The magnitude in unsigned arithmetic, so that the smallest value has one too.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');

  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += thousandSeparator;
    text += digits[i];
  }
  return negative ? "-" + text : text;
}

}  // namespace space
