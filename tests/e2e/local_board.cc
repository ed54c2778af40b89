/*
 * Sets up a board of three players and starts the real program for visits on it. The constructor
 * writes player.dat in the order Alice, Bob, Cara, so index 0 is Alice and index 2 is Cara for
 * player(). visit_setup builds the command line and environment, and visit runs that setup to its
 * end. player, visitor and notes_left then read the files the visits left.
 */
#include "e2e/local_board.h"

#include <cstdlib>
#include <filesystem>

namespace mox::testing {

LocalBoard::LocalBoard() : ScratchBoard(MOX_SOURCE_DIR, {{"Alice"}, {"Bob"}, {"Cara"}}) {
  PlayerRecord alice = make_player("Alice");
  alice.gold = kRichGold;
  PlayerRecord bob = make_player("Bob");
  bob.gold = kRichGold;
  write_players(host + "player.dat", {alice, bob, make_player("Cara")});
}

ChildSetup LocalBoard::visit_setup(int node, const CutAt& cut) const {
  ChildSetup setup;
  setup.argv = {MOX_BINARY, std::to_string(node), host, module};
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Keep LD_PRELOAD at index 1, because a cut appends its library to env[1].
  setup.env = {{"MOX_SEED", "1"},  // the draws that find the assassin
               {"LD_PRELOAD", skip_sleeps ? MOX_SKIP_SLEEP_LIBRARY : ""},
               // The sanitizers' runtime would refuse libraries loaded before it.
               {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
  // An `at` of 0 means no cut; 1 stops before the first matching change.
  if (cut.at > 0) {
    setup.env[1].second += std::string(":") + MOX_KILL_AT_WRITE_LIBRARY;
    setup.env.insert(setup.env.end(), {{"MOX_KILL_AT_WRITE", std::to_string(cut.at)},
                                       {"MOX_KILL_FILES", cut.files},
                                       {"MOX_KILL_SIGNAL", cut.signal}});
  }
  return setup;
}

int LocalBoard::visit(int node, const std::string& keys, const CutAt& cut) const {
  const Finished run = run_to_end(visit_setup(node, cut), keys);
  // kKilled is 128 + 9, a SIGKILL. The node's leftover lock files are removed so the next visit
  // need not wait for them to go stale.
  if (run.exit_code == kKilled) {
    std::filesystem::remove(host + "player.daX");
    std::filesystem::remove(module + "/mox.pX");
  }
  return run.exit_code;
}

PlayerRecord LocalBoard::player(std::size_t index) const {
  return read_players(host + "player.dat").at(index);
}

VisitorRecord LocalBoard::visitor(const std::string& name) const {
  // Without mox.pd, or without a record of that name, an empty record is returned.
  if (std::filesystem::exists(module + "/mox.pd")) {
    for (const VisitorRecord& v : read_visitors(module + "/mox.pd"))
      if (v.name == name) return v;
  }
  return {};
}

bool LocalBoard::notes_left() const {
  for (const auto& entry : std::filesystem::directory_iterator(module))
    if (entry.path().filename().string().starts_with("mox.intent")) return true;
  return false;
}

}  // namespace mox::testing
