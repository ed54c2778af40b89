// Conversions between texts and numbers as the game types and shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace mox {

// Leading blanks, an optional sign, then decimal digits or "$" and hex digits.
// Anything else (trailing blanks included), an empty text or an overflow gives 0.
int32_t text_to_int(std::string_view text);

// The same rules, but a text that is not a number gives nothing instead of 0.
std::optional<int32_t> parse_int(std::string_view text);

// Decimal digits with "-" before a negative value; no padding.
Text int_to_text(int64_t n);

// Values the game works out in 16 bits wrap the way the stored fields do.
constexpr int16_t wrap16(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}
constexpr uint16_t wrap_u16(int64_t v) {
  return static_cast<uint16_t>(v & 0xFFFF);
}

// Gold and experience are 32-bit fields: a sum that would pass either end
// stays at that end rather than wrapping round (a rich caller must never
// turn poor by winning).
constexpr int32_t saturate32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

}  // namespace mox
