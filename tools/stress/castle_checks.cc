/*
 * Checks the files the castle's program leaves behind against what the callers saw, and adds a
 * line to `problems` for each mismatch instead of stopping. check_thoughts reads mox.fir as pairs
 * of lines: a thought the callers wrote, then its writer's right-aligned signature. It checks the
 * file's size, order, duplicates, and that no confirmed thought newer than the oldest one kept is
 * missing. check_news_and_mail turns every caller's deeds into ranges of at least and at most,
 * then compares the news and each mailbox with them.
 */
#include "stress/castle_checks.h"

#include <algorithm>
#include <set>

namespace mox::stress {

namespace {

using Outcome = Deed::Outcome;

// The news items holding `words`.
int count_news(const std::vector<std::string>& items, const std::string& words) {
  // Counts items, not occurrences: an item holding the words twice counts once.
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const std::string& item) {
    return item.find(words) != std::string::npos;
  }));
}

// The texts of a mailbox's messages, in order; a message that is not whole
// adds a problem and ends the reading.
std::vector<std::string> mail_texts(const std::string& bytes, const std::string& box,
                                    std::vector<std::string>& problems) {
  std::vector<std::string> texts;
  const std::vector<std::string> lines = lines_of(bytes);
  // A missing final CRLF is reported, but the lines are still read.
  if (!bytes.empty() && !bytes.ends_with("\r\n")) problems.push_back(box + " ends inside a line");
  for (std::size_t i = 0; i < lines.size(); i += 4) {
    // Each message is four lines: a blank line, an "Occurance while" header, a "-=" line, and the
    // text behind "`.". With 9 lines, messages 1 and 2 are read; at i = 8, i + 3 >= 9, so message
    // 3 is reported not whole.
    if (i + 3 >= lines.size() || !lines[i].empty() ||
        !lines[i + 1].starts_with("`2Occurance while `0") || !lines[i + 2].starts_with("`0-=") ||
        !lines[i + 3].starts_with("`.")) {
      problems.push_back(box + " message " + std::to_string(i / 4 + 1) + " is not whole");
      break;
    }
    // Drops the two-character "`." prefix, leaving the text that the expected messages are keyed
    // by.
    texts.push_back(lines[i + 3].substr(2));
  }
  return texts;
}

std::string signature(const std::string& name) {
  // Pads the name so the signature ends at column 78: "Castle A" (8 characters) gets 65 spaces,
  // then the 5 characters "`8-`4".
  return std::string(73 - name.size(), ' ') + "`8-`4" + name;
}

}  // namespace

// mox.fir holds whole pairs of known thoughts and their writers' signatures,
// the newest ones: at most ten, all of them while there are fewer, and none
// older than a confirmed thought it has dropped.
void check_thoughts(const Board& board, const std::map<std::string, ThoughtSeen>& known,
                    std::vector<std::string>& problems) {
  const std::string path = board.module() + "/mox.fir";
  const std::vector<std::string> lines = lines_of(testing::read_file(path));
  const std::string bytes = testing::read_file(path);
  if (!bytes.empty() && !bytes.ends_with("\r\n")) problems.push_back("mox.fir ends inside a line");
  // An odd count cannot be split into thought and signature, so the check ends here.
  if (lines.size() % 2 != 0 || lines.size() > 2 * kThoughtsKept) {
    problems.push_back("mox.fir holds " + std::to_string(lines.size()) + " lines");
    return;
  }
  std::set<std::string> present;
  // With no known thought in the file, oldest_round stays at 1 << 30, so the drop check below
  // never fires.
  int oldest_round = 1 << 30, last_round = -1;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const auto it = known.find(lines[i]);
    if (it == known.end()) {
      problems.push_back("mox.fir holds an unknown thought '" + lines[i] + "'");
      // An unknown thought has no writer or round, so its signature and order are not checked.
      continue;
    }
    if (lines[i + 1] != signature(it->second.writer)) {
      problems.push_back("mox.fir signs '" + lines[i] + "' with '" + lines[i + 1] + "'");
    }
    if (!present.insert(lines[i]).second)
      problems.push_back("mox.fir holds '" + lines[i] + "' twice");
    // Each round is compared with the highest seen so far, so every line behind a newer one is
    // reported.
    if (it->second.round < last_round) problems.push_back("mox.fir's thoughts are out of order");
    last_round = std::max(last_round, it->second.round);
    oldest_round = std::min(oldest_round, it->second.round);
  }
  std::size_t confirmed = 0;
  for (const auto& [text, seen] : known) {
    if (!seen.confirmed) continue;
    ++confirmed;
    // A confirmed thought from a round after the oldest one kept should not have been pushed out.
    if (seen.round > oldest_round && !present.contains(text)) {
      problems.push_back("mox.fir dropped '" + text + "' and kept an older one");
    }
  }
  // With 4 confirmed thoughts and 3 present this is a problem; with 14 confirmed and 10 present it
  // is not.
  if (present.size() < std::min(confirmed, kThoughtsKept)) {
    problems.push_back("mox.fir holds " + std::to_string(present.size()) + " thoughts of " +
                       std::to_string(confirmed) + " written");
  }
}

