// mox-walk-bench: what a visit costs, measured on the real program with the
// caller on a socket (internal UART driver) and the sysop's console on a
// pseudo-terminal, on scratch boards built for the purpose.
//
//   mox-walk-bench PATH/TO/mox SOURCE_DIR walk [SAVE_DIR]
//     A scripted walk of 200 keys through the market, the shops, the tavern
//     and the bank on the sample board: the processor time of the whole
//     program. With SAVE_DIR, what the caller and the console received and
//     the board's files afterwards are kept there, to compare two builds
//     byte for byte.
//   mox-walk-bench PATH/TO/mox SOURCE_DIR sizes [RUNS]
//     A short visit (in by the gate, out again) on boards of 4, 1,000, 10,000
//     and 100,000 players, every other player also in mox.pd and the caller
//     last in both files: how long player.daX and mox.pX are held, and how
//     much more processor time the visit takes than on the 4-player board.
//     The median of RUNS runs (5 by default).
//
// Lock holds are timed inside the program by a library preloaded into it
// (libmox-lock-timer.so, built beside this tool): from the exclusive create of
// a lock file to its deletion.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "harness/files.h"
#include "harness/launcher.h"
#include "harness/remote_visit.h"
#include "harness/scratch_board.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Figures this benchmark measured on this machine with the program as it was
// before the player file, mox.pd, MOX.PHE and the emulated hardware were made
// cheap.
struct Before {
  const char* walk;
  const char* sizes;
};
constexpr Before kBefore{
    "230-320 ms",
    "daX find/rewrite 10.7/7.9 ms at 10k and 95.2/64.8 ms at 100k; pX 14.0 ms at 10k\n"
    "(every player in mox.pd); extra cpu at 100k 125.7 ms (three in mox.pd) and\n"
    "268.9 ms (every player in mox.pd)"};

// The walk: from the arrival's pause to the gate, the guard and the
// courtyard, then to and fro among the market's places, and out by the
// courtyard. Every key is one a prompt takes.
constexpr std::size_t kWalkKeys = 200;

std::string walk_keys() {
  std::string keys =
      "\r"
      "\r"
      "HAP";  // the two pauses of the arrival; gate, guard, courtyard
  const std::string rounds[] = {
      "WB0\rR",            // weapons shop: the list, buy nothing, leave
      "AB0\rR",            // armour shop
      "ER",                // emporium
      "THSTMR",            // tavern: the barmaid, the barkeep
      "YD10\r\rW10\r\rR",  // bank: a deposit of 10 and a withdrawal of 10
  };
  for (int i = 0; i < 6; ++i) {
    for (const std::string& round : rounds)
      keys += round;
  }
  keys.append(kWalkKeys - 2 - keys.size(), '?');  // the market redrawn up to the count
  keys += "RR";                                   // out of the market and the courtyard
  return keys;
}

// A board with `players` players: fillers first, then the sample board's
// four, so that the caller (Alice) comes last but three. With
// `all_visited`, every player but the caller already has a record in mox.pd,
// otherwise only the sample's other three; hers is added at the end.
void make_board(const fs::path& source, const fs::path& board, int players, bool all_visited) {
  mox::testing::make_board(board, source, {{"Alice", 38400}});
  // The module's files as a sysop has them: installed a while ago.
  const auto installed = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& entry : fs::directory_iterator(board / "module"))
    fs::last_write_time(entry.path(), installed);
  const std::string sample = mox::testing::read_file(source / "sample/host/player.dat");
  std::string player_file;
  std::string visitor_file;
  const std::size_t sample_count = sample.size() / mox::PlayerRecord::kSize;
  const auto sample_record = [&](std::size_t i) {
    return sample.substr(i * mox::PlayerRecord::kSize, mox::PlayerRecord::kSize);
  };
  const auto add_visitor = [&](const mox::Text& name) {
    mox::VisitorRecord visitor;
    visitor.name = name;
    visitor.last_visit = "01/01/2000";
    visitor.unsuspected = 1;
    const auto encoded = visitor.encode();
    visitor_file.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  };
  for (int i = 0; i + static_cast<int>(sample_count) < players; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Filler %06d", i);
    // A copy of the second sample player under another name; the name is
    // not among the fields a record is encoded from, so it is set in the bytes.
    std::string raw = sample_record(1);
    raw[0] = static_cast<char>(std::strlen(name));
    std::memcpy(raw.data() + 1, name, std::strlen(name));
    player_file += raw;
    if (all_visited) add_visitor(mox::Text(name));
  }
  for (std::size_t i = 0; i < sample_count; ++i) {
    const std::string bytes = sample_record(i);
    player_file += bytes;
    const mox::Text name =
        mox::PlayerRecord::decode(std::vector<uint8_t>(bytes.begin(), bytes.end())).name;
    if (name.str() != "Alice") add_visitor(name);
  }
  mox::testing::write_file(board / "host/player.dat", player_file);
  mox::testing::write_file(board / "module/mox.pd", visitor_file);
}

