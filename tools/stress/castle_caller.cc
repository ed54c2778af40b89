/*
 * Walks a list of errands through the castle's menus, one errand at a time. act_on_prompt sorts
 * the text since the last answer into pause screens, Y/N questions, name confirmations, menus and
 * line prompts, and each menu handler uses phase_ to know whether the errand's key has gone out
 * yet. reply wraps answer so that the text being answered first passes through note_outcomes,
 * which records refusals, deaths and the contract message. Stats screens are parsed for gold,
 * treasury, charm and sex. final_stats comes from the screen asked for at the courtyard after the
 * last errand, or from the last screen before a death in the temple. finish reads the text left
 * once the visit has ended.
 */
#include "stress/castle_caller.h"

#include <signal.h>

#include <cctype>

#include "stress/screen_text.h"

namespace mox::stress {

namespace {

// Capitals of the text, so the victim's name can be compared with the name in the "Do you mean"
// question.
std::string upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The number after the last `label` on the stats screen, its commas skipped.
std::optional<int32_t> figure_after(const std::string& text, const std::string& label) {
  // rfind takes the last label, so a later screen in the same text wins. For example, "Treasury:
  // 1,234,567" gives 1234567, and "-5" gives -5.
  const std::size_t at = text.rfind(label);
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + label.size();
  while (i < text.size() && text[i] == ' ')
    ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t value = 0;
  bool digits = false;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
       ++i) {
    if (text[i] == ',') continue;
    value = value * 10 + (text[i] - '0');
    digits = true;
  }
  // A label with no digits after it, or only "-", gives no figure.
  if (!digits) return std::nullopt;
  return static_cast<int32_t>(negative ? -value : value);
}

// The first line of the text with something on it.
std::string first_written_line(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // Both CR and LF end a line. The empty piece between CR and LF has nothing on it and is
    // skipped.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string::npos) return line;
    start = end + 1;
  }
  // Text with only blank lines, or no text at all, gives an empty line.
  return {};
}

bool has(const std::string& text, const char* words) {
  return text.find(words) != std::string::npos;
}

}  // namespace

CastleCaller::CastleCaller(std::string mox, std::string host, std::string module, int node,
                           std::string name, std::vector<Errand> errands, uint64_t seed)
    : Caller(std::move(mox), std::move(host), std::move(module), node, VisitPlan{}, seed),
      name_(std::move(name)),
      errands_(std::move(errands)) {}

void CastleCaller::finish() {
  note_outcomes(since_answer());
}

void CastleCaller::reply(const std::string& keys) {
  note_outcomes(since_answer());
  // Set only once, at the visit's first answer.
  if (first_answer_at == Clock::time_point{}) first_answer_at = Clock::now();
  const int before = prompts();
  answer(keys);
  // The count check confirms the answer was actually sent: at the stop prompt, answer returns
  // without counting.
  if (before == kill_prompt_ && prompts() == before + 1) kill_answered_ = Clock::now();
}

// The next errand starts at phase 0 with no searches made.
void CastleCaller::next_errand() {
  ++errand_;
  phase_ = 0;
  searches_ = 0;
}

void CastleCaller::note_stats(const std::string& text) {
  // Only a screen that shows both Charm and Treasury counts as a stats screen. A missing figure is
  // a problem.
  if (!has(text, "Charm   : ") || !has(text, "Treasury: ")) return;
  const auto gold = figure_after(text, "On  Hand: ");
  const auto treasury = figure_after(text, "Treasury: ");
  const auto charm = figure_after(text, "Charm   : ");
  if (!gold || !treasury || !charm) {
    problem = "a stats screen without its figures";
    return;
  }
  Stats stats{*gold, *treasury, static_cast<int16_t>(*charm), has(text, "Sex     : Female")};
  last_stats_ = stats;
  // final_asked_ marks the screen asked for with "V" at the courtyard once the errands are done.
  if (final_asked_) final_stats = stats;
}

