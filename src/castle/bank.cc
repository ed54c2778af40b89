/*
 * Builds the bank's menu from two Counter tables and a robbery. Deposit and withdraw each hand
 * serve_counter a table naming the balance shown, where gold comes from and goes to, the teller's
 * question, her refusal, her punishment and her thanks. The two tables differ in direction,
 * refusal text, and whether news of the beating goes out before or after her first pause. rob
 * checks the caller's class, then stakes thief skill uses against a random resistance. Failure
 * runs through jail, which marks the caller dead and throws VisitEnded; success fills the purse
 * and leaves.
 */
#include "castle/bank.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ending.h"
#include "base/numbers.h"
#include "castle/counter.h"
#include "castle/death.h"
#include "castle/place.h"
#include "data/news.h"
#include "screens/menu.h"
#include "screens/section.h"
#include "text/number_format.h"
#include "text/spoken.h"

namespace mox {

namespace {

// Index of the thief's entry in skill_uses; kThiefClass is the skill_class value allowed to rob.
constexpr std::size_t kThiefSlot = 2;
constexpr uint8_t kThiefClass = 3;

bool is_female(const Visit& visit) {
  return visit.player.sex == PlayerRecord::kFemale;
}

void teller_thanks(Visit& visit) {
  visit.io.write_text(spoken_opening("Thank you, "));
  visit.io.write_line(spoken_closing(is_female(visit) ? "ma'am." : "sir."));
  visit.io.more_pause();
}

// The news of her beating goes out before the first pause on a withdrawal,
// after her speech on a deposit.
void teller_stick(Visit& visit, bool news_first) {
  TextOps& io = visit.io;
  const Text news = "`7" + visit.player.name + "`7 was SMITTEN by a bank teller in Gravenholt.";
  io.write_line("The teller smiles sweetly and bends down behind the counter, as if to");
  io.write_line("fetch the money.  When she comes up again she holds a large stick.");
  // The news text is built once above, so both orders post the same line.
  if (news_first) post_news(visit.host_dir, visit.clock, news);
  io.more_pause();
  io.write_line(spoken("Haha`8!`4 Thought you could trick me`8,`4 huh`8?"));
  io.write_line(spoken("I shall SMITE thee`8!`4  Have at`8!"));
  if (!news_first) post_news(visit.host_dir, visit.clock, news);
  io.more_pause();
  io.write_line("She whaps you about the head with her stick, again and again, until");
  io.write_line("you flee out of the bank and into the market, seeing stars.");
  io.more_pause();
  // Whatever the hit points were, the beating sets exactly 1 and never kills.
  visit.player.hit_points = 1;
}

// The question opens on one write and closes on the next, with the caller's title.
void ask(Visit& visit, const char* question) {
  visit.io.write_text(spoken_opening(question));
  visit.io.write_line(spoken_closing(is_female(visit) ? "ma'am?" : "sir?") + "     `2(1 for all)");
}

// Lets serve_counter read and change the bank balance in place, as purse does for gold on hand.
int32_t& account(Visit& visit) {
  return visit.player.bank;
}

constexpr Counter kDeposit{
    .balance_label = "Gold in Bank..........: ",
    .balance = account,
    .from = purse,
    .to = account,
    .ask = [](Visit& visit) { ask(visit, "How much would you like to deposit, "); },
    .too_much = "I am afraid you do not have that much money on hand.",
    .punish = [](Visit& visit) { teller_stick(visit, false); },
    .thank = teller_thanks,
};
constexpr Counter kWithdraw{
    .balance_label = "Gold in Bank..........: ",
    .balance = account,
    .from = account,
    .to = purse,
    .ask = [](Visit& visit) { ask(visit, "How much would you like to withdraw, "); },
    .too_much = "I am afraid you do not have that much money in that account.",
    .punish = [](Visit& visit) { teller_stick(visit, true); },
    .thank = teller_thanks,
};

// Takes a tenth of experience before marking the caller dead, then throws, so no code after a call
// to jail ever runs.
[[noreturn]] void jail(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line("The teller's foot finds the alarm bell under the counter, and it clangs");
  io.write_line("across the whole market.  Two burly men burst out of the back room and");
  io.write_line("grab you by the arms before you can so much as turn around.");
  io.more_pause();
  io.write_line("They haul you off to the jail for the rest of the night.");
  io.more_pause();
  io.write_line("You're effectively dead.  Lose 10 percent of your experience for");
  io.write_line("the lousy try.");
  lose_tenth_of_experience(visit.player);
  io.more_pause();
  visit.player.dead = PlayerRecord::kDead;
  throw VisitEnded{EndReason::kDead};
}

enum class Method { kBruteForce, kCunning };

Next rob(Visit& visit) {
  TextOps& io = visit.io;
  PlayerRecord& player = visit.player;
  if (player.skill_class != kThiefClass) {
    io.write_line("What?  Do you think you are a thief?");
    io.more_pause();
    return Next::kStay;
  }
  io.write_line("Your mind splits in two.  One half is shocked at the very idea; the");
  io.write_line("other is already working out how to pull off the bank job.");
  io.more_pause();
  io.write_line("Will you do it with 1) Brute force  2) Cunning  3) Uhh... Nevermind");
  uint8_t choice = 0;
  // Other keys are read and ignored until one of '1' to '3' arrives.
  while (choice < '1' || choice > '3')
    choice = io.read_key();
  if (choice == '3') {
    io.write_line("Oh well... maybe you'll pull off the job tomorrow...");
    io.more_pause();
    return Next::kStay;
  }

  const Method method = choice == '1' ? Method::kBruteForce : Method::kCunning;
  if (method == Method::kBruteForce) {
    io.write_line("You rush the teller with your " + player.weapon_name + " in hand,");
    io.write_line("threateningly.  She screeches and jumps back.");
  } else {
    io.write_line("You calmly go up to the teller and tell her that you are robbing.");
    io.write_line("the bank.  When she looks at you disbelievingly, you pat your");
    io.write_line(player.weapon_name + " and smile evilly.  With a quick indrawn breath,");
    io.write_line("she raises her hand to her mouth, afraid.");
  }
  io.more_pause();

  // Read as a signed byte, so the count shown and compared is at most 127.
  const auto uses = static_cast<int8_t>(player.skill_uses[kThiefSlot]);
  io.write_line("How many of your skill uses would you like to invest in this");
  io.write_line("enterprise?  You have " + int_to_text(uses) + ".");
  const int32_t invested = text_to_int(io.read_line());
  // A stake of zero or less counts as a failed job and goes straight to jail.
  if (invested <= 0) {
    io.write_line("How do you think you'll be able to accomplish anything then?");
    io.more_pause();
    jail(visit);
  }
  // Staking more than is held lets the caller out free, with no uses spent.
  if (invested > uses) {
    io.write_line("Yo! Lamer!  I just said you only had " + int_to_text(uses) + "! Shaddup!");
    io.write_line("You run out of the bank, confused, before anyone can catch you.");
    io.more_pause();
    return Next::kStay;
  }

  // The uses are at most 127 here, so the bound of the draw always fits.
  const int32_t resistance =
      method == Method::kBruteForce ? visit.random(20) + 5 : visit.random(5) + 9;
  // A tie jails as well. For example, staking 10 by cunning gives 5 plus random(10) against 9 plus
  // random(5); draws of 4 and 2 give 9 against 11, which means jail.
  const int32_t score = invested / 2 + visit.random(static_cast<uint16_t>(invested));
  if (score <= resistance) jail(visit);

  io.write_line("You terrorise the poor teller so thoroughly that she empties every");
  io.write_line("drawer into your sack before she quite realises she is being robbed.");
  io.more_pause();
  // Uses are spent only here, on success; jail throws first, so a jailed thief keeps them.
  player.skill_uses[kThiefSlot] = static_cast<uint8_t>(uses - invested);
  // Level 5 gives a bound of 125, so the loot is (draw + 1) * 1000 gold.
  const uint16_t bound = wrap_u16(int64_t{player.level} * player.level * player.level);
  const int32_t loot = (int32_t{visit.random(bound)} + 1) * 1000;
  // A purse already near the top of its 32 bits simply holds no more.
  player.gold = saturate32(int64_t{player.gold} + loot);
  io.write_line("You quickly pocket " + int_to_text(loot) + " gold, and haul your haul away.");
  io.more_pause();
  // A robbery that succeeds leaves the bank at once.
  return Next::kLeave;
}

Next deposit(Visit& visit) {
  return serve_counter(visit, kDeposit);
}
Next withdraw(Visit& visit) {
  return serve_counter(visit, kWithdraw);
}

// Passed as after_section, so it appears with the bank's section text.
void show_balances(Visit& visit) {
  visit.io.write_line("Gold on Hand: " + format_number(visit.player.gold) +
                      "    Gold in Bank: " + format_number(visit.player.bank));
  visit.io.write_line();
}

}  // namespace

void visit_bank(Visit& visit) {
  run_place(visit, {.section = "bank", .title = "Ye Olde Bank", .after_section = show_balances},
            {{'D', deposit}, {'W', withdraw}, {'2', rob}, {'R', leave}});
}

}  // namespace mox