struct Run {
  double cpu_ms = 0;
  int exit_code = -1;
  std::string caller;
  std::string console;
  std::vector<double> player_holds_ms;
  std::vector<double> visitor_holds_ms;
};

double cpu_ms_of(const struct rusage& usage) {
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

enum class Sleeps { kSlept, kSkipped };

// Runs one visit on `board`: waits for the first pause, types `keys` at once
// and reads both sides until the program has ended. With Sleeps::kSkipped
// the program's sleeps return at once.
Run run_visit(const std::string& mox, const fs::path& board, const std::string& keys,
              Sleeps sleeps = Sleeps::kSlept) {
  Run run;
  const fs::path lock_times = board / "lock-times.txt";
  const fs::path tools = fs::read_symlink("/proc/self/exe").parent_path();
  std::string preload = (tools / "libmox-lock-timer.so").string();
  if (sleeps == Sleeps::kSkipped) preload += ":" + (tools / "libmox-skip-sleep.so").string();
  mox::testing::VisitEnds ends;
  if (!mox::testing::open_visit_ends(ends)) {
    std::perror("mox-walk-bench");
    std::exit(1);
  }
  mox::testing::ChildSetup setup =
      mox::testing::remote_visit(mox, mox::testing::host_dir_of(board),
                                 mox::testing::module_dir_of(board), ends.line, ends.console_name);
  setup.env.insert(setup.env.end(),
                   {{"MOX_SEED", "7"}, {"LD_PRELOAD", preload}, {"MOX_LOCK_TIMES", lock_times}});
  const pid_t child = mox::testing::launch(setup);
  ::close(ends.line);
  const int caller = ends.caller;
  const int console = ends.console;
  bool typed = false;
  bool ended = false;
  struct rusage usage {};
  const auto give_up = Clock::now() + std::chrono::seconds(600);
  int quiet_rounds = 0;
  while (Clock::now() < give_up) {
    struct pollfd fds[2] = {{caller, POLLIN, 0}, {console, POLLIN, 0}};
    ::poll(fds, 2, 20);
    char buffer[65536];
    bool quiet = true;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(caller, buffer, sizeof buffer);
      if (n > 0) run.caller.append(buffer, static_cast<std::size_t>(n));
      if (n > 0) quiet = false;
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(console, buffer, sizeof buffer);
      if (n > 0) run.console.append(buffer, static_cast<std::size_t>(n));
      if (n > 0) quiet = false;
    }
    if (!typed && run.caller.find("m>") != std::string::npos) {
      typed = true;
      if (::write(caller, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
    }
    if (!ended) {
      run.exit_code = mox::testing::poll_exit(child, &usage);
      ended = run.exit_code >= 0;
      if (ended) run.cpu_ms = cpu_ms_of(usage);
    }
    quiet_rounds = ended && quiet ? quiet_rounds + 1 : 0;
    if (quiet_rounds >= 3) break;
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(caller);
  ::close(console);
  ::close(ends.console_slave);
  std::ifstream times(lock_times);
  std::string name;
  long long us = 0;
  while (times >> name >> us) {
    auto& holds = name == "player.daX" ? run.player_holds_ms : run.visitor_holds_ms;
    holds.push_back(static_cast<double>(us) / 1000);
  }
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A fresh copy of the board, written through to the disk first as a running
// board's files are, so that the program's own flushes write only what it
// changed rather than the whole copy.
void copy_board(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(to)) {
    if (!entry.is_regular_file()) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fsync(fd);
    ::close(fd);
  }
}

// What the "<MORE>" animation's steps cost on this machine by themselves:
// the processor time of `steps` rounds of a 33 ms sleep, then one write to a
// socket and one to a pseudo-terminal whose readers wait in poll, as the
// program's caller and console do, then one look at the socket.
double bare_animation_ms(int steps) {
  // The reader takes the caller's and the console's ends, the loop writes as the program does.
  mox::testing::VisitEnds ends;
  if (!mox::testing::open_visit_ends(ends)) {
    std::perror("mox-walk-bench");
    std::exit(1);
  }
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(ends.line);
    ::close(ends.console_slave);
    char buffer[4096];
    struct pollfd fds[2] = {{ends.caller, POLLIN, 0}, {ends.console, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, 20) < 0) ::_exit(0);
      if ((fds[0].revents & (POLLIN | POLLHUP)) && ::read(ends.caller, buffer, sizeof buffer) <= 0)
        ::_exit(0);
      if (fds[1].revents & POLLIN) (void)!::read(ends.console, buffer, sizeof buffer);
    }
  }
  struct rusage before {
  }, after{};
  ::getrusage(RUSAGE_SELF, &before);
  for (int i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
    (void)!::write(ends.line, "\x1b[0;32m<", 8);
    (void)!::write(ends.console_slave, "<", 1);
    struct pollfd look {
      ends.line, POLLIN, 0
    };
    ::poll(&look, 1, 0);
  }
  ::getrusage(RUSAGE_SELF, &after);
  ::close(ends.line);
  ::waitpid(reader, nullptr, 0);
  ::close(ends.caller);
  ::close(ends.console);
  ::close(ends.console_slave);
  return cpu_ms_of(after) - cpu_ms_of(before);
}

// Keeps a walk's streams and the board's files after it, for comparing builds.
void save_walk(const fs::path& board, const Run& run, const fs::path& save) {
  fs::create_directories(save);
  mox::testing::write_file(save / "caller.bin", run.caller);
  mox::testing::write_file(save / "console.bin", run.console);
  for (const char* file : {"host/player.dat", "host/lognow.txt", "host/info.1", "module/mox.pd"})
    fs::copy_file(board / file, save / fs::path(file).filename(),
                  fs::copy_options::overwrite_existing);
}

// The walk's processor time, the median of `runs` walks each with the
// program's sleeps and without; the first walk's streams and files are kept.
int walk(const std::string& mox, const fs::path& source, const char* save_dir, int runs) {
  const mox::testing::TempDir scratch_dir("mox-walk-bench");
  const fs::path scratch = scratch_dir.path();
  const fs::path model = scratch / "model";
  const fs::path board = scratch / "board";
  make_board(source, model, 4, true);
  const std::string keys = walk_keys();
  Run run;
  std::vector<double> slept, skipped;
  for (int i = 0; i < runs; ++i) {
    for (const Sleeps sleeps : {Sleeps::kSlept, Sleeps::kSkipped}) {
      copy_board(model, board);
      Run one = run_visit(mox, board, keys, sleeps);
      if (one.exit_code != 0) {
        std::fprintf(stderr, "mox-walk-bench: the walk ended with exit code %d\n", one.exit_code);
        return 1;
      }
      (sleeps == Sleeps::kSlept ? slept : skipped).push_back(one.cpu_ms);
      if (i == 0 && sleeps == Sleeps::kSlept) {
        run = std::move(one);
        if (save_dir != nullptr) save_walk(board, run, save_dir);
      }
    }
  }
  const double cpu = median(slept);
  std::printf(
      "Walk of %zu keys (market, shops, tavern, bank), median of %d: %.1f ms of processor\n"
      "time, %.2f ms a key (goal <= 20 ms; before: %s); %.1f ms with the program's\n"
      "sleeps returning at once (the 216 pauses of 33 ms that draw and wipe \"<MORE>\")\n",
      keys.size(), runs, cpu, cpu / static_cast<double>(keys.size()), kBefore.walk,
      median(skipped));
  std::printf(
      "  216 bare steps of that animation (a 33 ms sleep, a write to a socket and one to a\n"
      "  pseudo-terminal with readers waiting, a look at the socket) cost %.1f ms here\n",
      bare_animation_ms(216));
  std::printf("  the caller received %zu bytes, the console %zu bytes\n", run.caller.size(),
              run.console.size());
  if (save_dir != nullptr) std::printf("  kept in %s\n", save_dir);
  return 0;
}

struct SizeFigures {
  double cpu_ms, find_ms, rewrite_ms, visitor_ms;
};

// Medians of `runs` short visits on a board of `players`.
std::optional<SizeFigures> measure_size(const std::string& mox, const fs::path& source,
                                        const fs::path& scratch, int players, bool all_visited,
                                        int runs) {
  // In by the arrival's two pauses, out again by the gate.
  const std::string keys = "\r\rR";
  const fs::path model = scratch / "model";
  fs::remove_all(model);
  make_board(source, model, players, all_visited);
  std::vector<double> cpu, find, rewrite, visitor;
  for (int i = 0; i < runs; ++i) {
    const fs::path board = scratch / "board";
    copy_board(model, board);
    const Run run = run_visit(mox, board, keys);
    if (run.exit_code != 0 || run.player_holds_ms.size() != 2) {
      std::fprintf(stderr, "mox-walk-bench: the visit at %d players went wrong (exit %d)\n",
                   players, run.exit_code);
      return std::nullopt;
    }
    cpu.push_back(run.cpu_ms);
    find.push_back(run.player_holds_ms[0]);
    rewrite.push_back(run.player_holds_ms[1]);
    visitor.push_back(*std::max_element(run.visitor_holds_ms.begin(), run.visitor_holds_ms.end()));
  }
  return SizeFigures{median(cpu), median(find), median(rewrite), median(visitor)};
}

int sizes(const std::string& mox, const fs::path& source, int runs) {
  const mox::testing::TempDir scratch_dir("mox-walk-bench");
  const fs::path scratch = scratch_dir.path();
  std::printf(
      "A short visit (in by the gate and out again), median of %d runs, the caller\n"
      "last in player.dat and in mox.pd. pX is the longer of its two holds.\n",
      runs);
  for (const bool all_visited : {false, true}) {
    std::printf("\nmox.pd holding %s:\n", all_visited ? "every player (all have visited the castle)"
                                                      : "the sample board's three others only");
    std::printf("%9s %9s %14s %12s %12s %9s\n", "players", "cpu ms", "extra cpu ms", "daX find ms",
                "daX rewr ms", "pX ms");
    double base_cpu = 0;
    for (const int players : {4, 1000, 10000, 100000}) {
      const auto figures = measure_size(mox, source, scratch, players, all_visited, runs);
      if (!figures) return 1;
      if (players == 4) base_cpu = figures->cpu_ms;
      std::printf("%9d %9.1f %14.1f %12.2f %12.2f %9.2f\n", players, figures->cpu_ms,
                  figures->cpu_ms - base_cpu, figures->find_ms, figures->rewrite_ms,
                  figures->visitor_ms);
    }
  }
  std::printf(
      "\nGoals: player.daX held <= 2 ms at 10k and <= 15 ms at 100k, for the find and for\n"
      "the rewrite; mox.pX held <= 2 ms at 10k; extra processor time at 100k <= 20 ms.\n"
      "Before (this machine, median of 5 runs): %s.\n",
      kBefore.sizes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PATH/TO/mox SOURCE_DIR walk [SAVE_DIR] | sizes [RUNS]\n",
                 argv[0]);
    return 2;
  }
  const std::string mox = argv[1];
  const fs::path source = argv[2];
  const std::string what = argv[3];
  if (what == "walk") return walk(mox, source, argc > 4 ? argv[4] : nullptr, 5);
  if (what == "sizes") return sizes(mox, source, argc > 4 ? std::atoi(argv[4]) : 5);
  std::fprintf(stderr, "mox-walk-bench: unknown measurement %s\n", what.c_str());
  return 2;
}
