// The insults the Royal Assassin spreads about his victims, from mox.ins
// (data/insult_file.h). The sysop writes the file by hand and every caller
// reads the news, so a template is cleaned and cut as the fire pit's thoughts
// are: its control bytes become "." and it is held to 255 characters.
#pragma once

#include <string_view>

#include "screens/visit.h"

namespace mox {

// The template with its first "*" replaced by `name`; one without a star whole.
Text insult_line(std::string_view insult_template, const Text& name);

// Draws one of the N templates and posts it to the news about `victim`. A
// count larger than the templates that follow can draw an empty line, which
// is posted as such. A missing file fails as a missing file; a first line
// that is not a number fails as an invalid number.
void post_insult(Visit& visit, const Text& victim);

}  // namespace mox
