// The real program on a board in a temporary folder, a caller on a line and
// the sysop's console on a pseudo-terminal: the test types for either, reads
// what each gets, hangs the caller up or signals the program, and sees how it
// ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/scratch_board.h"
#include "support/visit_fixture.h"

namespace mox::testing {

// A host game's folder with Alice and Bob, a node file and a drop file naming
// the caller and the driver (its line 12), beside a copy of the module's files.
struct Board : ScratchBoard {
  explicit Board(const std::string& driver_line = "FOSSIL", const std::string& caller = "Alice");
};

// The two ends of the caller's connection. `program` is handed over as
// descriptor 3 (as a BBS hands one over); `caller` stays with the test, which
// types the caller's keys there and reads what the caller gets.
struct LineEnds {
  int caller = -1;
  int program = -1;
  std::string port = "fd:3";  // MOX_PORT1
  // The test holds a terminal's program end open too, so the caller's end
  // never reads as hung up before the program has opened the terminal by name.
  bool hold_program_end = false;
};

// A socket pair, the program finding its end as descriptor 3.
LineEnds socket_line();
// A pseudo-terminal the program opens by its name.
LineEnds terminal_line();

class CallerSession {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Takes both ends of `line`; `env` is added to MOX_PORT1, the console and
  // a fixed seed.
  explicit CallerSession(const Board& board, LineEnds line = socket_line(), Environment env = {});
  ~CallerSession();
  CallerSession(const CallerSession&) = delete;
  CallerSession& operator=(const CallerSession&) = delete;

  void caller_types(std::string_view keys);
  void sysop_types(std::string_view keys);
  void hang_up();
  void send_signal(int sig);
  // The sysop's terminal window changes size. The program does not have the
  // console as its controlling terminal here, so the signal is sent for it,
  // unless `signal` is false, as for a MOX_CONSOLE terminal on a real board.
  void resize_console(int columns, int rows, bool signal = true);

  // Reads the console and the caller's end until `done` holds; once the
  // program has ended, until both have stayed quiet for a few rounds, so
  // everything it wrote is read. False on time-out.
  bool pump(const std::function<bool()>& done, int limit_ms = 10000);

  bool caller_saw(std::string_view text) const {
    return caller_seen.find(text) != std::string::npos;
  }
  const std::string& port() const { return port_; }

  std::string caller_seen;
  std::string console_seen;
  int exit_code = -1;
  // When the caller's end read as closed by the program.
  std::optional<std::chrono::steady_clock::time_point> line_closed_at;

 private:
  pid_t child_ = -1;
  int caller_ = -1;
  int held_program_end_ = -1;
  int console_ = -1;
  int console_slave_ = -1;
  std::string port_;
};

}  // namespace mox::testing
