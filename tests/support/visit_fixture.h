// A visit in a temporary board: a host directory with player.dat, the news,
// the node's node and drop files, and a module directory with a small display
// file whose every section shows one line "[[NAME]]", so a test can tell which
// screens were shown and in what order. The board's record files are read
// and written with harness/record_files.h.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/end_visit.h"
#include "base/ending.h"
#include "data/player_record.h"
#include "data/visitor_record.h"
#include "harness/files.h"
#include "harness/record_files.h"
#include "screens/text_ops.h"
#include "screens/visit.h"
#include "support/fakes.h"

namespace mox::testing {

// The order in which sections were shown, read back from the output.
std::vector<std::string> sections_shown(const std::string& output);

class VisitFixture : public ::testing::Test {
 protected:
  VisitFixture();

  // Runs `body`, expects it to end the visit, and ends it as the visit
  // driver does (the records written back); answers why it ended.
  template <typename Body>
  EndReason expect_visit_ends(Body body) {
    try {
      body();
    } catch (const VisitEnded& ended) {
      end_visit(visit, ended.reason);
      return ended.reason;
    }
    ADD_FAILURE() << "the visit did not end";
    return EndReason::kLeft;
  }

  std::string host_file(const std::string& name) const { return visit.host_file(name); }
  std::string module_file(const std::string& name) const { return visit.module_file(name); }
  PlayerRecord stored_player(const std::string& name) const;
  std::vector<VisitorRecord> stored_visitors() const;
  std::string shown() const { return visible(door.output()); }

  TempDir root;
  FakeClock clock;
  ScriptedRandom random;
  ScriptedDoor door;
  TextOps io{door, clock};
  Visit visit{io, random, clock};
};

}  // namespace mox::testing
