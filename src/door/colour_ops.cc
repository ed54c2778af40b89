/*
 * Builds the shortest SGR sequence between the colours last sent and the ones asked for, using a
 * class table for bold and blink moves and re-sending the background whenever a reset prefix would
 * clear it. Every function writes the new colours back into RemoteColours, so each later call
 * starts from what the terminal was last sent.
 */
#include "door/colour_ops.h"

#include <array>

namespace mox {

namespace {

// Indexed by the PC colour number modulo 8: PC 1 gives 34 and PC 4 gives 31.
constexpr std::array<const char*, 8> kForeground{"30", "34", "32", "36", "31", "35", "33", "37"};
constexpr std::array<const char*, 8> kBackground{"40", "44", "42", "46", "41", "45", "43", "47"};

// 0 normal, 1 bright, 2 blinking, 3 bright blinking.
int colour_class(int fg) {
  // For example, foreground 12 is class 1 and foreground 28 is class 3.
  return fg / 8;
}

// The attribute prefix that takes the terminal from one class to another.
// Prefixes that begin with "0;" reset the attributes, and with them the background.
const char* prefix(int new_class, int old_class) {
  // Rows are the new class, columns the old, and the diagonal sends nothing. A bold or blink that
  // must go is dropped by a reset: bright to normal is 0; and bright blinking to blinking is 0;5;.
  static constexpr std::array<std::array<const char*, 4>, 4> kTable{{
      {"", "0;", "0;", "0;"},
      {"1;", "", "0;1;", "0;1;"},
      {"5;", "0;5;", "", "0;5;"},
      {"1;5;", "5;", "1;", ""},
  }};
  return kTable[static_cast<std::size_t>(new_class)][static_cast<std::size_t>(old_class)];
}

bool is_reset(const std::string& p) {
  return p.starts_with("0;");
}

std::string sequence(const std::string& body) {
  return "\x1b[" + body + "m";
}

}  // namespace

std::string foreground_change(RemoteColours& colours, int fg) {
  if (fg < 0 || fg > 31 || fg == colours.fg) return {};
  std::string out;
  // Grey on black is exactly what a bare reset leaves, so it is sent as ESC[0m.
  if (fg == 7 && colours.bg == 0) {
    out = sequence("0");
  } else {
    const std::string p = prefix(colour_class(fg), colour_class(colours.fg));
    std::string body = p + kForeground[static_cast<std::size_t>(fg % 8)];
    // Example: going from 15 on blue (1) to 14: prefix(1, 1) is empty, so 33 alone is sent; going
    // from 15 on blue to 7 gives 0;37;44, the 44 restoring the blue that the reset cleared.
    if (is_reset(p) && colours.bg != 0)
      body += std::string(";") + kBackground[static_cast<std::size_t>(colours.bg)];
    out = sequence(body);
  }
  colours.fg = fg;
  return out;
}

std::string background_change(RemoteColours& colours, int bg) {
  if (bg < 0 || bg > 7 || bg == colours.bg) return {};
  colours.bg = bg;
  // bg is stored first; with grey foreground, a return to black is the bare reset.
  if (colours.fg == 7 && bg == 0) return sequence("0");
  return sequence(kBackground[static_cast<std::size_t>(bg)]);
}

std::string colours_change(RemoteColours& colours, int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 7) return {};
  if (fg == colours.fg && bg == colours.bg) return {};
  if (fg == colours.fg) return background_change(colours, bg);
  if (bg == colours.bg) return foreground_change(colours, fg);
  std::string out;
  if (fg == 7 && bg == 0) {
    out = sequence("0");
  } else {
    const std::string p = prefix(colour_class(fg), colour_class(colours.fg));
    std::string body = p + kForeground[static_cast<std::size_t>(fg % 8)];
    // Example: from 7 on 0 to 14 on 1 gives ESC[1;33;44m. After a reset a black background is left
    // out, since the reset already gives it.
    if (!(is_reset(p) && bg == 0))
      body += std::string(";") + kBackground[static_cast<std::size_t>(bg)];
    out = sequence(body);
  }
  colours = {fg, bg};
  return out;
}

}  // namespace mox
