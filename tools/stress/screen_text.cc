/*
 * Turns the raw bytes a caller reads into screen text and picks values off it: numbers after a
 * label, and the place named by the last menu prompt.
 */
#include "stress/screen_text.h"

#include <cstdlib>

namespace mox::stress {

std::string visible(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      out += bytes[i];
      continue;
    }
    // An ESC followed by '[' drops everything up to and including its final byte in 0x40–0x7E,
    // e.g. all of ESC[1;32m; any other ESC is dropped alone.
    if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
        ++i;
    }
  }
  return out;
}

std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(" \r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

int32_t number_after(const std::string& text, const std::string& before) {
  const std::size_t at = text.rfind(before);
  if (at == std::string::npos) return -1;
  // atol skips leading blanks and reads 0 when no digits follow, so -1 only means the label is
  // absent.
  return static_cast<int32_t>(std::atol(text.c_str() + at + before.size()));
}

std::string place_of(const std::string& text) {
  const std::size_t menu = text.rfind(" (? for Menu)");
  if (menu == std::string::npos) return {};
  // The title runs from the start of that prompt's line to the prompt, so a line '  Castle (? for
  // Menu)' gives 'Castle'.
  const std::size_t start = text.find_last_of("\n", menu);
  std::string title = text.substr(start == std::string::npos ? 0 : start + 1,
                                  menu - (start == std::string::npos ? 0 : start + 1));
  const std::size_t first = title.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

}  // namespace mox::stress
