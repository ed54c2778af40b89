/*
 * Runs the treasury menu: deposit and withdraw each pass a Counter to serve_counter, and
 * show_balances prints both gold amounts after the section text. The two Counters share the
 * balance label, the guard's sword and his grunt, and differ in direction (purse to treasury, or
 * back) and in the guard's lines.
 */
#include "castle/treasury.h"

#include <cstdint>

#include "base/numbers.h"
#include "castle/counter.h"
#include "castle/place.h"
#include "data/news.h"
#include "text/number_format.h"
#include "text/spoken.h"

namespace mox {

namespace {

// Returns a reference to the caller's module-record balance, so a Counter can both read and change
// it.
int32_t& treasury(Visit& visit) {
  return visit.visitor.treasury;
}

void guards_sword(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("The guard grunts and bends down to the strongbox, as if to count out");
  io.write_line("the coins.  Suddenly he jabs upwards with his sword!");
  io.more_pause();
  io.write_line(spoken("Haha`8!`4 Thought you could trick me`8,`4 huh`8?"));
  io.write_line(spoken("I shall SMITE thee`8!`4  Have at`8!"));
  post_news(visit.host_dir, visit.clock,
            "`7" + visit.player.name + "`7 got WHACKED by the Treasurer in Gravenholt.");
  io.more_pause();
  io.write_line("He jams his sword into your gut and twists.  Clutching your belly, you");
  io.write_line("stagger out of the treasury as fast as your legs will carry you.");
  io.more_pause();
  // Leaves the caller at 1 hit point, not dead, and the news is posted before the wounding text
  // ends; the visit goes on.
  visit.player.hit_points = 1;
}

void guard_grunts(Visit& visit) {
  visit.io.write_line("The guard grunts.");
  visit.io.more_pause();
}

constexpr Counter kDeposit{
    .balance_label = "Gold in Royal Treasury: ",
    .balance = treasury,
    .from = purse,
    .to = treasury,
    .ask =
        [](Visit& visit) {
          visit.io.write_line();
          // "(1 for all)" tells the caller that 1 stands for the whole amount.
          visit.io.write_line(spoken("Ey? Deposit, eh?  How much?") + "     `2(1 for all)");
        },
    .too_much = "Next time try that with some REAL money!",
    .punish = guards_sword,
    .thank = guard_grunts,
};
constexpr Counter kWithdraw{
    .balance_label = "Gold in Royal Treasury: ",
    .balance = treasury,
    .from = treasury,
    .to = purse,
    .ask =
        [](Visit& visit) {
          visit.io.write_line(spoken("Huh?  Oh, you want your money?  How much?") +
                              "     `2(1 for all)");
        },
    .too_much = "What?  You think I can't read?  You don't have that much!",
    .punish = guards_sword,
    .thank = guard_grunts,
};

Next deposit(Visit& visit) {
  return serve_counter(visit, kDeposit);
}
Next withdraw(Visit& visit) {
  return serve_counter(visit, kWithdraw);
}

void show_balances(Visit& visit) {
  visit.io.write_line("Gold on Hand: " + format_number(visit.player.gold) +
                      "    Gold in Treasury: " + format_number(visit.visitor.treasury));
  visit.io.write_line();
}

}  // namespace

void visit_treasury(Visit& visit) {
  run_place(visit, {.section = "treasury", .title = "Treasury", .after_section = show_balances},
            {{'D', deposit}, {'W', withdraw}, {'R', leave}});
}

}  // namespace mox
