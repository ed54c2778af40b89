#include "castle/candles.h"

// The temple's candles: eight colours, each for one quality of the character,
// which the candle either raises (it burns sweetly) or harms (it stinks). Red,
// the colour of war, goes wrong less often, but then it kills.
#include <algorithm>

#include "base/numbers.h"
#include "castle/temple.h"
#include "screens/menu.h"
#include "screens/section.h"

namespace mox {

namespace {

constexpr uint16_t kForestEventWaiting = 5;

struct Candle {
  char key;
  const char* colour_line;
  uint16_t wrong_below;  // the candle goes wrong on a draw of Random(10) below this
  void (*bad)(Visit&);   // writes its lines and harms the caller
  void (*good)(Visit&);  // writes its line and helps the caller
};

// A loss that would leave the quality below `floor` leaves it at `floor`.
int16_t lower(int64_t value, int64_t loss, int64_t floor) {
  return static_cast<int16_t>(std::max(value - loss, floor));
}

void white_bad(Visit& visit) {
  visit.io.write_line("You lose 5 charm.");
  visit.player.charm = lower(visit.player.charm, 5, 0);
}
void white_good(Visit& visit) {
  visit.io.write_line("You gain 3 charm.");
  visit.player.charm = wrap16(visit.player.charm + 3);
}

void black_bad(Visit& visit) {
  visit.io.write_line("It saps 10 strength from you.");
  visit.player.strength = lower(visit.player.strength, 10, 0);
}
void black_good(Visit& visit) {
  visit.io.write_line("You gain 6 strength.");
  visit.player.strength = wrap16(visit.player.strength + 6);
}

[[noreturn]] void red_bad(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("The stench seeps into your bones and fills your lungs, thick and sweet.");
  io.write_line("You cough and stagger, clutching at the altar as the temple spins");
  io.write_line("around you.  You sink into a deep sleep from which you never wake.");
  io.write_line("You also lose 10 percent of your experience.");
  io.more_pause();
  die_in_temple(visit, "`9 died inhaling a putrid candle in `4G`7ravenholt`9.");
}
void red_good(Visit& visit) {
  visit.io.write_line("You gain 3 forest fights.");
  visit.player.forest_fights = wrap16(visit.player.forest_fights + 3);
}

void green_bad(Visit& visit) {
  PlayerRecord& p = visit.player;
  visit.io.write_line("You lose 5 maximum hit points.");
  p.max_hit_points = lower(p.max_hit_points, 5, 1);
  p.hit_points = std::min(p.hit_points, p.max_hit_points);
}
void green_good(Visit& visit) {
  visit.io.write_line("You gain 2 maximum hit points.");
  visit.player.max_hit_points = wrap16(visit.player.max_hit_points + 2);
}

void yellow_bad(Visit& visit) {
  visit.io.write_line("You lose a gem.");
  visit.player.gems = lower(visit.player.gems, 1, 0);
}
void yellow_good(Visit& visit) {
  visit.io.write_line("If you have seen the barmaid or heard the bard today, you may again.");
  visit.player.seen_barmaid = 0;
  visit.player.heard_bard = 0;
}

// Indigo works on the slot of the caller's class; there is none outside 1-3.
uint8_t* skill_slot(std::array<uint8_t, 3>& slots, uint8_t skill_class) {
  return skill_class >= 1 && skill_class <= 3 ? &slots[skill_class - 1u] : nullptr;
}
void indigo_bad(Visit& visit) {
  visit.io.write_line("You lose 1 skill point!!.");
  if (uint8_t* points = skill_slot(visit.player.skill_points, visit.player.skill_class)) {
    // Skill points count as signed bytes.
    *points = static_cast<uint8_t>(std::max(static_cast<int8_t>(*points) - 1, 0));
  }
}
void indigo_good(Visit& visit) {
  visit.io.write_line("You gain 2 skill uses.");
  if (uint8_t* uses = skill_slot(visit.player.skill_uses, visit.player.skill_class)) {
    *uses = static_cast<uint8_t>(*uses + 2);
  }
}

void orange_bad(Visit& visit) {
  visit.io.write_line("Your body feels strange for some reason.");
  visit.player.sex = visit.player.sex == PlayerRecord::kFemale ? 0 : PlayerRecord::kFemale;
}
void orange_good(Visit& visit) {
  visit.io.write_line("Something weird might happen l8r.  Who can tell?");
  visit.player.forest_event = kForestEventWaiting;
}

void silver_bad(Visit& visit) {
  visit.io.write_line("You lose all of your gold and gems.");
  visit.player.gold = 0;
  visit.player.gems = 0;
}
void silver_good(Visit& visit) {
  PlayerRecord& p = visit.player;
  const uint16_t amount = wrap_u16(int64_t{visit.random(p.level)} * 5000);
  visit.io.write_line("You gain " + int_to_text(amount) + " gold.");
  p.gold = saturate32(int64_t{p.gold} + amount);
}

constexpr Candle kCandles[] = {
    {'W', "White is for purity and honor.", 4, white_bad, white_good},
    {'B', "Black is for power and strength.", 4, black_bad, black_good},
    {'R', "Red is for war and death.", 3, red_bad, red_good},
    {'G', "Green is for life and vigor.", 4, green_bad, green_good},
    {'Y', "Yellow is for renewal and brilliance.", 4, yellow_bad, yellow_good},
    {'I', "Indigo is for skills and craft.", 4, indigo_bad, indigo_good},
    {'O', "Orange is for weirdness and chance.", 4, orange_bad, orange_good},
    {'S', "Silver is for monetary influence.", 4, silver_bad, silver_good},
};

const Candle* candle_for(uint8_t key) {
  for (const Candle& candle : kCandles) {
    if (candle.key == key) return &candle;
  }
  return nullptr;
}

void burn(Visit& visit, const Candle& candle) {
  TextOps& io = visit.io;
  io.write_line();
  io.write_line(candle.colour_line);
  io.more_pause();
  if (visit.random(10) < candle.wrong_below) {
    io.write_line("The candle begins to give off a putrid stench.");
    candle.bad(visit);
  } else {
    io.write_line("The candle burns sweetly and voraciosly.");
    candle.good(visit);
  }
  io.more_pause();
}

}  // namespace

void visit_candles(Visit& visit) {
  visit.candle_lit = true;
  // No way out but a candle: every other key shows the candles again.
  KeySet keys("?");
  for (const Candle& candle : kCandles)
    keys.add(candle.key);
  const Candle* chosen = nullptr;
  while (chosen == nullptr) {
    show_section(visit, "candles");
    chosen = candle_for(menu_prompt(visit, PromptStart::kEmptyLine, "Temple", keys));
  }
  burn(visit, *chosen);
}

}  // namespace mox
