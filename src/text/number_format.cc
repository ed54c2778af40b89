/*
 * Writes a signed number with colour codes around digits and commas.
 */
#include "text/number_format.h"

#include <string>

namespace mox {

Text format_number(int32_t n) {
  const std::string digits = std::to_string(n);
  if (digits.size() <= 3) return Text("`0" + digits + "`2");
  std::string out = "`0";
  // A minus sign never takes a comma after it; without this, -123 would become -,123.
  const std::size_t first_digit = digits[0] == '-' ? 1 : 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    const std::size_t after = digits.size() - 1 - i;
    // after counts the digits still to come; for 1234, the comma follows the 1, where after is 3.
    if (i >= first_digit && (after == 3 || after == 6 || after == 9)) out += "`2,`0";
  }
  return Text(out + "`2");
}

}  // namespace mox
