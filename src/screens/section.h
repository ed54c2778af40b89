// Display sections: every screen of the castle comes from a named section of
// MOX.PHE in the module directory (data/display_file.h). Now
// and then Ruffles the Barbarian interrupts with a saying from mox.she
// (data/sayings_file.h).
#pragma once

#include <string_view>

#include "screens/visit.h"

namespace mox {

// Clears the screen and shows the section headed "@#" + the upper-cased name,
// in one text. A key on the sysop's keyboard cuts a long section short.
// Ruffles may interrupt first (one time in eighty).
void show_section(Visit& visit, std::string_view name);
// show_section in its two steps, for a screen that draws more in the
// section's text: Ruffles' chance, then the section itself.
void section_interlude(Visit& visit);
void draw_section(Visit& visit, std::string_view name);

// Ruffles shows one of the ten sayings of mox.she on his sign.
void ruffles_sign(Visit& visit);

}  // namespace mox
