// The bytes of texts as a place sends them: green first, colour codes
// expanded, each line ended with CR LF.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/text.h"
#include "text/colour.h"

namespace mox::testing {

inline std::string sent(std::string_view text) {
  return expand_colour_codes("`2" + Text(text)).str();
}

inline std::string lines(std::initializer_list<std::string_view> texts) {
  std::string bytes;
  for (std::string_view text : texts)
    bytes += sent(text) + "\r\n";
  return bytes;
}

}  // namespace mox::testing
