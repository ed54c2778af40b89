/*
 * Runs the inner castle's menu. The petition and the shadow search each need and spend one forest
 * fight, then either end on a message or lead on to the court or the shadows; the treasury is
 * reached directly.
 */
#include "castle/inner_castle.h"

#include "castle/assassin.h"
#include "castle/court.h"
#include "castle/place.h"
#include "castle/treasury.h"

namespace mox {

namespace {

// Both cost one forest fight whatever comes of them; a caller with none left
// is too tired to try.
bool rested_enough(Visit& visit, const char* too_tired) {
  if (visit.player.forest_fights <= 0) {
    visit.io.write_line(too_tired);
    visit.io.more_pause();
    return false;
  }
  return true;
}

void petition_for_audience(Visit& visit) {
  if (!rested_enough(visit, "You are too tired to petition for an audience.")) return;
  // The draw is taken before the forest fight is spent, and the fight is spent even when the court
  // is reached.
  const uint16_t draw = visit.random(3);
  --visit.player.forest_fights;
  // Only a draw of 0 leaves the petition unheard; any other draw opens the court.
  if (draw == 0) {
    visit.io.write_line("The shadows grow longer as you wait for your petition to be heard.");
    visit.io.more_pause();
    return;
  }
  visit_court(visit);
}

void search_shadows(Visit& visit) {
  if (!rested_enough(visit, "You are too tired to search the shadows...")) return;
  const uint16_t draw = visit.random(11);
  --visit.player.forest_fights;
  // Draws of 7 and above find nothing; lower ones lead into the shadows.
  if (draw >= 7) {
    visit.io.write_line("The shadows you are searching grow longer yet you find nothing.");
    visit.io.more_pause();
    return;
  }
  visit_shadows(visit);
}

}  // namespace

void visit_inner_castle(Visit& visit) {
  run_place(visit, {"innercastle", "Inside"},
            {
                {'P', petition_for_audience},
                {'S', search_shadows},
                {'T', visit_treasury},
                {'R', leave},
            });
}

}  // namespace mox
