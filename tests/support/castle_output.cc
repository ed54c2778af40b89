/*
 * Builds the bytes a place is expected to send by passing text through the program's own
 * colour-code expansion behind a `2 code, and counts how often a piece stands in output.
 */
#include "support/castle_output.h"

#include "base/text.h"
#include "text/colour.h"

namespace mox::testing {

std::string sent(std::string_view text) {
  return expand_colour_codes("`2" + Text(text)).str();
}

std::string lines(std::initializer_list<std::string_view> texts) {
  std::string bytes;
  for (std::string_view text : texts)
    bytes += sent(text) + "\r\n";
  return bytes;
}

// Each search resumes one byte after the last match, so overlaps count: "aa" stands twice in
// "aaa".
std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

}  // namespace mox::testing
