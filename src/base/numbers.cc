/*
 * Parses numbers in decimal or "$"-prefixed hex, checking the range in 64 bits, and formats
 * numbers as decimal text.
 */
#include "base/numbers.h"

#include <limits>
#include <string>

namespace mox {

namespace {

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A digit outside the base, such as 'a' in decimal, counts as no digit.
  return v < base ? v : -1;
}

}  // namespace

std::optional<int32_t> parse_int(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Blanks, a sign or "$" with no digit after them is no number.
  if (i == text.size()) return std::nullopt;
  // Hex digits spell the 32-bit pattern ($FFFFFFFF is -1); decimal must fit the signed range.
  const int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = digit_value(text[i], base);
    if (d < 0) return std::nullopt;
    value = value * base + d;
    // Checked after every digit, so the 64-bit value never overflows.
    if (value > limit) return std::nullopt;
  }
  if (base == 16) value = static_cast<int32_t>(static_cast<uint32_t>(value));
  // "-2147483648" fits: 0x80000000 is negated in 64 bits before narrowing.
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t text_to_int(std::string_view text) {
  return parse_int(text).value_or(0);
}

Text int_to_text(int64_t n) {
  return Text(std::to_string(n));
}

}  // namespace mox
