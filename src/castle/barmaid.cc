// Sismilia, the tavern's barmaid: a mead for a hit point, bread for a point
// of maximum health.
#include "base/numbers.h"
#include "castle/place.h"
#include "castle/purse.h"
#include "castle/tavern.h"
#include "screens/menu.h"
#include "screens/section.h"
#include "text/spoken.h"

namespace mox {

namespace {

// The tavern sells only to a caller who has more gold than the price.
constexpr int32_t kMeadPrice = 10;
constexpr int32_t kBreadPrice = 1000;

void order_mead(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.clear_screen();
  if (p.gold <= kMeadPrice) {
    not_enough_money(visit);
    return;
  }
  p.gold -= kMeadPrice;
  io.write_line("She takes your 10 gold, and wanders into the back.");
  io.more_pause();
  io.write_line("She comes back with a huge foaming mug of mead.  You climb onto your");
  io.write_line("chair, raise the mug high to the cheering patrons all around the room,");
  io.write_line("and down the lot in one long, glorious swallow.");
  io.write_line("You feel warm right down to your toes.");
  // Mead heals past the caller's maximum.
  p.hit_points = wrap16(p.hit_points + 1);
  io.more_pause();
}

void buy_bread(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.clear_screen();
  if (p.gold <= kBreadPrice) {
    not_enough_money(visit);
    return;
  }
  if (!io.ask_yes_no("Do you really mean to spend 1000 gold for BREAD?")) {
    io.write_line("That's what I thought!");
    io.more_pause();
    return;
  }
  p.gold -= kBreadPrice;
  io.write_line("She takes your 1000 gold, and wanders into the back.");
  io.more_pause();
  io.write_line("She brings you a warm loaf, fresh from the oven.  You tear it into");
  io.write_line("great chunks and devour every crumb before she has even turned away.");
  p.max_hit_points = wrap16(p.max_hit_points + 1);
  io.more_pause();
}

Next thank_her(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line();
  io.write_line(spoken(visit.player.sex == PlayerRecord::kFemale
                           ? "Oh, 'tis nothing at all, milady."
                           : "Oh, 'tis nothing at all, milord.",
                       {.words = '%'}));
  io.write_line("Sismilia smiles prettily back and saunters away.");
  io.more_pause();
  return Next::kLeave;
}

}  // namespace

void visit_barmaid(Visit& visit) {
  // Thanking her is the way out.
  run_place(visit, {"sismilia", "Sismilia"},
            {{'O', order_mead}, {'B', buy_bread}, {'S', thank_her}});
}

}  // namespace mox
