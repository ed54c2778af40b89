#include "castle/player_search.h"

#include "data/player_file.h"
#include "text/spoken.h"

namespace mox {

namespace {

// Asks about `name`, which holds `target` at a place; true when taken. Enter
// gives up the whole search.
enum class Answer { kTaken, kPassed, kGivenUp };

Answer ask_about(TextOps& io, const Text& name) {
  io.write_line("Do you mean `0" + name + "`2?");
  for (;;) {
    const uint8_t key = io.read_key();
    if (key == '\r') return Answer::kGivenUp;
    if (key == 'Y' || key == 'y') return Answer::kTaken;
    if (key == 'N' || key == 'n') return Answer::kPassed;
  }
}

}  // namespace

SearchResult search_player(Visit& visit, std::string_view search) {
  TextOps& io = visit.io;
  const Text target = upper_case(search);
  // The file is read under its lock and let go before the caller is asked.
  const NameMatches matches = players_named_like(visit.player_file, search, visit.clock);
  for (const PlayerRecord& record : matches.players) {
    const Text name = upper_case(record.name);
    if (name != target) {
      const Answer answer = ask_about(io, name);
      if (answer == Answer::kGivenUp) return {record, false};
      if (answer == Answer::kPassed) continue;
    }
    if (record.online != 0) {
      io.write_line(spoken("They're busy right now."));
      return {record, false};
    }
    return {record, true};
  }
  fail_if_cut_short(matches);
  io.write_line(spoken("Ne'er heard of 'em."));
  return {PlayerRecord{}, false};
}

}  // namespace mox
