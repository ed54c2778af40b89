#include "castle/treasury.h"

#include <cstdint>

#include "base/numbers.h"
#include "castle/location.h"
#include "castle/purse.h"
#include "data/news.h"
#include "text/number_format.h"

namespace mox {

namespace {

struct Counter {
  const char* question;
  const char* too_much;  // the requested amount is more than the source holds
  int32_t& (*from)(Visit&);
  int32_t& (*to)(Visit&);
  bool empty_line_after_balances;
};

int32_t& purse(Visit& visit) {
  return visit.player.gold;
}
int32_t& treasury(Visit& visit) {
  return visit.visitor.treasury;
}

constexpr Counter kDeposit{"`7\"`4Ey? Deposit, eh?  How much?`7\"     `2(1 for all)",
                           "`7\"`4Next time try that with some REAL money!`7\"", purse, treasury,
                           true};
constexpr Counter kWithdraw{"`7\"`4Huh?  Oh, you want your money?  How much?`7\"     `2(1 for all)",
                            "`7\"`4What?  You think I can't read?  You don't have that much!`7\"",
                            treasury, purse, false};

void guards_sword(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("The guard grunts and bends down to the strongbox, as if to count out");
  io.write_line("the coins.  Suddenly he jabs upwards with his sword!");
  io.more_pause();
  io.write_line("`7\"`4Haha`8!`4 Thought you could trick me`8,`4 huh`8?`7\"");
  io.write_line("`7\"`4I shall SMITE thee`8!`4  Have at`8!`7\"");
  post_news(visit.host_dir,
            "`7" + visit.player.name + "`7 got WHACKED by the Treasurer in Gravenholt.");
  io.more_pause();
  io.write_line("He jams his sword into your gut and twists.  Clutching your belly, you");
  io.write_line("stagger out of the treasury as fast as your legs will carry you.");
  io.more_pause();
  visit.player.hit_points = 1;
}

Next serve(Visit& visit, const Counter& counter) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line("Gold on Hand..........: " + format_number(visit.player.gold));
  io.write_line("Gold in Royal Treasury: " + format_number(visit.visitor.treasury));
  if (counter.empty_line_after_balances) io.write_line();
  io.write_line(counter.question);
  io.write_line();
  io.write_text("`8: `2");
  const int32_t amount = text_to_int(io.read_line());
  io.write_line();

  int32_t& from = counter.from(visit);
  int32_t& to = counter.to(visit);
  if (amount < 0) {
    guards_sword(visit);
    return Next::kLeave;
  }
  if (!move_typed_amount(from, to, amount)) {
    io.write_line(counter.too_much);
    io.more_pause();
    return Next::kStay;
  }
  io.write_line("The guard grunts.");
  io.more_pause();
  return Next::kStay;
}

Next deposit(Visit& visit) {
  return serve(visit, kDeposit);
}
Next withdraw(Visit& visit) {
  return serve(visit, kWithdraw);
}

void show_balances(Visit& visit) {
  visit.io.write_line("Gold on Hand: " + format_number(visit.player.gold) +
                      "    Gold in Treasury: " + format_number(visit.visitor.treasury));
  visit.io.write_line();
}

}  // namespace

void visit_treasury(Visit& visit) {
  Place treasury_room{"treasury", "Treasury", "DRW?", 'R'};
  treasury_room.after_section = show_balances;
  run_place(visit, treasury_room, {{'D', deposit}, {'W', withdraw}});
}

}  // namespace mox
