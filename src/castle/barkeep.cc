// The barkeep: talk about the castle's people, a hint for a tip, a round for
// the whole house, or a mead for the barkeep himself.
#include <algorithm>
#include <initializer_list>

#include "base/numbers.h"
#include "castle/location.h"
#include "castle/tavern.h"
#include "screens/menu.h"
#include "screens/section.h"

namespace mox {

namespace {

// The tavern sells only to a caller who has more gold than the price.
constexpr int32_t kRoundPrice = 10000;
constexpr int32_t kMeadPrice = 100;
constexpr int32_t kSmallestTip = 10;

constexpr const char* kHints[] = {
    "You need 150 charm to get laid.",
    "A round of drinks will gain you a charm.",
    "A beer for me gets ya me friendship.",
    "Bread raises your max health by 1.",
    "If you're a thief, ya can rob the bank!",
    "Ye cannot kill the assassin.",
    "white: +3/-5 charm",
    "black: +6/-10 strength",
    "red: +3 forest fights or death",
    "green:+2/-5 health",
    "yellow: renew the day or lose a gem",
    "indigo: +2 skill uses/-1 skill point",
    "Your interest must be kept up with.",
    "weapons here are better quality and cost less",
    "armour here is better quiality and costs less",
    "orange: strange event in forest or a sex change",
    "silver: lotsa money or lose it all and your gems",
    "one in 3 chance drinking blood will kill ya",
    "you can dice without money, just don't lose",
    "think `4A`8shwick `7is kyul`%.",
    "Ahhh... I can't think of anything...",
};
constexpr uint16_t kHintCount = sizeof kHints / sizeof kHints[0];

void tell(Visit& visit, std::initializer_list<const char*> lines) {
  for (const char* line : lines)
    visit.io.write_line(line);
  visit.io.more_pause();
}

void about_the_balladeer(Visit& visit) {
  tell(visit, {
                  "`7\"`4Him by the hearth?  Quiet sort.  Keeps to 'imself, mostly.`7\"",
                  "`7\"`4Got a feud on with that bard down in the village, he does.  Neither`7\"",
                  "`7\"`4one'll sing to a body the other's already sung to that day.`7\"",
                  "`7\"`4Proud as two cats on one fence, the pair of 'em.`7\"",
                  "`7\"`4Says every song an' poem he's got was penned by the very one what`7\"",
                  "`7\"`4dreamed up Gravenholt.  Ask 'im nice an' he may give ya one.`7\"",
              });
}

void about_the_royals(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("`7\"`4The King, now, he loves to hear of a hero.  Do somethin' grand,`7\"");
  io.write_line("`7\"`4like slayin' a dragon, an' word of it reaches the throne soon enough.`7\"");
  io.write_line("`7\"`4Then out come the heralds an' trumpets, an' he proclaims it from`7\"");
  io.write_line("`7\"`4the walls.  Good fer trade, proclamations.  Folk drink to 'em.`7\"");
  io.write_line();
  tell(visit, {
                  "`7\"`4Mind, the King's got two young 'uns: Prince Fire an' Princess Snow.`7\"",
                  "`7\"`4Soft hearts, the both of 'em.  Easily charmed, I hear, if ya can`7\"",
                  "`7\"`4catch their eye at court.`7\"",
              });
}

void about_the_assassin(Visit& visit) {
  tell(visit, {
                  "`7\"`4The Royal Assassin?  Keep yer voice down.`7\"",
                  "`7\"`4He lurks in the shadows o' the castle, he does, an' he don't come`7\"",
                  "`7\"`4out fer just anybody.  Ya may search a good while before ya find`7\"",
                  "`7\"`4'im; not many do at the first try.`7\"",
                  "`7\"`4Once found, he'll do most any job at once, fer a price.`7\"",
                  "`7\"`4Not killin', mind.  Fer that he bides his time in the trees an'`7\"",
                  "`7\"`4waits till yer man is on the road to the castle.  Then, quick an'`7\"",
                  "`7\"`4quiet...`7\"",
              });
}

void about_ruffles(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("`7\"`4Ruffles?  Big fella, hairy, wears a tutu.  Runs all over the castle`7\"");
  io.write_line("`7\"`4shoutin' slogans, he does, an' every one of 'em read out of some`7\"");
  io.write_line("`7\"`4battered old ledger he carries about.`7\"");
  io.write_line();
  tell(visit, {
                  "`7\"`4They say he hides the book in the hollow of a tree, somewhere`7\"",
                  "`7\"`4on the road between here an' the village.`7\"",
              });
}

void drinks_for_the_house(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.write_line("`7\"`4Now, why, that be right mighty nice of ya.`7\"");
  io.more_pause();
  if (!io.ask_yes_no("`7\"`4Heh`8.  `4It`8'`7s only ten`8-`4thousand gold`8...`7\"")) return;
  if (p.gold > kRoundPrice) {
    p.gold -= kRoundPrice;
    io.write_line("The bartender passes a round of drinks around the tavern.");
    io.write_line("All of a sudden, everyone likes you more.");
    io.more_pause();
    io.write_line("You gain 1 charm.");
    p.charm = wrap16(p.charm + 1);
    io.more_pause();
    return;
  }
  io.write_line("`7\"`4I am afraid you cannot afford a round for everyone...`7\"");
  if (p.gold > kMeadPrice) {
    io.write_line("`7\"`4However, I wouldn't mind some mead... if you're buying.`7\"");
    if (io.ask_yes_no("`7\"`4S`8'`4only `%100 `4gold`8...`7\"")) {
      io.write_line("`7\"`4Why, thanx ya. That was right mighty kind of ya.`7\"");
      p.gold -= kMeadPrice;
    } else {
      io.write_line("`7\"`4Oh well, thanks anyway...`7\"");
      p.charm = static_cast<int16_t>(std::max(0, p.charm - 1));
    }
    io.more_pause();
  }
  io.more_pause();
}

// A tip too small or more than the caller has sends the caller away.
Next tip_the_barkeep(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.write_line("How much do you tip the bartender?");
  io.write_text("`[`010`2]`%: ");
  Text typed = io.read_line();
  if (typed.empty()) typed = "10";
  const int32_t tip = text_to_int(typed);
  if (tip < kSmallestTip) {
    io.write_line("\"Hmf!  You don't think very much of my establishment, huh?");
    io.write_line("Well, you can leave then!\"");
    io.more_pause();
    return Next::kLeave;
  }
  if (tip > p.gold) {
    io.write_line("\"Who ya tryin ta fool?  You don't have that much gold!");
    io.write_line("Get on outta here, punk!\"");
    io.more_pause();
    return Next::kLeave;
  }
  io.write_line("Why, thank ya kindly... Here's a secret I bet ya didn't know...");
  io.write_line(kHints[visit.random(kHintCount)]);
  p.gold -= tip;
  io.more_pause();
  return Next::kStay;
}

}  // namespace

void visit_barkeep(Visit& visit) {
  // A refused tip ends the talk as well as M.
  Place barkeep{"barkeep", "Barkeep", "ABMPQTW?", 'M'};
  barkeep.clear_after_key = true;
  run_place(visit, barkeep,
            {
                {'A', about_the_balladeer},
                {'B', drinks_for_the_house},
                {'P', about_the_royals},
                {'Q', about_the_assassin},
                {'T', tip_the_barkeep},
                {'W', about_ruffles},
            });
}

}  // namespace mox
