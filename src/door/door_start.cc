// The door's start-up: the host's files read, the console prepared, the
// caller's line opened and what the door found shown to the sysop.
#include "door/door_layer.h"

namespace mox {

namespace {

constexpr int kOpenFailurePauseMs = 3000;

}  // namespace

Text DoorLayer::start(const std::string& host_dir, const std::string& node,
                      const DriverFactory& drivers) {
  input_.set_function_keys([this](int n) { return console_keys_.press(n); });
  screen_.reset_interpreter();
  settings_ = read_door_settings(host_dir, node);
  const DoorSettings& settings = settings_;
  output_.set_local_mode(settings.local_mode());
  ScreenModel& model = screen_.model();
  model.set_window(1, ConsoleScreen::kWindowBottom);
  output_.reset_console_colours(7, 0);
  model.clear_window();
  time_.start(settings.time_left);
  status_.start(settings);

  const OpenedLine line = open_line(settings, drivers);
  if (!line.opened) {
    screen_.plain_line("");
    if (settings.driver_kind == DriverKind::kFossil) {
      screen_.plain_line("Fossil was not initialized properly! You should change to INTERNAL");
      screen_.plain_line("communications routines.");
    }
    screen_.plain_line(line_note());
    clock_.sleep_ms(kOpenFailurePauseMs);
    visit_over_.set(EndReason::kLineNotOpened);
  }

  // The caller's terminal starts grey on black; with mode 3 it is put in the
  // status bar's colours, before the console takes colour changes.
  output_.assume_caller_colours(7, 0);
  if (settings.mode_code == 3) {
    output_.set_foreground(settings.status_fg);
    output_.set_background(settings.status_bg);
  }
  output_.finish_start_up();
  editor_.enable_stacking();
  show_environment(line);
  // Start-up is over: what it wrote leaves before the game begins.
  output_.send_held();
  return settings.player_name;
}

DoorLayer::OpenedLine DoorLayer::open_line(const DoorSettings& settings,
                                           const DriverFactory& drivers) {
  OpenedLine result;
  line_facts_ = LineFacts{};
  if (settings.local_mode()) return result;
  line_facts_.port = settings.comm_port;
  line_facts_.driver = driver_name(settings.driver_kind);
  std::unique_ptr<SerialDriver> line =
      drivers(settings.driver_kind, settings.driver_line, line_facts_);
  if (settings.driver_kind == DriverKind::kFossil)
    result.fossil_identification = line->identification();
  result.opened = line->open_port(settings.comm_port);
  line_facts_.opened = result.opened;
  line->set_speed(settings.port_speed);
  output_.attach_line(std::move(line));
  return result;
}

// What the door found, for the sysop: no multitasker to share time with on
// this system, the FOSSIL service's own name when there is one, and the line
// the caller is on. The line's note takes the colour before it: a colour
// change of its own would reach the caller's stream too.
void DoorLayer::show_environment(const OpenedLine& line) {
  output_.set_colours(2, 0);
  screen_.plain_line("No Multiplexer Detected");
  if (line.fossil_identification) {
    output_.set_foreground(10);
    screen_.plain_line(line.fossil_identification->view());
  }
  if (line.opened && !settings_.local_mode()) screen_.plain_line(line_note());
  output_.set_colours(7, 0);
}

std::string DoorLayer::line_note() const {
  return "Caller on " + describe_line(line_facts_);
}

}  // namespace mox
