#include "stress/round_check.h"

#include <optional>
#include <set>

namespace mox::stress {

namespace {

using Outcome = Deed::Outcome;

// What one character's records should hold after a round.
struct Expected {
  int32_t gold = 0, treasury = 0;
  int16_t charm = 0;
  bool female = false;
  std::set<std::string> contracts;  // any of these; "" for none
};

std::string contract_text(const Deed& d) {
  return d.words.empty() ? std::string("-=-=-=-") : d.words;
}

// A deed cut short is undone (false) or done and paid (true): a contract
// and its price, like the other deeds and theirs, land together.
std::vector<std::vector<bool>> all_ways(std::size_t deeds) {
  std::vector<std::vector<bool>> ways{{}};
  for (std::size_t i = 0; i < deeds; ++i) {
    std::vector<std::vector<bool>> more;
    for (const auto& way : ways)
      for (const bool done : {false, true}) {
        more.push_back(way);
        more.back().push_back(done);
      }
    ways = std::move(more);
  }
  return ways;
}

std::string describe(const std::string& name, const PlayerRecord& p, const VisitorRecord& v,
                     const Expected& e) {
  std::string contracts;
  for (const std::string& c : e.contracts)
    contracts += "'" + c + "' ";
  return name + ": gold " + std::to_string(p.gold) + " charm " + std::to_string(p.charm) +
         " female " + std::to_string(p.sex == PlayerRecord::kFemale) + " treasury " +
         std::to_string(v.treasury) + " contract '" + v.assassin_message.str() +
         "'; expected gold " + std::to_string(e.gold) + " charm " + std::to_string(e.charm) +
         " female " + std::to_string(e.female) + " treasury " + std::to_string(e.treasury) +
         " contract " + contracts;
}

// What a visit saw, for a report.
std::string visit_story(const CastleCaller& c, bool cut) {
  std::string story = cut ? "; a visit cut short:" : "; a whole visit:";
  for (const Deed& d : c.deeds) {
    story += std::string(" deed ") + d.key + " on " + d.victim + " at " + std::to_string(d.price) +
             " " + "nrdc"[static_cast<int>(d.outcome)];
    if (d.before) story += " gold before " + std::to_string(d.before->gold);
    if (d.after) story += " after " + std::to_string(d.after->gold);
  }
  if (c.final_stats) story += "; last stats gold " + std::to_string(c.final_stats->gold);
  if (c.died) story += "; died";
  return story;
}

// The contracts mox.pd may hold for `name` after the round, given the
// contracts stored on him in it (`stores`, those that happened in this way of
// seeing the round's cut-short deeds) and his visit, if he played.
std::set<std::string> contract_choices(const std::string& before,
                                       const std::vector<const Deed*>& stores,
                                       const Visited* visit) {
  std::set<std::string> all;
  for (const Deed* d : stores)
    all.insert(contract_text(*d));
  if (visit == nullptr) return all.empty() ? std::set<std::string>{before} : all;
  if (visit->cut) {
    all.insert(before);
    all.insert("");
    return all;
  }
  // A whole visit took what waited at its arrival; what was stored after
  // the arrival waits for the next one, whatever the visit's save.
  const CastleCaller& c = *visit->caller;
  std::set<std::string> after, unsure{""};
  for (const Deed* d : stores) {
    if (d->yes_at > c.first_answer_at) {
      after.insert(contract_text(*d));
    } else if (!(d->outcome == Outcome::kDone && d->done_at < c.started_at)) {
      unsure.insert(contract_text(*d));
    }
  }
  return after.empty() ? unsure : after;
}

// A deed and who bought it.
struct Pending {
  const Deed* deed;
  std::string buyer;
};

VisitorRecord visitor_of(const std::map<std::string, VisitorRecord>& all, const std::string& name) {
  const auto it = all.find(name);
  return it == all.end() ? VisitorRecord{} : it->second;
}

// The checks of one round, in the order check_round makes them; each adds
// what it finds to `out`.
class RoundChecker {
 public:
  RoundChecker(const std::vector<PlayerRecord>& before_players,
               const std::map<std::string, VisitorRecord>& before_visitors,
               const std::vector<PlayerRecord>& now_players,
               const std::map<std::string, VisitorRecord>& now_visitors,
               const std::map<std::string, Visited>& visits, RoundCheck& out)
      : before_players_(before_players),
        before_visitors_(before_visitors),
        now_players_(now_players),
        now_visitors_(now_visitors),
        visits_(visits),
        out_(out) {}

