/*
 * Runs the graveyard menu, where a caller with thieving points may find a buried chest and spend a
 * forest fight opening it for gold, gems or charm. Every find changes only the record held in the
 * visit; the temple is reached from here as well.
 */
#include "castle/graveyard.h"

#include "base/numbers.h"
#include "castle/place.h"
#include "castle/temple.h"

namespace mox {

namespace {

// The thieving class's slot; its points count as signed bytes.
constexpr std::size_t kThiefSlot = 2;

void find_gold(Visit& visit) {
  PlayerRecord& p = visit.player;
  // Worked out in 16 bits, like the host's own finds.
  const int16_t found = wrap16((int64_t{visit.random(50)} + 1) * p.level * p.level);
  visit.io.write_line("You find `%" + int_to_text(found) +
                      " `2gold coins, which you quickly stash.");
  // Added in 64 bits and saturated, so a large find cannot carry the purse past the 32-bit range.
  p.gold = saturate32(int64_t{p.gold} + found);
}

void find_gems(Visit& visit) {
  const int16_t found = static_cast<int16_t>(visit.random(5) + 1);
  visit.io.write_line("You find `%" + int_to_text(found) + " `2beautiful gems!!!");
  visit.player.gems = wrap16(visit.player.gems + found);
}

void find_fairy(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("You find a `%FAIRY!!! `2She flies up to your cheek and gives you a BIG");
  io.write_line("wet kiss.  However, before you can catch her, she giggles and flies");
  io.write_line("away.");
  io.write_line(" ");
  io.write_line("You gain 3 charm however, for you are glowing with happiness from the kiss.");
  visit.player.charm = wrap16(visit.player.charm + 3);
}

void open_chest(Visit& visit) {
  // The forest fight is spent before the draw, whatever the chest holds.
  --visit.player.forest_fights;
  const uint16_t draw = visit.random(70);
  // Draws up to 50 give gold, 51 to 63 gems, and anything higher the fairy.
  if (draw <= 50) {
    find_gold(visit);
  } else if (draw <= 63) {
    find_gems(visit);
  } else {
    find_fairy(visit);
  }
}

void dig_at_fresh_dirt(Visit& visit) {
  TextOps& io = visit.io;
  // This first half of the sentence is shared by both endings below, so it is written before the
  // tiredness check.
  io.write_line("After a careful inspection, you notice fresh dirt near one of the really");
  if (visit.player.forest_fights < 1) {
    io.write_line("old graves.  However, you feel too tired to go digging for whatever may");
    io.write_line("be hidden there.");
    return;
  }
  io.write_line("old graves.  You brush it away to reveal an ornate chest.");
  if (io.ask_yes_no("Do you open it?")) {
    open_chest(visit);
  } else {
    io.write_line("Hesitantly, you leave the chest where it is, and cover up the area.");
  }
}

void look_around(Visit& visit) {
  TextOps& io = visit.io;
  // A caller with no thieving points, or a negative count read as a signed byte, never finds the
  // chest.
  if (static_cast<int8_t>(visit.player.skill_points[kThiefSlot]) <= 0) {
    io.write_line("You look, but see nothing out of the ordinary...");
  } else if (visit.random(10) <= 6) {
    io.write_line("Although something nags at your mind, you don't find anything.");
  } else {
    dig_at_fresh_dirt(visit);
  }
  // Every branch above, including a refused or opened chest, ends on this one pause.
  io.more_pause();
}

}  // namespace

void visit_graveyard(Visit& visit) {
  run_place(visit, {"Graveyard", "GraveYard"},
            {
                {'L', look_around},
                {'T', visit_temple},
                {'R', leave},
            });
}

}  // namespace mox
