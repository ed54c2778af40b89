#include "stress/castle_checks.h"

#include <algorithm>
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

std::string signature(const std::string& name) {
  return std::string(73 - name.size(), ' ') + "`8-`4" + name;
}

}  // namespace

RoundCheck check_round(const std::vector<PlayerRecord>& before_players,
                       const std::map<std::string, VisitorRecord>& before_visitors,
                       const std::vector<PlayerRecord>& now_players,
                       const std::map<std::string, VisitorRecord>& now_visitors,
                       const std::map<std::string, Visited>& visits) {
  RoundCheck out;
  struct Pending {
    const Deed* deed;
    std::string buyer;
  };
  std::vector<Pending> done, uncertain;
  for (const auto& [name, v] : visits) {
    for (const Deed& d : v.caller->deeds) {
      if (d.outcome == Outcome::kDone) done.push_back({&d, name});
      if (d.outcome == Outcome::kCutShort) {
        if (v.cut) {
          uncertain.push_back({&d, name});
        } else {
          out.problems.push_back(name + ": a deed neither done nor refused in a whole visit");
        }
      }
      if (d.outcome == Outcome::kDone && d.before && d.after &&
          d.before->gold - d.after->gold != d.price) {
        out.problems.push_back(name + " paid " + std::to_string(d.before->gold - d.after->gold) +
                               " for a deed offered at " + std::to_string(d.price));
      }
    }
  }
  // A character in the game is refused: the end of his own visit would
  // write over whatever landed on his record meanwhile. He was marked in the
  // game before his visit started.
  for (const Pending& p : done) {
    const auto victim = visits.find(p.deed->victim);
    if (p.deed->key != 'A' && victim != visits.end() &&
        p.deed->yes_at > victim->second.caller->started_at) {
      out.problems.push_back(p.buyer + "'s deed " + p.deed->key + " landed on " + p.deed->victim +
                             " while he was in the game");
    }
  }
  if (uncertain.size() > 6) {
    out.problems.push_back(std::to_string(uncertain.size()) + " deeds cut short in one round");
    return out;
  }
  auto visitor = [](const std::map<std::string, VisitorRecord>& all, const std::string& name) {
    const auto it = all.find(name);
    return it == all.end() ? VisitorRecord{} : it->second;
  };

  std::vector<std::string> first_mismatches;
  for (const auto& way : all_ways(uncertain.size())) {
    std::vector<Pending> happened = done;
    for (std::size_t u = 0; u < uncertain.size(); ++u)
      if (way[u]) happened.push_back(uncertain[u]);
    const std::vector<Pending>& paid = happened;
    std::vector<std::string> mismatches;
    for (std::size_t i = 0; i < now_players.size(); ++i) {
      const PlayerRecord& was = before_players[i];
      const PlayerRecord& now = now_players[i];
      const std::string name = now.name.str();
      const VisitorRecord was_v = visitor(before_visitors, name);
      const VisitorRecord now_v = visitor(now_visitors, name);
      const auto found = visits.find(name);
      const Visited* visit = found == visits.end() ? nullptr : &found->second;
      Expected e{was.gold, was_v.treasury, was.charm, was.sex == PlayerRecord::kFemale, {}};
      std::vector<const Deed*> stores;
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
        for (const Pending& p : paid)
          if (p.buyer == name) e.gold -= p.deed->price;
      }
      e.contracts = contract_choices(was_v.assassin_message.str(), stores, visit);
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
      if (!matches) {
        if (visit != nullptr) story += visit_story(*visit->caller, visit->cut);
        mismatches.push_back(story);
      }
    }
    if (mismatches.empty()) {
      first_mismatches.clear();
      break;
    }
    if (first_mismatches.empty()) first_mismatches = mismatches;
  }
  for (const std::string& m : first_mismatches)
    out.problems.push_back(m);

  for (const Pending& p : done) {
    const auto found = visits.find(p.deed->victim);
    if (p.deed->key == 'A' && found != visits.end() &&
        p.deed->yes_at > found->second.caller->first_answer_at &&
        found->second.caller->first_answer_at != Caller::Clock::time_point{}) {
      ++out.stored_during_visit;
    }
  }
  // Contracts carried out: each kills its victim at once, and shows in the
  // news once (counted over the run). A cut-short visit may or may not have
  // reached its arrival.
  for (std::size_t i = 0; i < now_players.size(); ++i) {
    const std::string name = now_players[i].name.str();
    const auto found = visits.find(name);
    if (found == visits.end()) continue;
    const Visited& v = found->second;
    const std::string was = visitor(before_visitors, name).assassin_message.str();
    const std::string is = visitor(now_visitors, name).assassin_message.str();
    const bool met = v.caller->contract_met.has_value() || (v.cut && !was.empty() && is.empty());
    if (met) {
      ++out.carried_out[name].first;
      ++out.carried_out[name].second;
      if (now_players[i].dead != PlayerRecord::kDead) {
        out.problems.push_back(name + " met a contract and is alive");
      }
    } else if (v.cut) {
      ++out.carried_out[name].second;  // the arrival may have met one
    }
  }
  return out;
}

