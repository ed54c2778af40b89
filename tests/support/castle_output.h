// What a place sends, spelled the way tests expect it: the castle's texts go
// out green first, lines end in CR LF, and a pause reads "<MORE>" followed by
// the blanks that rub it out.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mox::testing {

inline constexpr const char* kMore = "<MORE>      \r\n";

// The bytes of a text as a place writes it.
std::string sent(std::string_view text);
// The bytes of consecutive lines as a place writes them.
std::string lines(std::initializer_list<std::string_view> texts);
// How often `needle` stands in `haystack`, overlaps included.
std::size_t count(const std::string& haystack, const std::string& needle);

}  // namespace mox::testing
