/*
 * Starts a visit: run_program takes the node, the host directory and the module directory from
 * argv, builds the system clock and random source, and calls play_visit. play_visit checks the
 * module directory and the host's files, then builds the door, the text layer and the Visit and
 * runs it. It never returns; every way out is an exception that run_program turns into an exit
 * status.
 */
#include "core/program.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/ending.h"
#include "core/random.h"
#include "core/run_visit.h"
#include "data/visit.h"
#include "door/drop_file.h"
#include "door/local_door.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace mox {

namespace {

struct Arguments {
  std::string node;
  std::string host_dir;
  std::string module_dir;
};

[[noreturn]] void play_visit(const Arguments& args, Console& console, Clock& clock,
                             Random& random) {
  require_directory(args.module_dir);
  // The node file is read for the status bar's colours; a missing one ends
  // the run before anything is shown.
  (void)read_node_file(args.host_dir, args.node);
  const DropFile drop = read_drop_file(args.host_dir, args.node);
  // A nonzero port means a remote line; only the local console is served, so the run fails before
  // anything is shown.
  if (drop.comm_port != 0) {
    throw RuntimeError(error_code::kFileNotFound,
                       "no line device for port " + std::to_string(drop.comm_port) +
                           " (only local visits, line 9 = 0, are served so far)");
  }
  LocalDoor door(console, clock, drop.time_left);
  TextOps io(door, clock);
  Visit visit(io, random, clock);
  visit.node_text = args.node;
  visit.host_dir = args.host_dir;
  visit.module_dir = args.module_dir;
  run_visit(visit, drop.player_name);
}

}  // namespace

int run_program(int argc, char** argv) {
  Console console(STDIN_FILENO, STDOUT_FILENO);
  if (argc < 2) {
    console.write("The installer is not part of this build yet.\r\n");
    return 1;
  }
  // Missing paths become empty strings; for example, one argument gives node argv[1] and two empty
  // directories.
  const Arguments args{argv[1], argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : ""};
  SystemClock clock;
  SystemRandom random(seed_from_environment_or_clock());
  try {
    play_visit(args, console, clock, random);
  } catch (const VisitEnded&) {
    return 0;
  } catch (const CarrierLost&) {
    console.write("\r\nCarrier Dropped, returning to BBS.\r\n");
    return 0;
  } catch (const RuntimeError& error) {
    console.write("\r\nRuntime error " + std::to_string(error.code()) + "\r\n");
    std::fprintf(stderr, "mox: %s\n", error.what());
    // The exit status is the error's code, the same number shown on the console.
    return error.code();
  }
  return 0;
}

}  // namespace mox