  // The round's deeds, done or cut short; one cut short in a whole visit, or
  // paid other than its price, is a problem.
  void sort_deeds() {
    for (const auto& [name, v] : visits_) {
      for (const Deed& d : v.caller->deeds) {
        if (d.outcome == Outcome::kDone) done_.push_back({&d, name});
        if (d.outcome == Outcome::kCutShort) {
          if (v.cut) {
            uncertain_.push_back({&d, name});
          } else {
            out_.problems.push_back(name + ": a deed neither done nor refused in a whole visit");
          }
        }
        if (d.outcome == Outcome::kDone && d.before && d.after &&
            d.before->gold - d.after->gold != d.price) {
          out_.problems.push_back(name + " paid " + std::to_string(d.before->gold - d.after->gold) +
                                  " for a deed offered at " + std::to_string(d.price));
        }
      }
    }
  }

  // A character in the game is refused: the end of his own visit would
  // write over whatever landed on his record meanwhile. He was marked in the
  // game before his visit started.
  void check_refusals() {
    for (const Pending& p : done_) {
      const auto victim = visits_.find(p.deed->victim);
      if (p.deed->key != 'A' && victim != visits_.end() &&
          p.deed->yes_at > victim->second.caller->started_at) {
        out_.problems.push_back(p.buyer + "'s deed " + p.deed->key + " landed on " +
                                p.deed->victim + " while he was in the game");
      }
    }
  }

  // Every record against each way the deeds cut short may have gone (done
  // and paid, or not at all); when no way matches, the mismatches of the
  // first are the problems. False, with a problem, when too many deeds were
  // cut short to try every way.
  bool check_records() {
    if (uncertain_.size() > 6) {
      out_.problems.push_back(std::to_string(uncertain_.size()) + " deeds cut short in one round");
      return false;
    }
    std::vector<std::string> first_mismatches;
    for (const auto& way : all_ways(uncertain_.size())) {
      std::vector<Pending> happened = done_;
      for (std::size_t u = 0; u < uncertain_.size(); ++u)
        if (way[u]) happened.push_back(uncertain_[u]);
      std::vector<std::string> mismatches;
      for (std::size_t i = 0; i < now_players_.size(); ++i) {
        if (auto story = mismatch(i, happened)) mismatches.push_back(*story);
      }
      if (mismatches.empty()) {
        first_mismatches.clear();
        break;
      }
      if (first_mismatches.empty()) first_mismatches = mismatches;
    }
    for (const std::string& m : first_mismatches)
      out_.problems.push_back(m);
    return true;
  }

  // Contracts stored while their victim was in a visit of his own, and
  // those carried out: each kills its victim at once, and shows in the news
  // once (counted over the run). A cut-short visit may or may not have
  // reached its arrival.
  void count_contracts() {
    for (const Pending& p : done_) {
      const auto found = visits_.find(p.deed->victim);
      if (p.deed->key == 'A' && found != visits_.end() &&
          p.deed->yes_at > found->second.caller->first_answer_at &&
          found->second.caller->first_answer_at != Caller::Clock::time_point{}) {
        ++out_.stored_during_visit;
      }
    }
    for (std::size_t i = 0; i < now_players_.size(); ++i) {
      const std::string name = now_players_[i].name.str();
      const auto found = visits_.find(name);
      if (found == visits_.end()) continue;
      const Visited& v = found->second;
      const std::string was = visitor_of(before_visitors_, name).assassin_message.str();
      const std::string is = visitor_of(now_visitors_, name).assassin_message.str();
      const bool met = v.caller->contract_met.has_value() || (v.cut && !was.empty() && is.empty());
      if (met) {
        ++out_.carried_out[name].first;
        ++out_.carried_out[name].second;
        if (now_players_[i].dead != PlayerRecord::kDead) {
          out_.problems.push_back(name + " met a contract and is alive");
        }
      } else if (v.cut) {
        ++out_.carried_out[name].second;  // the arrival may have met one
      }
    }
  }