// mox.fir holds whole pairs of known thoughts and their writers' signatures,
// the newest ones: at most ten, all of them while there are fewer, and none
// older than a confirmed thought it has dropped.
void check_thoughts(const Board& board, const std::map<std::string, ThoughtSeen>& known,
                    std::vector<std::string>& problems) {
  const std::string path = board.module() + "/mox.fir";
  const std::vector<std::string> lines = lines_of(read_file(path));
  const std::string bytes = read_file(path);
  if (!bytes.empty() && !bytes.ends_with("\r\n")) problems.push_back("mox.fir ends inside a line");
  if (lines.size() % 2 != 0 || lines.size() > 2 * kThoughtsKept) {
    problems.push_back("mox.fir holds " + std::to_string(lines.size()) + " lines");
    return;
  }
  std::set<std::string> present;
  int oldest_round = 1 << 30, last_round = -1;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const auto it = known.find(lines[i]);
    if (it == known.end()) {
      problems.push_back("mox.fir holds an unknown thought '" + lines[i] + "'");
      continue;
    }
    if (lines[i + 1] != signature(it->second.writer)) {
      problems.push_back("mox.fir signs '" + lines[i] + "' with '" + lines[i + 1] + "'");
    }
    if (!present.insert(lines[i]).second)
      problems.push_back("mox.fir holds '" + lines[i] + "' twice");
    if (it->second.round < last_round) problems.push_back("mox.fir's thoughts are out of order");
    last_round = std::max(last_round, it->second.round);
    oldest_round = std::min(oldest_round, it->second.round);
  }
  std::size_t confirmed = 0;
  for (const auto& [text, seen] : known) {
    if (!seen.confirmed) continue;
    ++confirmed;
    if (seen.round > oldest_round && !present.contains(text)) {
      problems.push_back("mox.fir dropped '" + text + "' and kept an older one");
    }
  }
  if (present.size() < std::min(confirmed, kThoughtsKept)) {
    problems.push_back("mox.fir holds " + std::to_string(present.size()) + " thoughts of " +
                       std::to_string(confirmed) + " written");
  }
}

int count_news(const std::vector<std::string>& items, const std::string& words) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const std::string& item) {
    return item.find(words) != std::string::npos;
  }));
}

std::vector<std::string> mail_texts(const std::string& bytes, const std::string& box,
                                    std::vector<std::string>& problems) {
  std::vector<std::string> texts;
  const std::vector<std::string> lines = lines_of(bytes);
  if (!bytes.empty() && !bytes.ends_with("\r\n")) problems.push_back(box + " ends inside a line");
  for (std::size_t i = 0; i < lines.size(); i += 4) {
    if (i + 3 >= lines.size() || !lines[i].empty() ||
        !lines[i + 1].starts_with("`2Occurance while `0") || !lines[i + 2].starts_with("`0-=") ||
        !lines[i + 3].starts_with("`.")) {
      problems.push_back(box + " message " + std::to_string(i / 4 + 1) + " is not whole");
      break;
    }
    texts.push_back(lines[i + 3].substr(2));
  }
  return texts;
}

}  // namespace mox::stress
