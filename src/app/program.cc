#include "app/program.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/installer.h"
#include "app/run_visit.h"
#include "app/usage.h"
#include "app/visit_log.h"
#include "base/ending.h"
#include "base/random.h"
#include "base/version.h"
#include "door/door_layer.h"
#include "door/drop_file.h"
#include "door/serial/fossil_driver.h"
#include "door/serial/fossil_service.h"
#include "door/serial/internal_uart_driver.h"
#include "door/serial/line_choice.h"
#include "door/wait_limits.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/log_file.h"
#include "platform/signals.h"
#include "screens/visit.h"

namespace mox {

namespace {

struct Arguments {
  std::string node;
  std::string host_dir;
  std::string module_dir;
};

const char* lookup_environment(const char* name) {
  return std::getenv(name);
}

// The caller's line as the drop file names it, "" for a local visit. The
// console is chosen by it; a drop file that cannot be read is reported by
// the door's start-up.
std::string callers_line(const Arguments& args) {
  try {
    const DropFile drop = read_drop_file(args.host_dir, args.node);
    if (drop.comm_port == 0) return "";
    return choose_line(drop.comm_port, drop.driver_line, lookup_environment).device;
  } catch (const RuntimeError&) {
    return "";
  }
}

std::unique_ptr<SerialDriver> make_driver(DriverKind kind, const Text& driver_line, Clock& clock,
                                          LineFacts& facts, SendPatience& patience) {
  LineOpener lines = line_opener(driver_line, lookup_environment, clock, &facts, &patience);
  if (kind == DriverKind::kFossil)
    return std::make_unique<FossilDriver>(std::make_unique<LineFossilService>(std::move(lines)));
  return std::make_unique<InternalUartDriver>(std::move(lines));
}

[[noreturn]] void play_visit(const Arguments& args, ConsoleDevice& console, Clock& clock,
                             Random& random, VisitLog& log) {
  require_directory(args.module_dir);
  DoorLayer door(console, clock);
  const Text caller =
      door.start(args.host_dir, args.node,
                 [&clock, &door](DriverKind kind, const Text& driver_line, LineFacts& facts) {
                   return make_driver(kind, driver_line, clock, facts, door.send_patience());
                 });
  log.started(caller, door.line_facts());
  const char* idle = lookup_environment("MOX_IDLE");
  if (const std::optional<int> minutes = parse_idle_minutes(idle)) {
    door.set_idle_limit(*minutes);
  } else {
    door.console_line("MOX_IDLE=" + std::string(idle) +
                      " is not a number of minutes: no idle limit.");
  }
  // The game waits by the door's clock: a sleep sends what the door holds.
  TextOps io(door, door.clock());
  Visit visit(io, random, door.clock());
  visit.node_text = args.node;
  visit.host_dir = args.host_dir;
  visit.module_dir = args.module_dir;
  run_visit(visit, caller);
}

LogFile log_file_from_environment() {
  const char* path = lookup_environment("MOX_LOG");
  return LogFile(path != nullptr ? path : "");
}

void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Where the program's own messages go: standard error, unless that is (or
// may be) the caller's line; then only the visit log, which the caller of
// `say` has written them to, or the system log when there is none. A
// stranger on the line never reads the board's paths.
class Diagnostics {
 public:
  Diagnostics(const std::string& caller_line, VisitLog* log)
      : to_stderr_(!callers_line_is(caller_line, 2)), log_(log) {}

  void say(std::string_view text) {
    if (to_stderr_) {
      std::fprintf(stderr, "mox: %.*s\n", static_cast<int>(text.size()), text.data());
    } else if (log_ == nullptr || !log_->on()) {
      ::openlog("mox", LOG_PID, LOG_USER);
      ::syslog(LOG_ERR, "%.*s", static_cast<int>(text.size()), text.data());
      ::closelog();
    }
  }

 private:
  bool to_stderr_;
  VisitLog* log_;
};

int report(ConsoleDevice& console, Diagnostics& diagnostics, const RuntimeError& error) {
  console.write("\r\nRuntime error " + std::to_string(error.code()) + "\r\n");
  diagnostics.say(error.what());
  return error.code();
}

// The console's screen is gone with the door (a terminal's alternate screen
// closed): the visit's start and end stay on the terminal below it.
void keep_the_visits_words(ConsoleDevice& console, const VisitLog& log) {
  for (const std::string* line : {&log.start_line(), &log.end_line()}) {
    if (!line->empty()) console.write("mox: " + *line + "\r\n");
  }
}

}  // namespace

int run_program(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    print(help_text());
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    print(version_line() + "\n");
    return 0;
  }
  catch_ending_signals();
  SystemClock clock;
  SystemRandom random(seed_from_environment_or_clock());
  if (argc < 2) {
    // The installer has no caller's line: the console is MOX_CONSOLE or the
    // standard handles, as for a local visit.
    std::string console_note;
    const std::unique_ptr<ConsoleDevice> console = open_console("", &console_note);
    Diagnostics diagnostics("", nullptr);
    if (!console_note.empty()) diagnostics.say(console_note);
    try {
      run_installer(*console, clock);
    } catch (const RuntimeError& error) {
      return report(*console, diagnostics, error);
    } catch (const CarrierLost&) {
    }
    return 0;
  }
  const Arguments args{argv[1], argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : ""};
  VisitLog log(log_file_from_environment(), clock, args.node);
  const std::string caller_line = callers_line(args);
  std::string console_note;
  const std::unique_ptr<ConsoleDevice> console = open_console(caller_line, &console_note);
  Diagnostics diagnostics(caller_line, &log);
  if (!console_note.empty()) {
    if (log.on()) log.note(console_note);
    diagnostics.say(console_note);
  }
  // Too few arguments still end as they always have (the host may rely on the
  // run-time error), but the console says first how mox is started.
  if (argc < 4) console->write(usage("\r\n"));
  try {
    play_visit(args, *console, clock, random, log);
  } catch (const VisitEnded& ended) {
    log.ended(end_reason_text(ended.reason));
  } catch (const CarrierLost& ending) {
    if (!ending.signal.empty()) {
      log.ended("signal " + ending.signal);
    } else {
      log.ended(ending.caller_stopped_reading ? "carrier lost (caller stopped reading)"
                                              : "carrier lost");
    }
  } catch (const RuntimeError& error) {
    log.file_operation_failed(error.what());
    log.ended("run-time error " + std::to_string(error.code()));
    keep_the_visits_words(*console, log);
    return report(*console, diagnostics, error);
  }
  keep_the_visits_words(*console, log);
  return 0;
}

}  // namespace mox
