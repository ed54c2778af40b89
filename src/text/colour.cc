/*
 * Turns backtick colour codes into ANSI escape sequences: expand_colour_codes scans for backticks,
 * colour_of_code looks up the next character in kCodes, and colour_sequence builds the sequence
 * from that number.
 */
#include "text/colour.h"

#include <array>
#include <utility>

#include "base/numbers.h"

namespace mox {

namespace {

constexpr char kEsc = '\x1b';

constexpr std::array<std::pair<char, int>, 17> kCodes{{
    {'.', 0},
    {'1', 1},
    {'2', 2},
    {'3', 3},
    {'4', 4},
    {'5', 5},
    {'6', 6},
    {'7', 7},
    {'8', 8},
    {'9', 9},
    {'0', 10},
    {'!', 11},
    {'@', 12},
    {'#', 13},
    {'$', 14},
    {'%', 15},
    {')', 20},
}};

// ANSI colour digits in PC colour order.
constexpr std::array<const char*, 8> kAnsiDigits{"30", "34", "32", "36", "31", "35", "33", "37"};

}  // namespace

Text colour_sequence(int colour) {
  if (colour < 0 || colour > 31) return {};
  // Colour 7 is written as a plain attribute reset.
  if (colour == 7) return Text("\x1b[0m");
  static constexpr std::array<const char*, 4> kPrefix{"[0;", "[1;", "[0;5;", "[1;5;"};
  Text sequence(std::string(1, kEsc));
  // colour / 8 picks the prefix and colour % 8 the ANSI digit; for example, 10 gives prefix 1 and
  // digit 2, so ESC [1;32m.
  sequence += kPrefix[static_cast<std::size_t>(colour / 8)];
  sequence += kAnsiDigits[static_cast<std::size_t>(colour % 8)];
  sequence += "m";
  return sequence;
}

std::optional<int> colour_of_code(char code) {
  for (const auto& [c, colour] : kCodes) {
    if (c == code) return colour;
  }
  return std::nullopt;
}

Text expand_colour_codes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '`') {
      out += text[i];
      continue;
    }
    // A backtick as the last character is dropped.
    if (i + 1 == text.size()) break;
    // The pre-increment consumes the code character, so an undefined code vanishes together with
    // its backtick.
    if (const auto colour = colour_of_code(text[++i])) out += colour_sequence(*colour).view();
    // Scanning stops once the output reaches Text::kMaxLength.
    if (out.size() >= Text::kMaxLength) break;
  }
  return Text(out);
}

}  // namespace mox
