/*
 * Runs Roscoe's menu, where B buys and S sells magic use points. The points are kept as a byte in
 * skill_uses slot 1 and read back as signed. Prices come from the visit's price_mood, and each
 * trade first asks through roscoe_offers. A typed count is then checked before gold and points
 * change.
 */
#include "castle/emporium.h"

#include "base/numbers.h"
#include "castle/place.h"
#include "castle/purse.h"
#include "text/spoken.h"

namespace mox {

namespace {

// Magic use points are the skill uses of class 2, kept as a signed byte.
constexpr std::size_t kMagicSlot = 1;

// Reads the stored byte as signed, so it shows the same value set_magic_points wrote within -128
// to 127.
int8_t magic_points(const PlayerRecord& p) {
  return static_cast<int8_t>(p.skill_uses[kMagicSlot]);
}

// Keeps only the low byte; the buy limit keeps the total at most 127.
void set_magic_points(PlayerRecord& p, int32_t points) {
  p.skill_uses[kMagicSlot] = static_cast<uint8_t>(points);
}

// Roscoe names his offer in one quote over two lines; false when the caller
// turns it down.
bool roscoe_offers(TextOps& io, const Text& first, const Text& second) {
  io.write_line("He glances up at you and smiles.");
  io.write_line(" ");
  for (const Text& line : spoken_lines({first, second}))
    io.write_line(line);
  io.write_line(" ");
  if (io.ask_yes_no("Yes or No")) return true;
  io.write_line("Perhaps some other time.");
  io.more_pause();
  return false;
}

void buy_points(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  const int32_t price = emporium_buy_price(visit.price_mood);
  if (!roscoe_offers(io, "For today only, how would you like magic Use Points",
                     " for the mere price of " + int_to_text(price) + " gold?")) {
    return;
  }
  // With mood 0 the price is 10000. Gold 25000 and 120 points give 2. Gold 50000 and 126 points
  // would give 5, capped to 1.
  const int32_t most = points_affordable(p.gold, price, magic_points(p));
  io.write_line("How many would you like? You can afford " + int_to_text(most) + ".");
  io.write_text(": ");
  const int32_t wanted = text_to_int(io.read_line());
  // Tested first, so a count over the limit is refused before the lower bound is looked at.
  if (wanted > most) {
    io.write_line("You cannot afford/contain that many!!!");
  } else if (wanted < 1) {
    io.write_line("Why wouldst thou want to buy THAT many???");
  } else {
    io.write_line("Thank you for your patronage.");
    // wanted is at most gold / price, so this never takes the purse below zero.
    p.gold -= price * wanted;
    set_magic_points(p, magic_points(p) + wanted);
  }
  io.more_pause();
}

void sell_points(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  const int32_t price = emporium_sell_price(visit.price_mood);
  if (!roscoe_offers(io, "For today only, we are buying magic Use Points for",
                     " the astounding fee of " + int_to_text(price) + " gold!")) {
    return;
  }
  const int8_t points = magic_points(p);
  io.write_line("How many would you like to sell? You have " + int_to_text(points) + ".");
  io.write_text(": ");
  const int32_t offered = text_to_int(io.read_line());
  // The checks run in order: too many, then zero, then negative, then room in the purse.
  if (offered > points) {
    io.write_line("You don't have that many!!!");
  } else if (offered == 0) {
    io.write_line("Heh. I'll gladly pay you for that many...");
  } else if (offered < 0) {
    io.write_line("What??? I won't sell ya that many!  Ya think'm STYOOPID?");
  } else if (!purse_can_take(p.gold, int64_t{price} * offered)) {
    io.write_line("Yer purse won't hold that much gold, friend!");
  } else {
    io.write_line("Here's your money...");
    p.gold += price * offered;
    // offered is between 1 and points here, so the remaining points are never negative.
    set_magic_points(p, points - offered);
  }
  io.more_pause();
}

}  // namespace

void visit_emporium(Visit& visit) {
  run_place(visit, {"Emporium", "Roscoe's"},
            {
                {'B', buy_points},
                {'S', sell_points},
                {'R', leave},
            });
}

}  // namespace mox