// What the text since the last answer tells of the visit: a deed refused, a
// death, the contract met at the arrival. Each text is looked at once, as
// the caller answers it (or when the visit has ended), so nothing counts twice.
void CastleCaller::note_outcomes(const std::string& text) {
  // The message arrives in the text after the answer that followed "bid to tell you the
  // following". Its first line with something on it is kept.
  if (awaiting_contract_) {
    awaiting_contract_ = false;
    contract_met = first_written_line(text);
  }
  if (has(text, "My employer left no message")) contract_met = "-=-=-=-";
  if (has(text, "bid to tell you the following")) awaiting_contract_ = true;
  // A refusal counts only for a deed errand at phase 2, after the deed's key was sent.
  if (Deed* d = deed();
      d != nullptr && errand() != nullptr && errand()->kind == Errand::Kind::kDeed && phase_ == 2 &&
      (has(text, "They're busy right now.") || has(text, "never been to this area") ||
       has(text, "cannot afford these services"))) {
    d->outcome = Deed::Outcome::kRefused;
  }
  if (has(text, "every last coin and gem")) robbed_ = true;
  // Losing every coin and gem counts as a death too, and the kept gold figure is then set to 0.
  const bool died_in_temple = has(text, "You are clinically dead") || has(text, "strychnine") ||
                              has(text, "Odin strikes you down") || has(text, "never wake") ||
                              has(text, "every last coin and gem");
  // Only the first death takes final_stats from the last stats screen seen.
  if (died_in_temple && !died) {
    died = true;
    final_stats = last_stats_;
    if (robbed_ && final_stats) final_stats->gold = 0;
  }
  // These deaths set died but leave final_stats as it was.
  if (has(text, "Those are the last words you hear") || has(text, "you seem to be dead")) {
    died = true;
  }
}

void CastleCaller::act_on_prompt() {
  const std::string text = since_answer();
  const std::string end = trimmed(text);
  if (end.ends_with("<MORE>") || end.ends_with("(press any key)")) {
    note_stats(text);
    return reply(" ");
  }
  if (end.ends_with("[Y/N]")) return at_question(text, end);
  if (end.ends_with("?") && has(text, "Do you mean ")) {
    // 12 is the length of "Do you mean ". The name runs from there to the next '?' and gets "Y"
    // only if it matches the victim in capitals.
    const std::size_t at = text.rfind("Do you mean ") + 12;
    const std::string named = text.substr(at, text.find('?', at) - at);
    const Errand* e = errand();
    return reply(e != nullptr && named == upper(e->victim) ? "Y" : "N");
  }
  // The Royal Assassin's own questions end in his closing quote, the others
  // in a colon.
  if (end.ends_with(":") && has(text, "Your command,")) return at_menu(place_of(text), text);
  // Only prompts ending in a colon must be known. An unknown question ending in a closing quote
  // gets no answer.
  if (end.ends_with(":") || end.ends_with("?\"")) at_line_prompt(text, end.ends_with(":"));
}

void CastleCaller::at_question(const std::string& text, const std::string& end) {
  const Errand* e = errand();
  // "N" when the errand has no words to send.
  if (has(end, "give them a message?")) return reply(e != nullptr && e->words.empty() ? "N" : "Y");
  if (has(text, "I'll only charge you ") && has(end, "Yes or No [Y/N]")) {
    // A held offer gets no answer yet, and act_again looks at it later.
    holding_ = e != nullptr && hold_offer && hold_offer(e->victim);
    if (holding_) return;
    if (Deed* d = deed()) {
      d->price = number_after(text, "I'll only charge you ");
      // The outcome becomes kDone only when the shadows' menu comes back at phase 2.
      d->outcome = Deed::Outcome::kCutShort;  // until the shadows come back
      d->yes_at = Clock::now();
    }
    return reply("Y");
  }
  // Opening the chest, sending the insult's message, eating the wafer.
  reply("Y");
}

void CastleCaller::at_line_prompt(const std::string& text, bool must_know) {
  const Errand* e = errand();
  if (has(text, "write a saying of your own")) return reply("Saying of " + name_ + "\r");
  if (e != nullptr && has(text, "(1 for all)")) return reply(std::to_string(e->amount) + "\r");
  if (e != nullptr && has(text, "Who would you like me to")) return reply(e->victim + "\r");
  if (e != nullptr &&
      (has(text, "one line of cryptic words") || has(text, "And what wouldst thou have me say"))) {
    return reply(e->words + "\r");
  }
  if (e != nullptr && has(text, "What are you thinking about?")) {
    // A thought stays unconfirmed until the fire pit's menu comes back after it.
    thoughts.push_back({e->words, false});
    return reply(e->words + "\r");
  }
  // Any other prompt ending in a closing quote is left alone.
  if (!must_know) return;
  const std::string end = trimmed(text);
  // The report keeps only the prompt's last 80 characters.
  problem = "an unknown line prompt: '" + end.substr(end.size() > 80 ? end.size() - 80 : 0) + "'";
  ::kill(pid(), SIGKILL);
}

