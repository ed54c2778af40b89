// The barkeep: talk about the castle's people, a hint for a tip, a round for
// the whole house, or a mead for the barkeep himself.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "base/numbers.h"
#include "castle/place.h"
#include "castle/tavern.h"
#include "screens/menu.h"
#include "screens/section.h"
#include "text/spoken.h"

namespace mox {

namespace {

// The tavern sells only to a caller who has more gold than the price.
constexpr int32_t kRoundPrice = 10000;
// Offered only after the round is refused for lack of gold, and only if the purse holds more than
// this.
constexpr int32_t kMeadPrice = 100;
// Anything below this sends the caller away; an empty entry counts as exactly this.
constexpr int32_t kSmallestTip = 10;

// One line is drawn per accepted tip. kHintCount follows the array, so lines can be added or
// removed freely.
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

// The barkeep quotes each line of his talk on its own.
void talk(TextOps& io, std::initializer_list<std::string_view> lines) {
  // Each line becomes its own quote, unlike talk_plainly, which joins the lines into one.
  for (std::string_view line : lines)
    io.write_line(spoken(line));
}

// A tip turned down is one quote over two lines, in the plain green of the
// screen around it.
void talk_plainly(TextOps& io, std::initializer_list<std::string_view> lines) {
  for (const Text& line : spoken_lines(lines, {.words = 0, .marks = 0}))
    io.write_line(line);
}

// Pauses once after all the lines, so each topic ends on a single pause.
void tell(Visit& visit, std::initializer_list<std::string_view> lines) {
  talk(visit.io, lines);
  visit.io.more_pause();
}

void about_the_balladeer(Visit& visit) {
  tell(visit, {
                  "Him by the hearth?  Quiet sort.  Keeps to 'imself, mostly.",
                  "Got a feud on with that bard down in the village, he does.  Neither",
                  "one'll sing to a body the other's already sung to that day.",
                  "Proud as two cats on one fence, the pair of 'em.",
                  "Says every song an' poem he's got was penned by the very one what",
                  "dreamed up Gravenholt.  Ask 'im nice an' he may give ya one.",
              });
}

void about_the_royals(Visit& visit) {
  TextOps& io = visit.io;
  talk(io, {
               "The King, now, he loves to hear of a hero.  Do somethin' grand,",
               "like slayin' a dragon, an' word of it reaches the throne soon enough.",
               "Then out come the heralds an' trumpets, an' he proclaims it from",
               "the walls.  Good fer trade, proclamations.  Folk drink to 'em.",
           });
  // A blank line separates the two quotes; the only pause comes after the second.
  io.write_line();
  tell(visit, {
                  "Mind, the King's got two young 'uns: Prince Fire an' Princess Snow.",
                  "Soft hearts, the both of 'em.  Easily charmed, I hear, if ya can",
                  "catch their eye at court.",
              });
}

void about_the_assassin(Visit& visit) {
  tell(visit, {
                  "The Royal Assassin?  Keep yer voice down.",
                  "He lurks in the shadows o' the castle, he does, an' he don't come",
                  "out fer just anybody.  Ya may search a good while before ya find",
                  "'im; not many do at the first try.",
                  "Once found, he'll do most any job at once, fer a price.",
                  "Not killin', mind.  Fer that he bides his time in the trees an'",
                  "waits till yer man is on the road to the castle.  Then, quick an'",
                  "quiet...",
              });
}

void about_ruffles(Visit& visit) {
  TextOps& io = visit.io;
  talk(io, {
               "Ruffles?  Big fella, hairy, wears a tutu.  Runs all over the castle",
               "shoutin' slogans, he does, an' every one of 'em read out of some",
               "battered old ledger he carries about.",
           });
  io.write_line();
  // One pause closes both parts of the answer.
  tell(visit, {
                  "They say he hides the book in the hollow of a tree, somewhere",
                  "on the road between here an' the village.",
              });
}

void drinks_for_the_house(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.write_line(spoken("Now, why, that be right mighty nice of ya."));
  io.more_pause();
  // The grey s of "It's" is the screens' own.
  if (!io.ask_yes_no(spoken("Heh`8.  `4It`8'`7s only ten`8-`4thousand gold`8..."))) return;
  // Strictly more: a purse of exactly 10000 cannot buy the round.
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
  io.write_line(spoken("I am afraid you cannot afford a round for everyone..."));
  // With 100 gold or less, his regret is followed only by the closing pause.
  if (p.gold > kMeadPrice) {
    io.write_line(spoken("However, I wouldn't mind some mead... if you're buying."));
    if (io.ask_yes_no(spoken("S`8'`4only `%100 `4gold`8..."))) {
      // "thanx" is the screens' own spelling.
      io.write_line(spoken("Why, thanx ya. That was right mighty kind of ya."));
      p.gold -= kMeadPrice;
    } else {
      io.write_line(spoken("Oh well, thanks anyway..."));
      // Declining costs a charm. It is computed in int and floored at 0 before narrowing back to
      // the field.
      p.charm = static_cast<int16_t>(std::max(0, p.charm - 1));
    }
    io.more_pause();
  }
  // The mead path pauses twice, after the answer and again here.
  io.more_pause();
}

// A tip too small or more than the caller has sends the caller away.
Next tip_the_barkeep(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.write_line("How much do you tip the bartender?");
  io.write_text("`[`010`2]`%: ");
  Text typed = io.read_line();
  // Enter alone takes the bracketed default of 10, the smallest tip accepted.
  if (typed.empty()) typed = "10";
  const int32_t tip = text_to_int(typed);
  if (tip < kSmallestTip) {
    talk_plainly(io, {"Hmf!  You don't think very much of my establishment, huh?",
                      "Well, you can leave then!"});
    io.more_pause();
    return Next::kLeave;
  }
  // A tip equal to the whole purse is accepted and leaves 0 gold.
  if (tip > p.gold) {
    talk_plainly(
        io, {"Who ya tryin ta fool?  You don't have that much gold!", "Get on outta here, punk!"});
    io.more_pause();
    return Next::kLeave;
  }
  io.write_line("Why, thank ya kindly... Here's a secret I bet ya didn't know...");
  io.write_line(kHints[visit.random(kHintCount)]);
  // Gold is taken only on an accepted tip, after the hint is shown.
  p.gold -= tip;
  io.more_pause();
  // An accepted tip keeps the caller at the bar for another question.
  return Next::kStay;
}

}  // namespace

// Only T and M return a Next; the other topics just talk and stay.
void visit_barkeep(Visit& visit) {
  // A refused tip ends the talk as well as M.
  run_place(visit, {.section = "barkeep", .title = "Barkeep", .clear_after_key = true},
            {
                {'A', about_the_balladeer},
                {'B', drinks_for_the_house},
                {'P', about_the_royals},
                {'Q', about_the_assassin},
                {'T', tip_the_barkeep},
                {'W', about_ruffles},
                {'M', leave},
            });
}

}  // namespace mox
