#include "e2e/local_board.h"

#include <cstdlib>
#include <filesystem>

namespace mox::testing {

LocalBoard::LocalBoard() {
  std::filesystem::create_directories(host);
  std::filesystem::create_directories(module);
  for (const auto& entry : std::filesystem::directory_iterator(MOX_SOURCE_DIR "/module"))
    std::filesystem::copy_file(entry.path(), module + "/" + entry.path().filename().string());
  PlayerRecord alice = make_player("Alice");
  alice.gold = kRichGold;
  PlayerRecord bob = make_player("Bob");
  bob.gold = kRichGold;
  write_players(host + "player.dat", {alice, bob, make_player("Cara")});
  write_file(host + "lognow.txt", "");
  int node = 0;
  for (const char* name : {"Alice", "Bob", "Cara"}) {
    const std::string n = std::to_string(++node);
    write_file(host + "node" + n + ".dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
    write_file(host + "info." + n, std::string("x\r\n0\r\nx\r\nx\r\n30\r\n") + name + "\r\n" +
                                       name + "\r\n\r\n0\r\n0\r\n0\r\n");
  }
}

ChildSetup LocalBoard::visit_setup(int node, const CutAt& cut) const {
  ChildSetup setup;
  setup.argv = {MOX_BINARY, std::to_string(node), host, module};
  const char* asan = std::getenv("ASAN_OPTIONS");
  setup.env = {{"MOX_SEED", "1"},  // the draws that find the assassin
               {"LD_PRELOAD", skip_sleeps ? MOX_SKIP_SLEEP_LIBRARY : ""},
               // The sanitizers' runtime would refuse libraries loaded before it.
               {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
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
