/*
 * Draws the caller's stats screen: name, health, sex, gold on hand, in the bank and in the
 * treasury, strength, charm and gems, then count lines and the carried gear, ending on the
 * animated more pause. Large amounts go through format_number for commas, while small values are
 * written plain with int_to_text.
 */
#include "screens/stats.h"

#include "base/numbers.h"
#include "screens/menu.h"
#include "text/number_format.h"

namespace mox {

namespace {

// "You have `01`2 Forest Fight left." / "You have `0N`2 Forest Fights left."
void count_line(TextOps& io, int n, const char* one, const char* many) {
  // A count of zero or less writes nothing, not even the blank line before it.
  if (n <= 0) return;
  io.write_line();
  if (n == 1) {
    io.write_line(Text("You have `01`2 ") + one);
  } else {
    // For example, n = 3 gives "You have `03`2 Forest Fights left."
    io.write_line("You have `0" + int_to_text(n) + "`2 " + many);
  }
}

}  // namespace

void show_stats(Visit& visit) {
  TextOps& io = visit.io;
  const PlayerRecord& p = visit.player;
  io.clear_screen();
  io.write_line("Name    `%: `0" + p.name);
  io.write_line("Health  `%: `0" + int_to_text(p.hit_points) + "`2/`0" +
                int_to_text(p.max_hit_points));
  io.write_text("Sex     `%: ");
  io.write_line(p.sex == PlayerRecord::kFemale ? "`0Female" : "`0Male");
  io.write_line("Gold    `%:`2 On  Hand`%: `0" + format_number(p.gold));
  io.write_line("          In  Bank`%: `0" + format_number(p.bank));
  // The treasury comes from the module's visitor record, not from the host's player record.
  io.write_line("          Treasury`%: `0" + format_number(visit.visitor.treasury));
  io.write_line("Strength`%:`2 Attack  `%: `0" + format_number(p.strength));
  io.write_line("          Defense `%: `0" + format_number(p.defence));
  io.write_line("Charm   `%: `0" + int_to_text(p.charm));
  io.write_line("Gems    `%: `0" + int_to_text(p.gems));
  count_line(io, p.forest_fights, "Forest Fight left.", "Forest Fights left.");
  count_line(io, p.player_fights, "User Battle left.", "User Battles left.");
  count_line(io, p.children, "child.", "children.");
  io.write_line();
  // A weapon or armour number of zero or less leaves its line out.
  if (p.weapon_number > 0)
    io.write_line("You are carrying a nasty looking `0" + p.weapon_name + "`2.");
  if (p.armour_number > 0)
    io.write_line("You are wearing some heavy duty `0" + p.armour_name + "`2.");
  io.more_pause();
}

}  // namespace mox
