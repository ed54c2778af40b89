/*
 * Takes the caller from loaded records to the gate. A dead character and a pending contract both
 * end the visit by throwing VisitEnded. Otherwise the road ledger may run, the price mood is drawn
 * and an intro screen shown. An unsuspected guard-slayer then walks past the body into the
 * courtyard, and a suspect goes through detention, before the gate.
 */
#include "castle/arrival.h"

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/courtyard.h"
#include "castle/gate.h"
#include "castle/road_ledger.h"
#include "data/contracts.h"
#include "data/news.h"
#include "screens/section.h"
#include "text/spoken.h"

namespace mox {

namespace {

// The assassin's words come between white quotes: the first letter grey, the
// rest dark grey.
constexpr Voice kAssassin{.words = '7', .marks = '%'};

// amount is int64_t so that both 32-bit gold and 16-bit counts print through one helper.
void lose_line(TextOps& io, const char* before, int64_t amount, const char* after) {
  io.write_line(before + int_to_text(amount) + after);
}

// Throwing here means arrive stops before any contract or road event can touch a dead record.
[[noreturn]] void arrive_dead(Visit& visit) {
  visit.io.write_line("I am sorry, but you seem to be dead.  Although your corporeal");
  visit.io.write_line("form struggles to move, you seem to be inable to do thusly.");
  throw VisitEnded{EndReason::kDead};
}

// The contract carried out is the one taken out of mox.pd here, and the
// death it brings is in player.dat and the news before a word is shown: a
// caller who hangs up during the scene is dead all the same, and a contract
// another node places from now on waits for the next arrival, whatever its text.
void carry_out_contract(Visit& visit) {
  // The record after the killing is built first, so it can go to carry_out_contract_on together
  // with the contract's removal.
  PlayerRecord dead = visit.player;
  dead.dead = PlayerRecord::kDead;
  dead.hit_points = -1;
  const Text contract =
      carry_out_contract_on(visit.player_file, visit.visitor_file(), dead, visit.clock);
  // The visit's copy is cleared even when mox.pd held no contract, so nothing pending is left in
  // it.
  visit.visitor.assassin_message = Text();
  if (contract.empty()) return;  // mox.pd replaced meanwhile: no contract is left
  // visit.player takes the dead record only once a contract was really found.
  visit.player = dead;
  post_news(visit.host_dir, visit.clock, visit.player.name + "`4 died in a freak accident 2-day.");

  TextOps& io = visit.io;
  io.write_line("As you follow the road toward the castle, something stings your neck.");
  io.write_line("You hear the soft puff of a blowgun somewhere in the brush, and the");
  io.write_line("world tilts sideways as you fall.");
  io.more_pause();
  io.write_line("You wake at dusk, bound hand and foot to the trunk of a great oak.");
  io.write_line("Your head pounds and your limbs will not answer you.");
  io.write_line("A few paces away a cloaked figure tends a small campfire, turning a");
  io.write_line("long knife slowly in the flames.");
  io.write_line("Hearing you stir, the figure looks up.  The eyes beneath the hood are");
  io.write_line("stone cold.");
  // kContractWithoutMessage marks a contract bought without words; any other text is the buyer's
  // message, read out as it stands.
  if (contract == kContractWithoutMessage) {
    io.write_line(spoken("M`8y employer left no message for you to be given`9.", kAssassin));
    io.more_pause();
  } else {
    io.write_line("The assassin slowly unwinds a parchment, and reads from it.");
    io.write_line();
    io.write_line(spoken("I`8 have been bid to tell you the following`9:", kAssassin));
    io.more_pause();
    io.write_line(contract);
    io.more_pause();
  }
  io.write_line(
      spoken("D`8o not worry`9:`8 this shall be quick and painless`9, `8my friend`9.", kAssassin));
  io.more_pause();
  io.write_line("Those are the last words you hear.");
  io.more_pause();
  throw VisitEnded{EndReason::kDead};
}

void walk_past_the_dead_guard(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line("You stroll calmly past the body of the gate guard you slew earlier.");
  io.write_line("Rumour has it the priests may raise him for duty again tomorrow.");
  io.write_line();
  io.write_line("The City Watch is examining the body, and pays you no mind at all.");
  io.more_pause();
}

}  // namespace

void detention(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& p = visit.player;
  io.clear_screen();
  // The news is posted before any outcome is drawn, so each of the seven outcomes is reported
  // alike.
  post_news(visit.host_dir, visit.clock,
            "`7" + p.name + "`7 was detained for questioning about a murder.");
  io.write_line("As you near the castle, the Captain of the Watch appears with a ");
  io.write_line("troop of men and takes you to the Donjon to question you.");
  io.more_pause();

  // Random bounds are 16-bit; values worked out for them wrap as such.
  auto take_gold = [&](int32_t drawn) {
    // A draw above the purse takes a fifth of the purse instead. With 1000 gold, a draw of 4000
    // takes 200, while a draw of 300 takes 300.
    int32_t amount = drawn;
    if (amount > p.gold) amount = p.gold / 5;
    p.gold -= amount;
    lose_line(io, "You lose ", amount, " gold.");
  };

  // random(7) gives 0 to 6; 6 falls to the default bribe.
  switch (visit.random(7)) {
    case 0:
      io.write_line(
          "After a look at you the Watch lets you go: you are plainly no notorious criminal.");
      break;
    case 1:
      io.write_line("You try to talk your way out of the predicament...");
      io.write_line();
      // The draw is 0 to charm-1, so a charm of 21 or less always fails. A charm of 30 passes on
      // draws 21 to 29, 9 times in 30.
      if (visit.random(static_cast<uint16_t>(p.charm)) > 20) {
        io.write_line("Your words flow like honey.  Before long you and the Captain are");
        io.write_line("chatting like old friends over a cup of wine.");
        io.write_line("With a clap on your back he sends you on your way.");
      } else {
        io.write_line("The Captain laughs out loud at your country manners and bumpkin");
        io.write_line("speech.  He waves to his men, who drag you down the stairs.");
        io.write_line("You spend a few long hours in a damp holding cell before a bored");
        io.write_line("jailer finally lets you out.");
        io.write_line();
        // With 10 forest fights the draw is random(5), so 0 to 4 are lost.
        const uint16_t n = visit.random(static_cast<uint16_t>(p.forest_fights / 2));
        p.forest_fights = wrap16(p.forest_fights - n);
        lose_line(io, "You lose ", n, " forest fights.");
      }
      break;
    case 2: {
      io.write_line("Friends in high places in the castle vouch for you, and an alibi");
      io.write_line("is found; their favours come at a price, though.");
      io.write_line();
      int32_t n = visit.random(static_cast<uint16_t>(p.gems / 2));
      // A draw under 5 is replaced by half the gems. With 20 gems and a draw of 3, 10 are lost.
      if (n < 5) n = p.gems / 2;
      p.gems = wrap16(p.gems - n);
      lose_line(io, "You lose ", n, " gems.");
      break;
    }
    case 3: {
      io.write_line("You argue your case for hours and at last convince the fools of your");
      io.write_line("innocence.  The Captain grudgingly hands back your belongings and");
      io.write_line("sends you off.");
      io.write_line();
      io.write_line("But WAIT!  Your belt pouch feels lighter!");
      // level squared times 100 bounds the draw, wrapped to 16 bits: level 20 gives 40000, and
      // level 30 gives 90000, which wraps to 24464. The loss is then capped at the purse.
      int32_t n = visit.random(wrap_u16(int64_t{p.level} * p.level * 100));
      if (n > p.gold) n = p.gold;
      p.gold -= n;
      lose_line(io, "You've lost ", n, " gold!");
      break;
    }
    case 4:
      io.write_line("The Captain takes you aside for a short, private talk about what your");
      io.write_line("freedom might be worth to you.");
      io.write_line();
      // Draws 4 to 9, six times in ten, cost gold alone. Otherwise gold goes one time in five, and
      // gems always.
      if (visit.random(10) > 3) {
        take_gold(visit.random(65535));
      } else {
        if (visit.random(5) == 3) take_gold(visit.random(65535));
        const uint16_t m = visit.random(static_cast<uint16_t>(p.gems));
        p.gems = wrap16(p.gems - m);
        lose_line(io, "You lose ", m, " gems.");
      }
      break;
    case 5: {
      io.write_line("After hours of pleading you are released.  Squinting at the sun, you");
      io.write_line("see that it is much later in the day than you had hoped.");
      io.write_line();
      // The draw is halved after it is made: 10 fights give a draw of 0 to 9, so 0 to 4 are lost.
      const int n = visit.random(static_cast<uint16_t>(p.forest_fights)) / 2;
      p.forest_fights = wrap16(p.forest_fights - n);
      lose_line(io, "You lose ", n, " forest fights.");
      break;
    }
    default:
      io.write_line("The Captain weighs your purse in his hand, then helps himself to a");
      io.write_line("handful of coins as a suitable bribe for his trouble.");
      // A purse of 65536 or more loses 65535 and gets back 0 to 65534, a net loss of 1 to 65535. A
      // smaller positive purse becomes a draw below itself, and an empty or negative one becomes 0
      // through random(0).
      if (p.gold >= 65536) {
        p.gold = p.gold - 65535 + visit.random(65535);
      } else {
        p.gold = visit.random(static_cast<uint16_t>(p.gold > 0 ? p.gold : 0));
      }
      break;
  }
  io.more_pause();
}

void arrive(Visit& visit) {
  if (visit.player.dead == PlayerRecord::kDead) arrive_dead(visit);
  if (!visit.visitor.assassin_message.empty()) carry_out_contract(visit);

  if (visit.road_event_due) road_ledger_event(visit);
  // random(200) is 0 to 199, so the mood runs from -99 to 100. assassin.cc adds it into its
  // prices.
  visit.price_mood = static_cast<int16_t>(visit.random(200) - 99);
  // green_prefix is off only while the intro section shows, and is back on before the keypress.
  visit.io.green_prefix = false;
  // A draw of 0 to 2 picks "IntroRoom1", "IntroRoom2" or "IntroRoom3".
  const char intro_number = static_cast<char>('1' + visit.random(3));
  show_section(visit, std::string("IntroRoom") + intro_number);
  visit.io.green_prefix = true;
  visit.io.read_key();

  // Only an unsuspected slayer of the guard sees the body and the courtyard.
  if (visit.visitor.guard_slain && visit.visitor.unsuspected) {
    walk_past_the_dead_guard(visit);
    visit_courtyard(visit);
  }
  // A suspect is detained before the gate; an unsuspected caller goes straight on.
  if (!visit.visitor.unsuspected) detention(visit);
  visit_gate(visit);
}

}  // namespace mox
