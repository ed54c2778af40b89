// What a scripted caller reads off the screen.
#pragma once

#include <cstdint>
#include <string>

namespace mox::stress {

// The text without its ANSI sequences, as the caller's screen shows it.
std::string visible(const std::string& bytes);
// The text without the blanks and line ends it ends in.
std::string trimmed(const std::string& text);
// The number written right after the last `before` in the text; -1 if none.
int32_t number_after(const std::string& text, const std::string& before);
// The place whose menu prompt ends the text: the title before "(? for Menu)".
std::string place_of(const std::string& text);

}  // namespace mox::stress
