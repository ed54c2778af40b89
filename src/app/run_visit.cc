#include "app/run_visit.h"

#include "app/end_visit.h"
#include "base/ending.h"
#include "base/version.h"
#include "castle/arrival.h"
#include "data/paired_files.h"
#include "data/player_file.h"
#include "data/visitor_file.h"

namespace mox {

namespace {

[[noreturn]] void play(Visit& visit, const Text& caller_name) {
  visit.day_rolled_over = false;
  visit.visitor.name = caller_name;
  visit.io.clear_screen();
  visit.io.write_line(version_line());

  visit.player_file = visit.host_file("player.dat");
  // A node killed in the middle of a change to both files left it to us.
  finish_cut_short_changes(visit.player_file, visit.visitor_file(), visit.clock);
  const auto found = find_player(visit.player_file, caller_name, visit.clock);
  if (!found) {
    // Never play on with somebody else's record: nothing is written but the
    // caller's time.
    visit.door().console_line("Player Not Found Error");
    visit.io.write_line("`4Your character could not be found in the realm's rolls.");
    throw VisitEnded{EndReason::kNotInPlayerFile};
  }
  visit.player = *found;
  load_visitor(visit);

  visit.io.more_pause();
  visit.io.clear_screen();
  visit.candle_lit = false;
  arrive(visit);
}

}  // namespace

void run_visit(Visit& visit, const Text& caller_name) {
  try {
    play(visit, caller_name);
  } catch (const VisitEnded& ended) {
    // Every orderly end is written back here, once, after the places it
    // unwound through have sent what they held.
    end_visit(visit, ended.reason);
    throw;
  }
}

}  // namespace mox