 private:
  // What character `i`'s records should hold when exactly the deeds of
  // `happened` were done and paid; `stores` gets the contracts stored on him.
  Expected expected(std::size_t i, const std::vector<Pending>& happened, const Visited* visit,
                    std::vector<const Deed*>& stores) const {
    const PlayerRecord& was = before_players_[i];
    const std::string name = now_players_[i].name.str();
    const VisitorRecord was_v = visitor_of(before_visitors_, name);
    Expected e{was.gold, was_v.treasury, was.charm, was.sex == PlayerRecord::kFemale, {}};
    // Deeds land on a character out of the game; one in the game is
    // refused, so whatever landed on him came before his visit read his
    // record.
    for (const Pending& p : happened) {
      if (p.deed->victim != name) continue;
      if (p.deed->key == 'I') e.charm = static_cast<int16_t>(e.charm - 1);
      if (p.deed->key == 'D') e.charm = static_cast<int16_t>(e.charm - 5);
      if (p.deed->key == 'C') e.female = !e.female;
      if (p.deed->key == 'A') stores.push_back(p.deed);
    }
    if (visit != nullptr && !visit->cut && visit->caller->final_stats) {
      const Stats& f = *visit->caller->final_stats;
      e.gold = f.gold;
      e.treasury = f.treasury;
      e.charm = f.charm;
      e.female = f.female;
    } else if (visit != nullptr && visit->cut) {
      for (const Pending& p : happened)
        if (p.buyer == name) e.gold -= p.deed->price;
    }
    e.contracts = contract_choices(was_v.assassin_message.str(), stores, visit);
    return e;
  }

  // Character `i`'s records against `happened`: the story of a mismatch,
  // nothing when they match.
  std::optional<std::string> mismatch(std::size_t i, const std::vector<Pending>& happened) const {
    const PlayerRecord& now = now_players_[i];
    const std::string name = now.name.str();
    const VisitorRecord was_v = visitor_of(before_visitors_, name);
    const VisitorRecord now_v = visitor_of(now_visitors_, name);
    const auto found = visits_.find(name);
    const Visited* visit = found == visits_.end() ? nullptr : &found->second;
    std::vector<const Deed*> stores;
    const Expected e = expected(i, happened, visit, stores);
    bool matches = now.gold == e.gold && now_v.treasury == e.treasury && now.charm == e.charm &&
                   (now.sex == PlayerRecord::kFemale) == e.female &&
                   e.contracts.contains(now_v.assassin_message.str());
    std::string story = describe(name, now, now_v, e);
    if (visit != nullptr && !visit->cut) {
      // A whole visit met the contract that waited at its arrival.
      const CastleCaller& c = *visit->caller;
      std::set<std::string> could_meet{was_v.assassin_message.str()};
      bool must_meet = !was_v.assassin_message.empty();
      for (const Deed* d : stores) {
        if (d->yes_at > c.first_answer_at) continue;
        could_meet.insert(contract_text(*d));
        must_meet = must_meet || (d->outcome == Outcome::kDone && d->done_at < c.started_at);
      }
      if (c.contract_met ? !could_meet.contains(*c.contract_met) : must_meet) {
        matches = false;
        story += "; met the contract '" + c.contract_met.value_or("(none)") + "'";
      }
    }
    if (matches) return std::nullopt;
    if (visit != nullptr) story += visit_story(*visit->caller, visit->cut);
    return story;
  }

  const std::vector<PlayerRecord>& before_players_;
  const std::map<std::string, VisitorRecord>& before_visitors_;
  const std::vector<PlayerRecord>& now_players_;
  const std::map<std::string, VisitorRecord>& now_visitors_;
  const std::map<std::string, Visited>& visits_;
  RoundCheck& out_;
  std::vector<Pending> done_, uncertain_;
};

}  // namespace

RoundCheck check_round(const std::vector<PlayerRecord>& before_players,
                       const std::map<std::string, VisitorRecord>& before_visitors,
                       const std::vector<PlayerRecord>& now_players,
                       const std::map<std::string, VisitorRecord>& now_visitors,
                       const std::map<std::string, Visited>& visits) {
  RoundCheck out;
  RoundChecker checker(before_players, before_visitors, now_players, now_visitors, visits, out);
  checker.sort_deeds();
  checker.check_refusals();
  if (!checker.check_records()) return out;
  checker.count_contracts();
  return out;
}

}  // namespace mox::stress
