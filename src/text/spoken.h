// A character's words as the screens quote them: a grey quote mark, the words
// in the speaker's colour (red unless the place says otherwise) and a grey
// quote mark closing. Every place that quotes words builds them here.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace mox {

// The colour codes (the character after the backtick) of the words and of the
// quote marks around them. A 0 writes no code, so the text's colour runs on.
struct Voice {
  char words = '4';
  char marks = '7';
};

// The words quoted whole, in one text.
Text spoken(std::string_view words, Voice voice = {});

// One quote written in parts: over several lines, or several writes to one
// line. Every write starts in green, so each part names the words' colour
// again; only the first opens the quote and only the last closes it.
Text spoken_opening(std::string_view words, Voice voice = {});
Text spoken_closing(std::string_view words, Voice voice = {});
std::vector<Text> spoken_lines(std::initializer_list<std::string_view> lines, Voice voice = {});

}  // namespace mox