void CastleCaller::at_menu(const std::string& place, const std::string& text) {
  const Errand* e = errand();
  // With no errand left, kind is only a placeholder, and every branch that uses it also checks e.
  const Kind kind = e != nullptr ? e->kind : Kind::kLook;
  const bool to_temple = e != nullptr && (kind == Kind::kPray || kind == Kind::kCandle);

  if (place == "Gate") return reply("H");
  if (place == "Guard") return reply("A");
  if (place == "Courtyard") return at_courtyard();
  if (place == "Inside") return inside(place, text);
  if (place == "In the Shadows") return in_shadows(place, text);
  if (place == "Treasury") {
    if (e == nullptr || (kind != Kind::kDeposit && kind != Kind::kWithdraw)) return reply("R");
    // first_step sends the key the first time. Seeing the menu again means the errand went
    // through.
    if (first_step(kind == Kind::kDeposit ? "D" : "W")) return;
    return errand_done(place, text);
  }
  if (place == "FirePit") {
    if (e == nullptr || kind != Kind::kThought) return reply("R");
    if (first_step("T")) return;
    if (!thoughts.empty()) thoughts.back().confirmed = true;
    return errand_done(place, text);
  }
  if (place == "GraveYard") {
    // Temple errands go through the graveyard.
    if (to_temple) return reply("T");
    if (e == nullptr || kind != Kind::kLook) return reply("R");
    if (first_step("L")) return;
    return errand_done(place, text);
  }
  // The candle colour menu: the errand's key for a candle, 'W' otherwise.
  if (place == "Temple" && has(text, "(B,G,I,O,R,S,W,Y,V)")) {
    return reply(std::string(1, e != nullptr && kind == Kind::kCandle ? e->key : 'W'));
  }
  if (place == "Temple") {
    if (!to_temple) return reply("R");
    // Phase 0 sends "V", phase 1 sends the prayer or candle key, and a later return to the menu
    // ends the errand.
    switch (phase_) {
      case 0:
        phase_ = 1;
        return reply("V");
      case 1:
        phase_ = 2;
        return reply(kind == Kind::kPray ? "P" : "L");
      default:
        return errand_done(place, text);
    }
  }
  problem = "unknown prompt at '" + place + "'";
  ::kill(pid(), SIGKILL);
}

void CastleCaller::at_courtyard() {
  const Errand* e = errand();
  if (e == nullptr) {
    // The first courtyard visit with no errand left asks for the stats screen that becomes
    // final_stats. The second one parks.
    if (!final_asked_) {
      final_asked_ = true;
      return reply("V");
    }
    return park();  // the last key: the run releases it
  }
  // Deeds and the treasury go in with "I", thoughts with "F", and the rest with "S".
  if (e->kind == Kind::kDeed || e->kind == Kind::kDeposit || e->kind == Kind::kWithdraw)
    return reply("I");
  if (e->kind == Kind::kThought) return reply("F");
  return reply("S");
}

void CastleCaller::inside(const std::string& place, const std::string& text) {
  const Errand* e = errand();
  if (e != nullptr && e->kind == Kind::kDeed) {
    // Each search costs a forest fight and finds the shadows 7 times in 11.
    if (searches_ >= 12) {
      next_errand();
      return at_menu(place, text);
    }
    ++searches_;
    return reply("S");
  }
  if (e != nullptr && (e->kind == Kind::kDeposit || e->kind == Kind::kWithdraw)) return reply("T");
  return reply("R");
}

void CastleCaller::in_shadows(const std::string& place, const std::string& text) {
  const Errand* e = errand();
  // The shadows with no deed to do are declined with "N".
  if (e == nullptr || e->kind != Kind::kDeed) return reply("N");
  switch (phase_) {
    case 0:
      phase_ = 1;
      return reply("V");
    case 1:
      // The deed is recorded as not asked, with the stats from before it, just as its key goes
      // out.
      deeds.push_back(
          {e->key, e->victim, e->words, Deed::Outcome::kNotAsked, 0, last_stats_, {}, {}, {}});
      phase_ = 2;
      return reply(std::string(1, e->key));
    case 2:
      // kCutShort, set at the Y, becomes done on coming back here. A refused deed stays refused.
      if (deed()->outcome == Deed::Outcome::kCutShort) {
        deed()->outcome = Deed::Outcome::kDone;
        deed()->done_at = Clock::now();
      }
      phase_ = 3;
      return reply("V");
    default:
      // The stats screen shown after the deed becomes its after figures.
      deed()->after = last_stats_;
      return errand_done(place, text);
  }
}

bool CastleCaller::first_step(const std::string& key) {
  if (phase_ != 0) return false;
  phase_ = 2;
  reply(key);
  return true;
}

// The same menu is read again for the next errand, so no key is wasted.
void CastleCaller::errand_done(const std::string& place, const std::string& text) {
  next_errand();
  at_menu(place, text);
}

}  // namespace mox::stress
