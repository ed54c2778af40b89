// A visit through every place of the castle, its stream rendered in a
// terminal of the VT100 line, which leaves the cursor where it was on a clear
// (xterm, PuTTY, most telnet clients): every screen the program clears starts
// on the top row, and each place's title stands there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "e2e/caller_session.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::Board;
using testing::CallerSession;

// The keys for each prompt of the walk that is no pause. A pause ("<MORE>",
// the intro's "press any key") gets Enter whenever it comes.
const std::vector<std::string_view> kWalk = {
    "H", "A",                                       // gate: hail the guard, ask to enter
    "P", "W", "R", "A", "R", "E", "R", "Y", "R",    // market: shops, emporium, bank
    "T", "H", "S", "T", "M", "L", "W", "D", "0\r",  // tavern: barmaid, barkeep, balladeer, dice
    "R", "R",                                       // out of the tavern and the market
    "I", "T", "R", "P", "B", "S", "N", "R",         // keep: treasury, court, shadows
    "S", "T", "L", "W", "R", "R",                   // graveyard, temple, a candle
    "F", "R", "R",                                  // fire pit, and out by the courtyard
};

bool is_title(const std::string& row) {
  return row.starts_with(" -=-=") && row.find("[ ") != std::string::npos;
}

// Feeds a terminal model the caller's stream as it comes, stopping at every
// clear of the screen to see where the next text lands and what the first
// row then shows.
class ClearWatcher {
 public:
  void feed(const std::string& stream) {
    if (awaiting_first_line_ && !take_first_line(stream)) return;
    while (fed_ < stream.size()) {
      const std::size_t clear = stream.find(kClear, fed_);
      if (clear == std::string::npos) {
        // A clear cut off by the end of what has come is looked at next time.
        std::size_t keep = kClear.size() - 1;
        while (keep > 0 && !std::string_view(stream).ends_with(kClear.substr(0, keep)))
          --keep;
        feed_to(stream, stream.size() - keep);
        return;
      }
      // What follows the clear up to its first character: cursor moves and colours.
      std::size_t text = clear + kClear.size();
      while (text < stream.size() && stream[text] == '\x1b') {
        std::size_t end = text + 2;
        while (end < stream.size() && !(stream[end] >= 0x40 && stream[end] <= 0x7e))
          ++end;
        text = end + 1;
      }
      if (text >= stream.size()) {
        feed_to(stream, clear);  // the rest has not come yet
        return;
      }
      feed_to(stream, text);
      clears.push_back({model_.row, model_.column});
      awaiting_first_line_ = true;
      if (!take_first_line(stream)) return;
    }
  }
  // The prompt the program waits at: the cursor's row, or the row above it
  // when the prompt ended its line.
  std::string prompt() const {
    const std::string row = model_.row_text(model_.row);
    return row.empty() && model_.row > 1 ? model_.row_text(model_.row - 1) : row;
  }

  struct Where {
    int row, column;
  };
  std::vector<Where> clears;
  std::vector<std::string> first_rows;

 private:
  static constexpr std::string_view kClear = "\x1b[2J";
  // The first row after a clear, once its line has come whole; false while
  // the rest of it is still on its way.
  bool take_first_line(const std::string& stream) {
    const std::size_t line_end = stream.find("\r\n", fed_);
    if (line_end == std::string::npos) return false;
    feed_to(stream, line_end);
    if (model_.row == 1) first_rows.push_back(model_.row_text(1));
    awaiting_first_line_ = false;
    return true;
  }
  void feed_to(const std::string& stream, std::size_t end) {
    if (end > fed_) model_.feed(std::string_view(stream).substr(fed_, end - fed_));
    fed_ = std::max(fed_, end);
  }
  testing::TerminalModel model_{80, 25};
  std::size_t fed_ = 0;
  bool awaiting_first_line_ = false;
};

TEST(TopRowVisitTest, EveryScreenOfEveryPlaceStartsOnTheTopRow) {
  Board board;
  // Alice was here on another day: her day rolls over, and the temple has a
  // candle for her.
  VisitorRecord alice;
  alice.name = "Alice";
  alice.last_visit = "01/01/2000";
  alice.unsuspected = 1;
  testing::write_visitors(board.module + "/mox.pd", {alice});
  ClearWatcher watcher;
  std::size_t step = 0;
  {
    CallerSession session(board);
    const std::string& stream = session.caller_seen;
    while (session.exit_code < 0) {
      std::string prompt;
      const bool waiting = session.pump([&] {
        watcher.feed(stream);
        prompt = watcher.prompt();
        return prompt.ends_with("<MORE>") || prompt.ends_with("(press any key)") ||
               prompt.ends_with(":") || session.exit_code >= 0;
      });
      ASSERT_TRUE(waiting) << "no prompt after step " << step << ":\n" << testing::visible(stream);
      if (session.exit_code >= 0) break;
      const std::size_t answered_at = stream.size();
      if (!prompt.ends_with(":")) {
        session.caller_types("\r");
      } else {
        ASSERT_LT(step, kWalk.size()) << "the walk ended early at: " << prompt;
        session.caller_types(kWalk[step++]);
      }
      // The prompt is looked for again once the program has answered the key
      // (an echo, or the pause wiping itself), not on the screen it answered.
      ASSERT_TRUE(session.pump([&] { return stream.size() > answered_at; }))
          << "no answer to step " << step;
    }
    EXPECT_EQ(session.exit_code, 0);
  }
  EXPECT_EQ(step, kWalk.size());
  ASSERT_GT(watcher.clears.size(), 20u);
  for (std::size_t i = 0; i < watcher.clears.size(); ++i) {
    SCOPED_TRACE("clear " + std::to_string(i));
    EXPECT_EQ(watcher.clears[i].row, 1);
    EXPECT_EQ(watcher.clears[i].column, 1);
  }
  std::set<std::string> titles;
  for (const std::string& row : watcher.first_rows) {
    if (is_title(row)) titles.insert(row.substr(row.find("[ ")));
  }
  for (const char* place :
       {"The Gate of",      "The Gate Guard",     "The Courtyard",     "The Market Place",
        "The Weapons Shop", "The Armour Shop",    "Roscoe's Emporium", "Ye Olde Bank",
        "The Tavern",       "Sismilia",           "The Barkeep",       "The Balladeer",
        "The Keep",         "The Royal Treasury", "The Royal Court",   "In the Shadows",
        "The Graveyard",    "The Temple",         "The Candles",       "The Fire Pit"}) {
    const bool seen = std::any_of(titles.begin(), titles.end(), [&](const std::string& title) {
      return title.starts_with("[ " + std::string(place));
    });
    EXPECT_TRUE(seen) << place << " was not seen on the top row";
  }
}

}  // namespace
}  // namespace mox
