#include "castle/gate_guard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/courtyard.h"
#include "castle/death.h"
#include "data/news.h"
#include "screens/menu.h"
#include "text/spoken.h"

namespace mox {

namespace {

// The doppelganger's copy of the caller, fixed when the fight begins.
struct Guard {
  int16_t life;
  int16_t strength;
  int16_t defence;
};

struct StrikeLines {
  const char* miss;
  const char* no_damage;
  const char* hit_for;  // followed by the damage and " damage."
};

constexpr StrikeLines kCallerStrikes{
    "You missed him!", "You hit him with a glancing blow, doing no damage.", "You hit him for "};
constexpr StrikeLines kGuardStrikes{"He misses you.", "He hits you but the armour blocks it.",
                                    "He hit you for "};

// Life runs down to the floor of its 16 bits rather than wrapping round to
// a healthy value on a huge blow.
void take_life(int16_t& life, int32_t damage) {
  life =
      static_cast<int16_t>(std::max<int32_t>(life - damage, std::numeric_limits<int16_t>::min()));
}

// The one rule both sides strike by: four chances in ten to miss, and a hit
// does the attacker's strength less the defender's defence, give or take
// two draws of 0 to 9.
void strike(Visit& visit, int32_t strength, int32_t defence, int16_t& life,
            const StrikeLines& lines) {
  TextOps& io = visit.io;
  if (visit.random(10) < 4) {
    io.write_line(lines.miss);
    return;
  }
  const int32_t d1 = visit.random(10);
  const int32_t d2 = visit.random(10);
  const int32_t damage = strength + d2 - defence - d1;
  if (damage <= 0) {
    io.write_line(lines.no_damage);
    return;
  }
  io.write_line(lines.hit_for + int_to_text(damage) + " damage.");
  take_life(life, damage);
}

void opening(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line(" ");
  io.write_line(" ");
  io.write_line(
      spoken("W`4hat`8!`%?`8!`%? `@W`4hat did you call my mother`%?`8!`%?`8! `@W`4hy you "
             "little`9...",
             {.words = '@'}));
  io.write_line(" ");
  io.write_line("The guard lowers the moat and steps upon it, approaching you with");
  io.write_line("his " + visit.player.weapon_name +
                " drawn.  His features meld to yours and you find yourself");
  io.write_line("facing your complete duplicate.  You deduce correctly that he is a");
  io.write_line("doppelganger.");
}

[[noreturn]] void victory(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& player = visit.player;
  io.write_line("You have vanquished the guard!");
  io.write_line(" ");
  io.write_line("Your double staggers, and his face runs like wax held to a candle.");
  io.write_line("He melts away into the ground at your feet until nothing is left of");
  io.write_line("him but a hollow suit of armour and a notched blade, and even as you");
  io.write_line("watch they crumble to rust and the wind blows them away over the moat.");
  io.write_line();
  if (visit.random(10) == 3) {
    io.write_line(" You have found a gem!");
    io.write_line(" ");
    player.gems = wrap16(int32_t{player.gems} + 1);
  }
  const int16_t reward = wrap16(int32_t{player.level} * 300 + visit.price_mood);
  io.write_line("You have gained `%" + int_to_text(reward) + " experience.");
  io.write_line("Unfortunately, the militia does not pay well, and he has no money.");
  player.experience = saturate32(int64_t{player.experience} + reward);
  // Somebody saw: the caller is detained on the next arrival.
  if (visit.random(5) == 2) visit.visitor.unsuspected = 0;
  io.more_pause();
  io.write_line("You spit on the guard's corpse as you enter the castle.");
  io.more_pause();
  visit.visitor.guard_slain = 1;
  visit_courtyard(visit);
}

[[noreturn]] void death(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("The lowlife punk has killed you!  That was rude!");
  io.write_line("You also lose 10 percent of your experience.");
  io.more_pause();
  // The hit points stay as the fight left them.
  die_for_the_day(visit.player);
  post_news(visit.host_dir, visit.clock,
            "`7" + visit.player.name + "`9 was killed by the guard in `4G`7ravenholt.");
  throw VisitEnded{EndReason::kDead};
}

[[noreturn]] void flight(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line(spoken("You coward!!!  Come back and fight like a real whatchamacallit!"));
  io.write_line("He screams, as you run away to the safety of the village.");
  post_news(visit.host_dir, visit.clock,
            "`7" + visit.player.name + "`7 ran away from the guard in `9G`7ravenholt`%.");
  io.more_pause();
  throw VisitEnded{EndReason::kLeft};
}

}  // namespace

void fight_gate_guard(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& player = visit.player;
  Guard guard{player.hit_points, player.strength, player.defence};
  bool fled = false;

  opening(visit);
  // The test comes after the key, so the first exchange always takes place,
  // even against a guard who copied a caller with no life left.
  do {
    io.write_line("He has " + int_to_text(guard.life) + " life left.");
    io.write_line(" ");
    io.write_line("(`5A`2)ttack");
    io.write_line("(`5R`2)un Away! ");
    io.write_line(" ");
    const uint8_t key = menu_prompt(visit, PromptStart::kEmptyLine,
                                    "HP[" + int_to_text(player.hit_points) + "]", KeySet("AR"));
    if (key == 'A') {
      strike(visit, player.strength, guard.defence, guard.life, kCallerStrikes);
      // A killing blow is never answered.
      if (guard.life > 0)
        strike(visit, guard.strength, player.defence, player.hit_points, kGuardStrikes);
    } else if (key == 'R') {
      fled = true;
    }
  } while (guard.life > 0 && player.hit_points > 0 && !fled);

  if (guard.life <= 0) victory(visit);
  if (player.hit_points <= 0) death(visit);
  flight(visit);
}

}  // namespace mox
