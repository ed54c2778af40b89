// Numbers typed by the caller and read from files: text_to_int against a
// plain reference of its rules, and every value it gives read back from its
// own text.
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/numbers.h"
#include "fuzz_support.h"

namespace mox {

namespace {

// Leading blanks, a sign, decimal digits or "$" and hex digits, nothing after.
std::optional<int64_t> reference(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (hex) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value));
  } else if (value > (negative ? 0x80000000LL : 0x7FFFFFFFLL)) {
    return std::nullopt;
  }
  value = negative ? -value : value;
  return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> parsed = parse_int(text);
  const std::optional<int64_t> expected = reference(text);
  MOX_FUZZ_CHECK(parsed.has_value() == expected.has_value());
  if (parsed) MOX_FUZZ_CHECK(*parsed == *expected);
  MOX_FUZZ_CHECK(text_to_int(text) == parsed.value_or(0));
  if (parsed) MOX_FUZZ_CHECK(parse_int(int_to_text(*parsed).view()) == parsed);
  return 0;
}

}  // namespace mox
