/*
 * Runs the fire pit's menu: E shows the stored thoughts, T stores a typed line under the player's
 * name, and R leaves. Thoughts are read and written in the module directory through read_thoughts
 * and add_thought.
 */
#include "castle/fire_pit.h"

#include "base/numbers.h"
#include "castle/place.h"
#include "data/thought_file.h"

namespace mox {

namespace {

// Typed exactly, colour codes and case included.
constexpr std::string_view kSweetPhrase = "`4A`8shwick `7is kyul`%.";

void read_the_thoughts(Visit& visit) {
  TextOps& io = visit.io;
  const auto lines = read_thoughts(visit.module_dir);
  // When read_thoughts yields nothing, a single line replaces the cleared screen of thoughts.
  if (!lines) {
    io.write_line("`)No-one has thought anything about anything yet.");
  } else {
    io.clear_screen();
    for (const Text& line : *lines)
      io.write_line(line);
  }
  io.more_pause();
}

// Three independent draws, in this order.
void reward_the_phrase(Visit& visit) {
  PlayerRecord& p = visit.player;
  visit.io.write_line("Aww, how sweet of you. :)  Really, I mean it!");
  if (visit.random(3) == 1) p.bank = saturate32(int64_t{p.bank} + 10);
  if (visit.random(2) == 1) p.gold = saturate32(int64_t{p.gold} + 1);
  if (visit.random(5) == 1) p.charm = wrap16(p.charm + 1);
  visit.io.more_pause();
}

void add_a_thought(Visit& visit) {
  TextOps& io = visit.io;
  io.write_line(" ");
  io.write_line("`2What are you thinking about? ");
  io.write_text("`2: ");
  const Text thought = io.read_line();
  // The comparison is exact, so the phrase earns the gift only with its colour codes and case as
  // given. The phrase is still stored as a thought afterwards.
  if (thought == kSweetPhrase) reward_the_phrase(visit);
  // An empty line is never stored.
  if (thought.empty()) {
    io.write_line("`2Your mind really `@IS`2 blank!?!");
    io.more_pause();
    return;
  }
  // The visit's clock is passed along with the thought and the player's name.
  add_thought(visit.module_dir, visit.clock, thought, visit.player.name);
}

}  // namespace

void visit_fire_pit(Visit& visit) {
  run_place(visit, {"firepit", "FirePit"},
            {
                {'E', read_the_thoughts},
                {'T', add_a_thought},
                {'R', leave},
            });
}

}  // namespace mox
