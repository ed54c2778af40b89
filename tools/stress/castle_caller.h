// A caller who walks the whole castle: past the gate into the courtyard, then
// one errand after another (a deed of the Royal Assassin's done to another
// player, the treasury, a thought at the fire pit, a look round the
// graveyard, a prayer or a candle in the temple), and back to the courtyard,
// where the last key waits for the run. He shows his stats ('V') before and
// after each deed and each temple rite and once at the end, so the checks
// know the visit's own figures as the program held them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stress/caller.h"

namespace mox::stress {

struct Errand {
  enum class Kind { kDeposit, kWithdraw, kThought, kLook, kPray, kCandle, kDeed };
  Kind kind = Kind::kLook;
  char key = 0;        // kDeed: 'I', 'A', 'C' or 'D'; kCandle: the colour
  std::string victim;  // kDeed
  std::string words;   // kDeed: the message, "" for none; kThought: the thought
  int32_t amount = 0;  // kDeposit, kWithdraw
};

// The figures of the stats screen.
struct Stats {
  int32_t gold = 0, treasury = 0;
  int16_t charm = 0;
  bool female = false;
};

// A deed as the caller saw it. kDone once the shadows came back after it:
// done and paid. kCutShort when the visit ended between the yes to the offer
// and then: done and paid or not done.
struct Deed {
  enum class Outcome { kNotAsked, kRefused, kDone, kCutShort };
  char key = 0;
  std::string victim, words;
  Outcome outcome = Outcome::kNotAsked;
  int32_t price = 0;
  std::optional<Stats> before, after;
  Caller::Clock::time_point yes_at, done_at;  // the yes to the offer; the shadows back
};

struct Thought {
  std::string text;
  bool confirmed = false;  // the fire pit came back after it; else it may be written or not
};

class CastleCaller : public Caller {
 public:
  CastleCaller(std::string mox, std::string host, std::string module, int node, std::string name,
               std::vector<Errand> errands, uint64_t seed);

  // After answering prompt number `prompt` the run kills the program; the
  // time of that answer is kept.
  void kill_after(int prompt) { kill_prompt_ = prompt; }
  std::optional<Clock::time_point> kill_prompt_answered() const { return kill_answered_; }

  // Looks at what came after the last answer, once the program has ended.
  void finish();

  // While this says so, the caller holds back his yes to an offer on the
  // victim it is given.
  std::function<bool(const std::string& victim)> hold_offer;
  bool holding_offer_on(const std::string& victim) const {
    return holding_ && errand() != nullptr && errand()->victim == victim;
  }

  const std::string& name() const { return name_; }
  const std::vector<Errand>& errands() const { return errands_; }
  std::vector<Deed> deeds;
  std::vector<Thought> thoughts;
  // The figures the visit ends with when it ends as a whole visit: the last
  // stats screen, or the stats before a rite that killed (gold 0 after a
  // robbery). Empty when the visit ended at its arrival, by a contract.
  std::optional<Stats> final_stats;
  std::optional<std::string> contract_met;  // the contract carried out at the arrival
  bool died = false;
  // When the first prompt was answered: the arrival, which carries out a
  // waiting contract, was over by then.
  Clock::time_point first_answer_at;

 protected:
  void act_on_prompt() override;

 private:
  void reply(const std::string& keys);
  using Kind = Errand::Kind;
  // The menus of the castle's places, each answered as the errand at hand
  // asks; an errand done moves on to the next and looks at the menu again.
  void at_menu(const std::string& place, const std::string& text);
  void at_courtyard();
  void inside(const std::string& place, const std::string& text);
  void in_shadows(const std::string& place, const std::string& text);
  // The one key of an errand of one step, the first time round: false the
  // next time, when the errand is over.
  bool first_step(const std::string& key);
  void errand_done(const std::string& place, const std::string& text);
  void at_question(const std::string& text, const std::string& end);
  // `must_know`: the text ends in a colon, so it is a prompt.
  void at_line_prompt(const std::string& text, bool must_know);
  void note_stats(const std::string& text);
  void note_outcomes(const std::string& text);
  void next_errand();
  const Errand* errand() const { return errand_ < errands_.size() ? &errands_[errand_] : nullptr; }
  Deed* deed() { return deeds.empty() ? nullptr : &deeds.back(); }

  std::string name_;
  std::vector<Errand> errands_;
  std::size_t errand_ = 0;
  // 0 not begun, 1 stats before asked, 2 under way, 3 stats after asked
  int phase_ = 0;
  int searches_ = 0;  // of the shadows, for this errand
  bool final_asked_ = false;
  std::optional<Stats> last_stats_;
  bool robbed_ = false;
  bool awaiting_contract_ = false;
  bool holding_ = false;  // the contract's own line comes next
  int kill_prompt_ = -1;
  std::optional<Clock::time_point> kill_answered_;
};

}  // namespace mox::stress
