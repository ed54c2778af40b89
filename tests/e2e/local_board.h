// A board of three players, each with a local node of his own: Alice (node
// 1), Bob (node 2) and Cara (node 3), Alice and Bob rich. A visit runs the
// real program in local mode with its keys typed ahead, its "<MORE>"
// animation's sleeps skipped (they change no file), and may be killed or
// stopped at a chosen change to a file (tools/test_helpers/kill_at_write.cc).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "harness/launcher.h"
#include "harness/record_files.h"
#include "harness/scratch_board.h"

namespace mox::testing {

inline constexpr int kKilled = 128 + 9;
inline constexpr int32_t kRichGold = 2000000;

// Where a visit is cut: before its `at`-th change (1 for the first) to a file
// whose name starts with one of `files` (commas between), by `signal`.
struct CutAt {
  int at = 0;  // 0: never
  std::string files = "player.dat,mox.pd,mox.intent";
  std::string signal = "KILL";  // or "STOP"
};

class LocalBoard : public ScratchBoard {
 public:
  LocalBoard();

  // How the program is started for a visit on `node`.
  ChildSetup visit_setup(int node, const CutAt& cut = {}) const;
  // One visit to its end; answers the exit code. A killed node's locks are
  // cleared (the next node would break them after 3 s, which the lock tests
  // show), so each round is quick.
  int visit(int node, const std::string& keys, const CutAt& cut = {}) const;

  PlayerRecord player(std::size_t index) const;
  // An empty record when mox.pd has none of that name.
  VisitorRecord visitor(const std::string& name) const;
  bool notes_left() const;

  // The "<MORE>" animation's sleeps are skipped, and with them every other
  // sleep, a lock's wait too, which then spins: a test where a visit waits
  // for a lock for long keeps them.
  bool skip_sleeps = true;
};

}  // namespace mox::testing
