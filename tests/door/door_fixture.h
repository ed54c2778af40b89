// A door started from a node's files written by the test, with a scripted
// console and a fake caller's line, for the tests of the door's rooms.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "door/door_layer.h"
#include "harness/files.h"
#include "harness/scratch_board.h"
#include "support/door_fakes.h"
#include "support/fakes.h"

namespace mox::testing {

const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ", kF7 = "\x1b[18~", kF8 = "\x1b[19~",
                  kF10 = "\x1b[21~";

struct DoorTest : ::testing::Test {
  DoorTest() {
    write_file(host + "node1.dat", kNodeFile);
    drop_file("1");
    clock.on_sleep = [this](int) {
      if (++idle_waits > 1000) throw ScriptExhausted("nothing more to read");
    };
  }
  void drop_file(const std::string& port, const std::string& mode = "0",
                 const std::string& driver = "INTERNAL", const std::string& speed_override = "0") {
    write_file(host + "info.1", "x\r\n" + mode +
                                    "\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\nof the vale\r\n" + port +
                                    "\r\n2400\r\n" + speed_override + "\r\n" + driver + "\r\n\r\n");
  }
  Text start() {
    return door.start(host, "1", [this](DriverKind kind, const Text&, LineFacts& facts) {
      kind_seen = kind;
      // As a port's opener reports a line it opens, or fails to.
      facts.line = "fd:9";
      facts.charset = "auto: utf8";
      if (!line_opens) facts.error = "fd:9: not an open descriptor";
      auto made = std::make_unique<FakeLine>();
      made->opens = line_opens;
      made->id = "Fake FOSSIL rev 5";
      made->ready = [this] { return console.keys.empty(); };
      line = made.get();
      return made;
    });
  }
  // Bytes that reach the caller's line or the sysop's keyboard over time:
  // each part once the door's clock has gone that far past now, each of the
  // door's sleeps (the key wait's among them) lasting `step_ms` at least.
  struct Arrival {
    int64_t after_ms;
    std::string bytes;
    bool from_sysop = false;
  };
  void arrive_over_time(std::vector<Arrival> parts, int step_ms = 50) {
    const int64_t start = clock.monotonic;
    clock.on_sleep = [this, parts = std::move(parts), start, step_ms,
                      next = std::size_t{0}](int ms) mutable {
      clock.monotonic += std::max(0, step_ms - ms);
      for (; next < parts.size() && clock.monotonic >= start + parts[next].after_ms; ++next) {
        const Arrival& part = parts[next];
        std::deque<char>& to = part.from_sysop ? console.keys : line->incoming;
        to.insert(to.end(), part.bytes.begin(), part.bytes.end());
      }
      if (++idle_waits > 100000) throw ScriptExhausted("nothing more to read");
    };
  }
  std::string status_row() const { return door.screen().row_text(25); }
  // The program is about to wait (a sleep): what the door holds leaves.
  void program_waits() { door.clock().sleep_ms(0); }

  TempDir dir;
  std::string host = dir.path() + "/";
  FakeClock clock;
  FakeConsole console;
  DoorLayer door{console, clock};
  FakeLine* line = nullptr;
  bool line_opens = true;
  DriverKind kind_seen = DriverKind::kInternalUart;
  int idle_waits = 0;
};

}  // namespace mox::testing
