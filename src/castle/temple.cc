/*
 * Runs the temple: run_place maps P, L, D and R to prayer, a candle, drinking blood and leaving.
 * Prayer calls one of ten outcome functions picked from a table by visit.random(10), and the blood
 * and the wafer each roll visit.random again. Each outcome writes its text through visit.io,
 * pauses after each block and changes only fields of visit.player. A death goes through
 * die_in_temple, which throws VisitEnded, so no line after such a call runs and a dead caller
 * never gets a later gain.
 */
#include "castle/temple.h"

#include <initializer_list>

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/candles.h"
#include "castle/death.h"
#include "castle/place.h"
#include "data/news.h"

namespace mox {

namespace {

// News tail for the deaths by blood and by strychnine; die_in_temple puts "`7" and the caller's
// name in front of it.
constexpr const char* kFoundDeadInTemple = " `9was found dead in `4G`7ravenholt`9'`7s `9temple.";
// Closes the text of each of the four temple deaths: blood, robbery, strychnine and Odin.
constexpr const char* kLoseExperience = "You also lose 10 percent of your experience.";

// Writes the lines in order with no pause; callers add more_pause wherever the caller must read
// before going on.
void say(TextOps& io, std::initializer_list<const char*> lines) {
  for (const char* line : lines)
    io.write_line(line);
}

void light_a_candle(Visit& visit) {
  TextOps& io = visit.io;
  // A candle needs the first visit of a new day and no candle already burning; either refusal only
  // says why and pauses, and visit_candles handles the rest.
  if (!visit.day_rolled_over) {
    io.write_line("It is too late in the day to burn a candle.");
    io.more_pause();
  } else if (visit.candle_lit) {
    io.write_line("You already have a candle burning for you.");
    io.more_pause();
  } else {
    visit_candles(visit);
  }
}

void drink_blood(Visit& visit) {
  TextOps& io = visit.io;
  // On a roll of 1 the caller dies; die_in_temple never returns, so the healing below runs only on
  // the other rolls.
  if (visit.random(3) == 1) {
    say(io, {"The blood burns down your throat like liquid fire, and your heart",
             "begins to slow, beat by heavy beat.  Too late you taste it: the blood",
             "was type AB, and it clots with your own in your veins.",
             "Your heart gives one last shudder and stops."});
    io.more_pause();
    say(io, {"You are clinically dead until the morning.", kLoseExperience});
    io.more_pause();
    die_in_temple(visit, kFoundDeadInTemple);
  }
  say(io, {"The blood courses down your body, envigorating you with new life."});
  io.more_pause();
  say(io, {"You gain 3 current health."});
  // Blood heals past the caller's maximum.
  visit.player.hit_points = wrap16(visit.player.hit_points + 3);
  io.more_pause();
}

void feel_tranquil(TextOps& io) {
  say(io, {"A feeling of deep tranquility washes over you, and you spend the rest",
           "of the day bubbling over with joyful energy."});
  io.more_pause();
}

void pray_for_nothing(Visit& visit) {
  visit.io.write_line("You pray for about an hour, but nothing happens.");
  visit.io.more_pause();
}

void gain_forest_fights(Visit& visit) {
  TextOps& io = visit.io;
  feel_tranquil(io);
  say(io, {"Before long your eyelids grow heavy, and you fall asleep right there",
           "on the cold stone floor.  When you wake up, you feel as though you",
           "could kill a hundred dragons before supper.", " ", "You gain 5 forest fights."});
  visit.player.forest_fights = wrap16(visit.player.forest_fights + 5);
  io.more_pause();
}

void gain_charm(Visit& visit) {
  TextOps& io = visit.io;
  feel_tranquil(io);
  io.write_line("You gain 1 charm and 1 forest fight.");
  visit.player.forest_fights = wrap16(visit.player.forest_fights + 1);
  visit.player.charm = wrap16(visit.player.charm + 1);
  io.more_pause();
}

void change_sex(Visit& visit) {
  TextOps& io = visit.io;
  say(io, {"Your thoughts become uneasy, kneeling in the maelstrom of the", "temple."});
  io.more_pause();
  // Toggles: a female record becomes 0 and any other value becomes kFemale, so a second time round
  // restores the start only for a caller who began as 0 or kFemale.
  if (visit.player.sex == PlayerRecord::kFemale) {
    visit.player.sex = 0;
    say(io, {"A terrible itch starts at the top of your head and creeps downwards.",
             "Your shoulders broaden and your hips grow narrow.  Your voice cracks,",
             "drops, and cracks again, settling somewhere near your boots.",
             "Coarse hair sprouts on your chin, your chest and your knuckles.",
             "Your gown bursts at the seams across your new shoulders.",
             "You are, without a doubt, a man.",
             "Behind the altar something snickers, and you catch a glimpse of a",
             "gremlin running away with its hands over its mouth."});
  } else {
    visit.player.sex = PlayerRecord::kFemale;
    say(io,
        {"A warm tingle runs from the top of your head down to your toes.",
         "Your beard falls away in tufts, your waist narrows and your hips",
         "grow round.  Your voice rises until it rings like a bell.",
         "Your armour suddenly fits in all the wrong places.", "You are, without a doubt, a woman.",
         "Behind the altar a gremlin runs away, giggling uncontrollably."});
  }
  io.more_pause();
}

// No pause follows the last line: the visit ends at once.
[[noreturn]] void robbery(Visit& visit) {
  TextOps& io = visit.io;
  say(io, {"Your soul begins to lighten, and the weight of the world seems to",
           "slip from your shoulders..."});
  io.more_pause();
  say(io, {"...along with your purse.  A heavy blow on the back of your head lays",
           "you out cold on the temple floor, and while you lie there a thief",
           "helps himself to every last coin and gem you were carrying.", kLoseExperience});
  // Gold and gems are zeroed before die_in_temple, so the record it receives already has an empty
  // purse.
  visit.player.gold = 0;
  visit.player.gems = 0;
  die_in_temple(visit, " `9was found dead `4G`7ravenholt`9'`7s `9temple.");
}

void eat_the_wafer(Visit& visit) {
  TextOps& io = visit.io;
  say(io, {"You pop it into your mouth.  For a short while nothing happens,",
           "and you are beginning to feel pretty stupid.", " ", "Then all of a sudden.... "});
  io.more_pause();
  // Rolls of 2 or less give the gain and return; any higher roll falls through to the poison.
  if (visit.random(4) <= 2) {
    say(io, {"You feel a strength fill and support your body with renewed vigor.", " ",
             "You gain 1 forest fight and 1 player fight."});
    visit.player.forest_fights = wrap16(visit.player.forest_fights + 1);
    visit.player.player_fights = wrap16(visit.player.player_fights + 1);
    io.more_pause();
    return;
  }
  say(io, {"You realize there was strychnine on the other side!!!",
           "You die a horrible and painful death.", " ", kLoseExperience});
  io.more_pause();
  die_in_temple(visit, kFoundDeadInTemple);
}

void refuse_the_wafer(Visit& visit) {
  TextOps& io = visit.io;
  // Same split as eating: a roll of 2 or less spares the caller, with no pause after "Nothing
  // happens."; a higher roll ends in Odin's strike.
  if (visit.random(4) <= 2) {
    say(io, {"You decide not to take the communion, as it might be", "contaminated."});
    io.more_pause();
    io.write_line("Nothing happens.");
    return;
  }
  io.write_line("Your refuse the communion, and turn to leave the temple.");
  io.more_pause();
  say(io, {"Odin strikes you down deader than dirt.", kLoseExperience});
  io.more_pause();
  die_in_temple(visit, " `9was struck down by Odin!");
}

void communion_wafer(Visit& visit) {
  TextOps& io = visit.io;
  say(io,
      {"As you are kneeling down, something hits you in the face.",
       "You pick up the object and notice that it is a communion wafer.", "Do you eat it?", " "});
  // The answer alone picks the branch; both branches then roll their own fate.
  if (io.ask_yes_no("Yes or No?")) {
    eat_the_wafer(visit);
  } else {
    refuse_the_wafer(visit);
  }
}

void pray(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  say(io, {"You get down on your knees and begin to mumble prayer in a", "Christian manner.", " "});
  // Five of the ten slots pray for nothing and each other outcome has one slot; visit.random(10)
  // must give an index from 0 to 9, since the table is indexed with it unchecked.
  static constexpr void (*kAnswers[])(Visit&) = {
      pray_for_nothing, pray_for_nothing,   pray_for_nothing, pray_for_nothing, pray_for_nothing,
      communion_wafer,  gain_forest_fights, gain_charm,       change_sex,       robbery,
  };
  kAnswers[visit.random(10)](visit);
}

}  // namespace

void die_in_temple(Visit& visit, const char* news_tail) {
  // Hit points go to 0 before die_for_the_day gets the record, and the news is posted before the
  // throw because nothing after it runs.
  visit.player.hit_points = 0;
  die_for_the_day(visit.player);
  post_news(visit.host_dir, visit.clock, "`7" + visit.player.name + news_tail);
  // Unwinds the visit as a death; run_program catches VisitEnded and returns 0.
  throw VisitEnded{EndReason::kDead};
}

void visit_temple(Visit& visit) {
  // R calls leave; every other choice comes back to this menu unless it ends in die_in_temple.
  run_place(visit, {"temple", "Temple"},
            {
                {'P', pray},
                {'L', light_a_candle},
                {'D', drink_blood},
                {'R', leave},
            });
}

}  // namespace mox
