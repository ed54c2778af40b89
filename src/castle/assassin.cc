#include "castle/assassin.h"

#include <cstdint>
#include <optional>

#include "base/numbers.h"
#include "castle/insults.h"
#include "castle/place.h"
#include "castle/player_search.h"
#include "data/contracts.h"
#include "data/news.h"
#include "data/player_file.h"
#include "data/visitor_file.h"
#include "text/spoken.h"

namespace mox {

namespace {

// A rate per level that rises with the victim's level.
int64_t by_level(uint16_t level, int64_t low, int64_t middle, int64_t high) {
  const int64_t rate = level < 6 ? low : (level < 10 ? middle : high);
  return level * rate;
}

int64_t insult_price(const PlayerRecord& victim, int16_t mood) {
  return int64_t{victim.level} * 4000 + mood;
}
int64_t assassination_price(const PlayerRecord& victim, int16_t mood) {
  return by_level(victim.level, 500000, 750000, 1000000) + int64_t{mood} * 100;
}
int64_t sex_change_price(const PlayerRecord& victim, int16_t) {
  return int64_t{victim.level} * 10000;
}
int64_t disfigurement_price(const PlayerRecord& victim, int16_t mood) {
  return by_level(victim.level, 25000, 50000, 100000) + int64_t{mood} * 50;
}

void say_busy(TextOps& io) {
  io.write_line(spoken("They're busy right now."));
}

// A victim who has come into the game since the search is refused before
// the deed's scene, so that no deed is told that will not be done.
bool victim_in_game(Visit& visit, const PlayerRecord& victim) {
  const std::optional<PlayerRecord> now = find_player(visit.player_file, victim.name, visit.clock);
  if (!now || now->online == 0) return false;
  say_busy(visit.io);
  return true;
}

// Does the deed to the victim's record as it stands in the player file now
// (the host or another node may have changed it while the caller decided) and
// takes the price from the caller's stored purse, in one hold of the file's
// lock, so the deed and its payment reach the file together. When the caller
// is his own victim the change goes into the visit's record as well, which
// the end of the visit writes over the stored one. Returns the victim as
// changed; nothing when the record has gone from the file, or when the victim
// has come into the game since the search: the end of his own visit would
// write over the change, so he is refused as the search refuses him.
std::optional<PlayerRecord> do_deed(Visit& visit, const PlayerRecord& victim,
                                    void (*change)(PlayerRecord&), int64_t price) {
  const bool own = names_match(victim.name, visit.player.name);
  std::vector<std::string_view> names{victim.name.view()};
  if (!own) names.push_back(visit.player.name.view());
  std::optional<PlayerRecord> changed;
  bool busy = false;
  update_players_together(visit.player_file, visit.clock, names,
                          [&](std::vector<std::optional<PlayerRecord>>& records) {
                            if (!records[0]) return;
                            if (records[0]->online != 0) {
                              busy = true;
                              return;
                            }
                            change(*records[0]);
                            changed = records[0];
                            std::optional<PlayerRecord>& payer = own ? records[0] : records[1];
                            if (payer) payer->gold = saturate32(int64_t{payer->gold} - price);
                          });
  if (busy) {
    say_busy(visit.io);
    return std::nullopt;
  }
  if (!changed) return std::nullopt;
  visit.player.gold = saturate32(int64_t{visit.player.gold} - price);
  if (own) {
    change(visit.player);
    changed = visit.player;
  }
  return changed;
}

void lose_one_charm(PlayerRecord& victim) {
  if (victim.charm > 0) --victim.charm;
}
void lose_five_charm(PlayerRecord& victim) {
  victim.charm = static_cast<int16_t>(victim.charm - 5 < 0 ? 0 : victim.charm - 5);
}
void reverse_sex(PlayerRecord& victim) {
  victim.sex = victim.sex == PlayerRecord::kFemale ? 0 : PlayerRecord::kFemale;
}

void mail_victim(Visit& visit, const PlayerRecord& victim, const Text& text) {
  send_mail(visit.host_dir, visit.player_file, visit.clock, visit.player.name, victim.name, text);
}

void insult(Visit& visit, const PlayerRecord& victim, int64_t price) {
  TextOps& io = visit.io;
  if (victim_in_game(visit, victim)) return;
  std::optional<Text> message;
  if (io.ask_yes_no(spoken("Wouldst thou have me leave thine enemy a message`%?"))) {
    io.write_line(spoken("I will allow one line of cryptic words to be sent anonymously`%."));
    io.write_text("`8: ");
    message = without_control_bytes(io.read_line());
  }
  // "Assasin" and "inults" are the screens' own spelling, as callers know them.
  io.write_line("The Royal Assasin whisks out of a nearby window.");
  io.more_pause();
  io.write_line("A few minutes later, you hear a commotion in the courtyard.");
  io.write_line("The Assassin spews forth inults about " + victim.name + " for hours.");
  io.more_pause();
  io.write_line("Finally, he returns.");
  io.more_pause();
  // Told once done: a victim who came into the game during the scene is
  // refused with the busy line alone.
  if (!do_deed(visit, victim, lose_one_charm, price)) return;
  io.write_line(victim.name + " has lost 1 charm.");
  // Mailed with the deed, so an insult refused or left unpaid sends nothing;
  // mailed even when empty: the victim learns that something happened.
  if (message) mail_victim(visit, victim, *message);
  post_insult(visit, victim.name);
}

void assassinate(Visit& visit, const PlayerRecord& victim, int64_t price) {
  TextOps& io = visit.io;
  io.write_line("The Royal Assasin jots down a name in his journal.");  // the screens' spelling
  Text contract(kContractWithoutMessage);
  const bool asked = io.ask_yes_no(spoken("Wouldst thou have me give them a message?"));
  bool said_nothing = true;
  if (asked) {
    io.write_line(spoken("And what wouldst thou have me say?"));
    const Text message = without_control_bytes(io.read_line());
    said_nothing = message.empty();
    if (!said_nothing) contract = message;
  }
  // Stored and paid together before the assassin's answer and its pause: a
  // caller who hangs up there has bought the contract. Only the price is
  // taken from the stored purse: whatever else the visit has done to the
  // purse so far (finds, deposits) is saved at the end of the visit or not at
  // all. The victim hears of it at the next arrival, which also posts the news.
  buy_contract(visit.player_file, visit.visitor_file(), visit.player.name, price, victim.name,
               contract, visit.clock);
  visit.player.gold = saturate32(int64_t{visit.player.gold} - price);
  if (asked) {
    io.write_line(said_nothing ? "The assassin looks at you in disgust for your ignorant remark."
                               : "The assassin jots the message down by the name in his log.");
    io.more_pause();
  }
}

void change_sex(Visit& visit, const PlayerRecord& victim, int64_t price) {
  TextOps& io = visit.io;
  if (victim_in_game(visit, victim)) return;
  io.write_line("The Royal Assassin takes a strange little vial from beneath his cloak");
  io.write_line("and holds it up against a candle flame.  Satisfied with its murky");
  io.write_line("colour, he tucks it away again, grins, and whisks out of a nearby");
  io.write_line("window without another word.");
  io.more_pause();
  io.write_line(
      "A few minutes later, the you hear terrified and shocked screams.");  // the screens' wording
  io.more_pause();
  io.write_line("Shortly after that, he returns.");
  io.more_pause();
  const std::optional<PlayerRecord> changed = do_deed(visit, victim, reverse_sex, price);
  if (!changed) return;
  io.write_line(spoken(victim.name + " has had an abrupt change of character`8."));
  mail_victim(visit, victim,
              "`0" + visit.player.name + "`2 paid the Royal Assassin to change your sex!");
  const char* potion = changed->sex == PlayerRecord::kFemale ? "femininity" : "masculinity";
  post_news(visit.host_dir, visit.clock,
            Text("`4The Royal Assassin used a potion of ") + potion + " on `0" +
                victim.name.view() + "`4.");
}

void disfigure(Visit& visit, const PlayerRecord& victim, int64_t price) {
  TextOps& io = visit.io;
  if (victim_in_game(visit, victim)) return;
  // "Assasin" and "the you hear" are the screens' own wording, as callers know it.
  io.write_line("The Royal Assasin whisks out of a nearby window.");
  io.more_pause();
  io.write_line("A few minutes later, the you hear screams.");
  io.more_pause();
  io.write_line("Shortly after that, he returns.");
  io.more_pause();
  if (!do_deed(visit, victim, lose_five_charm, price)) return;
  io.write_line(victim.name + " has lost 5 charm.");
  mail_victim(visit, victim,
              "`0" + visit.player.name + "`2 paid the Royal Assassin to DISFIGURE you!");
  post_news(visit.host_dir, visit.clock,
            "`0" + victim.name + "`4 was surprised and disfigured by the Royal Assassin.");
}

struct Service {
  const char* question;
  const char* offer;  // follows the price
  const char* refusal;
  bool victim_must_have_visited;  // only a visitor has a record for a contract
  bool offer_left_open;           // the offer is written without a line end
  int64_t (*price)(const PlayerRecord& victim, int16_t mood);
  void (*carry_out)(Visit& visit, const PlayerRecord& victim, int64_t price);
};

constexpr Service kInsult{
    .question = "Who would you like me to insult?",
    .offer = "`4 to insult ",
    .refusal = "Perhaps some other time`%,`4 then`%...",
    .victim_must_have_visited = false,
    .offer_left_open = true,
    .price = insult_price,
    .carry_out = insult,
};
constexpr Service kAssassinate{
    .question = "Who would you like me to assassinate?",
    .offer = "`4 to assassinate ",
    .refusal = "Perhaps some other time`%, `4then`%...",
    .victim_must_have_visited = true,
    .offer_left_open = false,
    .price = assassination_price,
    .carry_out = assassinate,
};
constexpr Service kChangeSex{
    .question = "Who would you like me to reverse the sex of?",
    .offer = "`4 to change the sex of ",
    .refusal = "Perhaps some other time, then...",
    .victim_must_have_visited = false,
    .offer_left_open = false,
    .price = sex_change_price,
    .carry_out = change_sex,
};
constexpr Service kDisfigure{
    .question = "Who would you like me to disfigure?",
    .offer = "`4 to disfigure ",
    .refusal = "Perhaps some other time, then...",
    .victim_must_have_visited = false,
    .offer_left_open = false,
    .price = disfigurement_price,
    .carry_out = disfigure,
};

void make_offer(Visit& visit, const Service& service, const PlayerRecord& victim, int64_t price) {
  TextOps& io = visit.io;
  if (service.offer_left_open) {
    // The yes/no question starts on a line of its own anyway.
    io.write_text(spoken_opening("I'll only charge you `0" + int_to_text(price) + service.offer));
    io.write_text(spoken_closing(victim.name + "`4.", {.words = '%'}));
    return;
  }
  io.write_text(spoken_opening("I'll only charge you "));
  io.write_text("`0" + int_to_text(price));
  io.write_text(service.offer);
  io.write_text("`%" + victim.name);
  io.write_line(spoken_closing("."));
}

void serve(Visit& visit, const Service& service) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line("The Royal Assassin glances at you wickedly.");
  io.write_line();
  io.write_line(spoken(service.question));
  const Text wanted = io.read_line();
  const SearchResult found = search_player(visit, wanted);
  if (!found.usable) {
    io.more_pause();
    return;
  }
  const PlayerRecord& victim = found.record;
  if (service.victim_must_have_visited &&
      !visitor_exists(visit.visitor_file(), victim.name, visit.clock)) {
    for (const Text& line :
         spoken_lines({"I'm afraid that they have never been to this area before.",
                       " I know not whether they are deserving of thy malice."}))
      io.write_line(line);
    io.more_pause();
    io.more_pause();
    return;
  }
  const int64_t price = service.price(victim, visit.price_mood);
  make_offer(visit, service, victim, price);
  if (!io.ask_yes_no("Yes or No")) {
    io.write_line(spoken(service.refusal));
    io.more_pause();
    return;
  }
  // A price past what 32 bits hold is never met: no purse holds that much.
  if (visit.player.gold < price) {
    io.write_line(spoken("I am afraid you cannot afford these services at this time."));
    io.more_pause();
    io.more_pause();
    return;
  }
  service.carry_out(visit, victim, price);
  io.more_pause();
}

Next melt_away(Visit& visit) {
  visit.io.clear_screen();
  visit.io.write_line("The Royal Assassin melds into the shadows, laughing wildly.");
  visit.io.more_pause();
  return Next::kLeave;
}

}  // namespace

void visit_shadows(Visit& visit) {
  run_place(visit, {"shadows", "In the Shadows"},
            {
                {'I', [](Visit& v) { serve(v, kInsult); }},
                {'A', [](Visit& v) { serve(v, kAssassinate); }},
                {'C', [](Visit& v) { serve(v, kChangeSex); }},
                {'D', [](Visit& v) { serve(v, kDisfigure); }},
                {'K', melt_away},
                {'N', leave},
            });
}

}  // namespace mox
