/*
 * Runs one exchange at a counter. It shows the purse and the counter's own balance, reads a typed
 * amount and hands it to move_typed_amount between the counter's source and destination. The
 * returned Next tells the caller's menu whether to stay at the counter.
 */
#include "castle/counter.h"

#include "castle/purse.h"
#include "text/number_format.h"
#include "text/spoken.h"

namespace mox {

// Has the same signature as Counter's balance, from and to, so a counter can name the purse as
// either end of a move.
int32_t& purse(Visit& visit) {
  return visit.player.gold;
}

Next serve_counter(Visit& visit, const Counter& counter) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line("Gold on Hand..........: " + format_number(visit.player.gold));
  io.write_line(counter.balance_label + format_number(counter.balance(visit)));
  counter.ask(visit);
  io.write_line();
  io.write_text("`8: `2");
  const int32_t amount = text_to_int(io.read_line());
  io.write_line();

  // A negative amount is dealt with before any gold moves.
  if (amount < 0) {
    counter.punish(visit);
    return Next::kLeave;
  }
  if (!move_typed_amount(counter.from(visit), counter.to(visit), amount)) {
    io.write_line(spoken(counter.too_much));
    io.more_pause();
    return Next::kStay;
  }
  counter.thank(visit);
  return Next::kStay;
}

}  // namespace mox
