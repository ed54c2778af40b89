// One-eye's dice: craps for a wager of up to 500 gold. The wager is never
// checked against the caller's purse before the roll; a caller who loses
// more than he carries pays with his hide instead, and may die of it.
#include <cstdint>

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/death.h"
#include "castle/tavern.h"
#include "data/news.h"
#include "text/spoken.h"

namespace mox {

namespace {

constexpr int32_t kHouseLimit = 500;

// Which roll lost the game: the first roll and the point game word the
// beating's prompt and news differently.
enum class LossForm { kFirstRoll, kPoint };

struct Roll {
  int first = 0;
  int second = 0;
  int total() const { return first + second; }
};

Roll roll(Visit& visit) {
  Roll r;
  r.first = visit.random(6) + 1;
  r.second = visit.random(6) + 1;
  return r;
}

Text roll_text(const Roll& r) {
  return "You roll a `0" + int_to_text(r.first) + " `2and a `0" + int_to_text(r.second) + "`2.";
}

void add_gold(PlayerRecord& p, int32_t amount) {
  p.gold = saturate32(int64_t{p.gold} + amount);
}

void ask_for_another_round_line(TextOps& io) {
  io.write_line(spoken("'nuther round?"));
}

// Returns the wager, 0 to 500, with the line exactly as it was typed.
int32_t ask_wager(TextOps& io, Text& typed) {
  for (;;) {
    io.write_line(" ");
    io.write_text(": ");
    typed = io.read_line();
    const int32_t wager = text_to_int(typed);
    if (wager >= 0 && wager <= kHouseLimit) return wager;
    io.write_line(spoken("That ain't gon' cut it."));
  }
}

// The blow's bound is one and a half times the caller's hit points, halves
// rounded up. A caller already at 0 or below gets the bound 0, a blow of 1:
// a negative bound would become a huge unsigned one and could wrap the hit
// points round to a large positive value.
uint16_t blow_bound(int16_t hit_points) {
  if (hit_points <= 0) return 0;
  return static_cast<uint16_t>((3 * hit_points + 1) / 2);
}

// Returns the prompt for another round, or ends the visit on a death.
Text settle_loss(Visit& visit, int32_t wager, LossForm form) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  if (wager <= p.gold) {
    io.write_line(spoken("Bad luck..."));
    io.write_line("One-eye holds out his hand, and you hand him the gold.");
    p.gold -= wager;
    ask_for_another_round_line(io);
    return "Yes or No";
  }

  io.write_line("One-eye holds out his hand, palm up, and waits.");
  io.write_line("You pat your empty pockets and take a careful step backwards.");
  io.write_line(spoken("I ain't got it...") + ", you stammer, edging towards the door.");
  io.write_line("One-eye shrugs, stands up slowly, and keeps on standing up for a while.");
  io.write_line("Then he plants a fist the size of a ham right between your eyes.");
  io.write_line(" ");
  const int damage = visit.random(blow_bound(p.hit_points)) + 1;
  io.write_line("One-eye hits you for `%" + int_to_text(damage) + " `2damage.");
  // Floored at the field's lowest value, so a beating never wraps into health.
  const int left = p.hit_points - damage;
  p.hit_points = static_cast<int16_t>(left < INT16_MIN ? INT16_MIN : left);
  if (left >= 1) {
    io.write_line("One-eye blinks, and sits down, content.");
    ask_for_another_round_line(io);
    return form == LossForm::kPoint ? " " : "Yes or No";
  }

  io.write_line("With one shot, One-eye knocked you clean past the realm of");
  io.write_line("the living.  Catch ya tomorrow....");
  io.write_line("You also lose 10 percent of your experience.");
  const Text killed = "`9One`7-`9Eye killed " + p.name;
  if (form == LossForm::kPoint) {
    io.more_pause();
    die_for_the_day(p);
    post_news(visit.host_dir, visit.clock, killed + "`9 in `4G`7ravenholt `9 for not paying up/");
  } else {
    post_news(visit.host_dir, visit.clock, killed + "`9 in `4G`7ravenholt `9 for not paying up!");
    io.more_pause();
    die_for_the_day(p);
  }
  throw VisitEnded{EndReason::kDead};
}

Text pay_out(Visit& visit, int32_t wager, const Text& typed) {
  visit.io.write_line("One-eye grunts at you, and pays out your " + typed + " gold.");
  add_gold(visit.player, wager);
  ask_for_another_round_line(visit.io);
  return "Yes or No";
}

// Rolls on until the point comes again (a win) or a 7 or an 11 (a loss).
Text point_game(Visit& visit, int point, int32_t wager, const Text& typed) {
  TextOps& io = visit.io;
  for (;;) {
    const Roll r = roll(visit);
    const int total = r.total();
    io.write_text(roll_text(r));
    if (total == point) {
      io.write_text("   " + spoken("Gotz it!"));
    } else if (total == 7 || total == 11) {
      io.write_text("   " + spoken("Bomp! Wrong Answer!"));
    } else {
      io.write_text("   " + spoken("Got a " + int_to_text(total) + ", lookin fer a " +
                                   int_to_text(point) + "."));
    }
    io.write_line(" ");
    if (total == point) return pay_out(visit, wager, typed);
    if (total == 7 || total == 11) return settle_loss(visit, wager, LossForm::kPoint);
  }
}

}  // namespace

void play_dice(Visit& visit) {
  TextOps& io = visit.io;
  for (;;) {
    io.clear_screen();
    io.write_line("One-eye looks up at you and asks what you'd like to wager.");
    io.write_line("`2House limit: 500gp  `8enter 0 to quit.  ");
    Text typed;
    const int32_t wager = ask_wager(io, typed);
    if (wager == 0) {
      io.write_line(spoken("Next time you get some money, come round again."));
      return;
    }

    const Roll first = roll(visit);
    io.write_line(roll_text(first));
    const int point = first.total();
    Text prompt;
    if (point == 7 || point == 11) {
      io.write_line(spoken("Ey, not bad..."));
      io.write_line(" ");
      prompt = pay_out(visit, wager, typed);
    } else if (point == 2 || point == 12) {
      prompt = settle_loss(visit, wager, LossForm::kFirstRoll);
    } else {
      prompt = point_game(visit, point, wager, typed);
    }
    if (!io.ask_yes_no(prompt)) return;
  }
}

}  // namespace mox