EndCheck check_news_and_mail(const Board& board, const std::vector<std::string>& names,
                             const std::vector<std::unique_ptr<CastleCaller>>& callers,
                             const std::map<std::string, std::pair<int, int>>& carried_out_of,
                             std::vector<std::string>& problems) {
  EndCheck end;
  std::string news_problem;  // reported by end_of_run_problems
  const std::vector<std::string> items = news_items(board, &news_problem);
  end.news_items = items.size();
  std::map<std::string, std::pair<int, int>> disfigured, changed;             // at least, at most
  std::map<std::string, std::map<std::string, std::pair<int, int>>> mail_of;  // box, text
  for (const auto& c : callers) {
    for (const Deed& d : c->deeds) {
      const bool certain = d.outcome == Outcome::kDone;
      const bool maybe = certain || d.outcome == Outcome::kCutShort;
      // Deeds not asked or refused wrote nothing and add nothing.
      if (!maybe) continue;
      // A deed done raises both bounds; a cut-short deed only the upper one, since it may or may
      // not have been paid.
      auto count = [&](std::pair<int, int>& range) {
        range.first += certain ? 1 : 0;
        range.second += 1;
      };
      if (d.key == 'D') count(disfigured[d.victim]);
      if (d.key == 'C') count(changed[d.victim]);
      // An insult's mail is the caller's own words. A contract ('A') adds no mail; its news comes
      // from carried_out_of.
      if (d.key == 'I') count(mail_of[d.victim][d.words]);
      if (d.key == 'D')
        count(mail_of[d.victim]["`0" + c->name() + "`2 paid the Royal Assassin to DISFIGURE you!"]);
      if (d.key == 'C')
        count(
            mail_of[d.victim]["`0" + c->name() + "`2 paid the Royal Assassin to change your sex!"]);
    }
  }
  for (const std::string& name : names) {
    const auto in_range = [&](int n, std::pair<int, int> range, const std::string& what) {
      if (n < range.first || n > range.second) {
        problems.push_back(name + ": " + std::to_string(n) + " " + what + ", the callers saw " +
                           std::to_string(range.first) + " to " + std::to_string(range.second));
      }
    };
    const auto carried_out = carried_out_of.find(name);
    // A victim with no entry in carried_out_of must have no accident item.
    in_range(count_news(items, name + "`4 died in a freak accident"),
             carried_out == carried_out_of.end() ? std::pair{0, 0} : carried_out->second,
             "contracts carried out in the news");
    in_range(count_news(items, "`0" + name + "`4 was surprised and disfigured"), disfigured[name],
             "disfigurements in the news");
    in_range(count_news(items, "on `0" + name + "`4."), changed[name],
             "changes of sex in the news");
  }
  const std::vector<PlayerRecord> players = board.players();
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::string name = players[i].name.str();
    // Each mailbox is named by the record's index in player.dat.
    const std::string box = "mail" + std::to_string(i) + ".dat";
    const std::vector<std::string> texts =
        mail_texts(testing::read_file(board.host() + box), box, problems);
    end.mails += static_cast<int>(texts.size());
    std::map<std::string, int> got;
    for (const std::string& t : texts)
      ++got[t];
    // operator[] gives a player with no deeds an empty map, so every message in his box counts as
    // unknown.
    auto& expected = mail_of[name];
    for (const auto& [text, n] : got)
      if (!expected.contains(text))
        problems.push_back(box + " holds an unknown message '" + text + "'");
    for (const auto& [text, range] : expected) {
      // An expected text that never arrived counts as 0, which fails when its lower bound is above
      // zero.
      const int n = got.contains(text) ? got.at(text) : 0;
      if (n < range.first || n > range.second) {
        problems.push_back(box + " holds '" + text + "' " + std::to_string(n) +
                           " times, expected " + std::to_string(range.first) + " to " +
                           std::to_string(range.second));
      }
    }
  }
  return end;
}

}  // namespace mox::stress
