#include "door/door_layer.h"

#include <poll.h>

#include "base/ending.h"
#include "door/drop_file.h"
#include "door/time_limit.h"
#include "platform/signals.h"

namespace mox {

namespace {

// An idle key wait blocks for at most this long before looking again.
constexpr int kIdleWaitMs = 50;
constexpr int kStatusRow = ScreenModel::kRows;
constexpr std::string_view kTitle = "Gravenholt v2.52";

}  // namespace

DoorLayer::DoorLayer(ConsoleDevice& console, Clock& clock) : console_(console), clock_(clock) {
  console_.write(view_.start(console_.terminal_size()));
  screen_.set_window(1, kStatusRow - 1);
}

DoorLayer::~DoorLayer() {
  if (!state_.local_mode && driver_ && state_.port_open) {
    driver_->flush_output();
    driver_->close_port();
    state_.port_open = false;
  }
  screen_.cursor_visible = true;
  present();
  console_.write(view_.finish());
}

void DoorLayer::set_local() {
  state_.local_mode = true;
}

Text DoorLayer::start(const std::string& host_dir, const std::string& node,
                      const DriverFactory& drivers) {
  ansi_.reset();
  state_.ansi_local = false;
  state_.in_chat = false;
  state_.port_open = false;
  state_.comm_port = 0;
  state_.stacked_input = Text();
  started_ = true;
  screen_.set_window(1, kStatusRow - 1);
  screen_.clear_window();
  state_.status_node = 1;
  state_.status_fg = 7;
  state_.status_bg = 1;

  const NodeSettings node_settings = read_node_file(host_dir, node);
  state_.status_fg = node_settings.status_on ? 8 : 0;
  state_.status_bg = node_settings.status_on ? 4 : 0;

  const DropFile drop = read_drop_file(host_dir, node);
  state_.mode_code = drop.mode_code;
  state_.time_left = drop.time_left;
  state_.name_part1 = drop.name_part1;
  state_.name_part2 = drop.name_part2;
  state_.comm_port = drop.comm_port;
  state_.port_speed = drop.port_speed;
  state_.port_speed_override = drop.port_speed_override;
  state_.local_mode = drop.comm_port == 0;

  screen_.set_window(1, kStatusRow - 1);
  screen_.set_foreground(7);
  screen_.set_background(0);
  screen_.clear_window();
  state_.local_fg = 7;
  state_.local_bg = 0;
  state_.start_time = clock_.time_of_day();

  bool opened = true;
  if (!state_.local_mode) {
    state_.driver_kind =
        drop.driver_line == "FOSSIL" ? DriverKind::kFossil : DriverKind::kInternalUart;
    driver_ = drivers(state_.driver_kind, drop.driver_line);
    if (state_.driver_kind == DriverKind::kFossil)
      fossil_identification_ = driver_->identification();
    opened = driver_->open_port(state_.comm_port);
    driver_->set_speed(state_.port_speed_override != 0 ? state_.port_speed_override
                                                       : state_.port_speed);
    state_.port_open = true;
  }
  if (!opened) {
    plain_console_line("");
    if (state_.driver_kind == DriverKind::kFossil) {
      plain_console_line("Fossil was not initialized properly! You should change to INTERNAL");
      plain_console_line("communications routines.");
    }
    clock_.sleep_ms(3000);
    visit_over = true;
  }

  state_.remote = RemoteColours{7, 0};
  if (state_.mode_code == 3) {
    set_foreground(state_.status_fg);
    set_background(state_.status_bg);
  }
  state_.colour_apply = true;
  state_.ansi_local = true;
  state_.time_adjust = 0;
  state_.min_minutes = 1;
  state_.stacking_enabled = true;

  // What the door found, for the sysop: no multitasker to share time with on
  // this system, and the serial service's own name when there is one.
  set_colours(2, 0);
  plain_console_line("No Multiplexer Detected");
  if (!state_.local_mode && state_.driver_kind == DriverKind::kFossil) {
    set_foreground(10);
    plain_console_line(fossil_identification_);
  }
  set_colours(7, 0);
  return drop.player_name;
}

// ---- output ----

void DoorLayer::present() {
  // A resized console is drawn again whole, at its new size.
  if (take_console_resize()) {
    if (const auto size = console_.terminal_size()) view_.resize(*size);
  }
  const std::string frame = view_.frame(screen_);
  if (!frame.empty()) console_.write(frame);
}

void DoorLayer::console_write(std::string_view bytes) {
  // With nobody on the line the game's text is meant for this screen alone and
  // is always interpreted, also in the installer, which has no start-up to
  // turn on the console's copy.
  if (state_.ansi_local || state_.local_mode) {
    ansi_.write(bytes);
  } else {
    screen_.put(std::string(bytes));
  }
  present();
}

void DoorLayer::plain_console_line(std::string_view text) {
  screen_.put(std::string(text) + "\r\n");
  present();
}

void DoorLayer::console_line(std::string_view text) {
  plain_console_line(text);
}

void DoorLayer::send_text(std::string_view bytes) {
  if (ending_signal_caught() || !driver_ || !driver_->carrier_present()) carrier_lost();
  for (char c : bytes)
    driver_->send_byte(static_cast<uint8_t>(c));
}

void DoorLayer::write(std::string_view bytes) {
  if (!state_.local_mode) send_text(bytes);
  console_write(bytes);
}

void DoorLayer::write_line(std::string_view bytes) {
  if (state_.local_mode) {
    // The console alone: the line end is the console's, never cut off.
    console_write(bytes);
    console_write("\r\n");
    return;
  }
  // Joined and cut as one text, so a line of 254 or more loses its line end.
  const Text line = Text(bytes) + "\r\n";
  send_text(line.view());
  console_write(line.view());
}

void DoorLayer::clear_screen() {
  if (!state_.local_mode) send_text("\x1b[2J");
  screen_.clear_window();
  present();
}

// Each colour change touches only its own console colour: the other one may
// have been set since by the game's text and stays as it is.
void DoorLayer::set_foreground(int fg) {
  if (fg < 0 || fg > 31 || fg == state_.remote.fg) return;
  state_.local_fg = fg;
  if (state_.colour_apply) screen_.set_foreground(fg);
  const std::string bytes = foreground_change(state_.remote, fg);
  if (!state_.local_mode) send_text(bytes);
}

void DoorLayer::set_background(int bg) {
  if (bg < 0 || bg > 7 || bg == state_.remote.bg) return;
  state_.local_bg = bg;
  if (state_.colour_apply) screen_.set_background(bg);
  const std::string bytes = background_change(state_.remote, bg);
  if (!state_.local_mode) send_text(bytes);
}

void DoorLayer::set_colours(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 7) return;
  if (fg == state_.remote.fg && bg == state_.remote.bg) return;
  if (fg == state_.remote.fg) return set_background(bg);
  if (bg == state_.remote.bg) return set_foreground(fg);
  state_.local_fg = fg;
  state_.local_bg = bg;
  if (state_.colour_apply) {
    screen_.set_foreground(fg);
    screen_.set_background(bg);
  }
  const std::string bytes = colours_change(state_.remote, fg, bg);
  if (!state_.local_mode) send_text(bytes);
}

// ---- input ----

void DoorLayer::carrier_lost() {
  plain_console_line("");
  plain_console_line("Carrier Dropped, returning to BBS.");
  visit_over = true;
  throw CarrierLost{};
}

void DoorLayer::give_up_time_slice() {
  struct pollfd fds[3];
  nfds_t count = 0;
  if (const int fd = console_.readiness_fd(); fd >= 0) fds[count++] = {fd, POLLIN, 0};
  if (driver_ && !state_.local_mode) {
    if (const int fd = driver_->readiness_fd(); fd >= 0) fds[count++] = {fd, POLLIN, 0};
  }
  // Signals (a resize among them) wake the wait at once.
  if (const int fd = signal_wake_fd(); fd >= 0 && count > 0) fds[count++] = {fd, POLLIN, 0};
  if (count > 0) {
    ::poll(fds, count, kIdleWaitMs);
  } else if (idle_hook) {
    idle_hook();
  } else {
    clock_.sleep_ms(kIdleWaitMs);
  }
}

std::optional<ConsoleKey> DoorLayer::console_key() {
  const int64_t now = clock_.monotonic_ms();
  if (auto key = decoder_.expire(now)) return key;
  while (auto byte = console_.read_byte()) {
    if (auto key = decoder_.feed(*byte, now)) return key;
  }
  // With nobody on the line and the console gone, nobody is left to play.
  if (state_.local_mode && console_.closed() && !decoder_.pending()) carrier_lost();
  return std::nullopt;
}

uint8_t DoorLayer::wait_key() {
  for (;;) {
    if (ending_signal_caught()) carrier_lost();
    uint8_t c = 0;
    state_.key_from_caller = false;
    if (!state_.local_mode) {
      if (!driver_ || !driver_->carrier_present()) carrier_lost();
      if (driver_->byte_waiting()) {
        c = driver_->receive_byte();
        state_.key_from_caller = true;
      }
    }
    if (const auto key = console_key()) {
      // A sysop's key wins over a caller's byte of the same moment.
      state_.key_from_caller = false;
      c = 0;
      if (!key->extended) {
        c = key->code;
      } else if (started_ && key->code >= 59 && key->code <= 68) {
        // The sysop's keys act on a visit; the installer has none.
        c = sysop_key(key->code - 58);
      }
    }
    if (c != 0) return c;
    present();  // a resize while waiting shows at once
    give_up_time_slice();
  }
}

uint8_t DoorLayer::read_key() {
  for (;;) {
    const uint8_t key = wait_key();
    if (key != 1 && key != 14) return key;
  }
}

uint8_t DoorLayer::read_printable_key() {
  const uint8_t k = read_key();
  if (k == 8 || k == 9 || k == 13 || (k >= 32 && k <= 126)) return k;
  return '.';
}

std::string DoorLayer::read_line() {
  auto next_stacked = [this] {
    const std::string stacked = state_.stacked_input.str();
    const auto semicolon = stacked.find(';');
    if (semicolon == std::string::npos) {
      state_.stacked_input = Text();
      return stacked;
    }
    state_.stacked_input = Text(stacked.substr(semicolon + 1));
    return stacked.substr(0, semicolon);
  };
  std::string result = next_stacked();
  if (!result.empty()) {
    write(result);
  } else {
    for (;;) {
      const uint8_t c = read_printable_key();
      if (c == 13) break;
      if (c == 8) {
        if (!result.empty()) {
          result.pop_back();
          write("\b \b");
        }
        continue;
      }
      if (result.size() < Text::kMaxLength) result += static_cast<char>(c);
      write(std::string(1, static_cast<char>(c)));
    }
    if (result.find(';') != std::string::npos && state_.stacking_enabled) {
      state_.stacked_input = Text(result);
      result = next_stacked();
    }
  }
  write_line("");
  return result;
}

bool DoorLayer::local_key_waiting() {
  if (decoder_.pending()) return true;
  const int fd = console_.readiness_fd();
  if (fd < 0) return false;
  struct pollfd p {
    fd, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// ---- time and status ----

int16_t DoorLayer::minutes_left() {
  return mox::minutes_left(state_.time_left, state_.time_adjust,
                           elapsed_time(state_.start_time, clock_.time_of_day()));
}

void DoorLayer::begin_status_row() {
  saved_column_ = screen_.column();
  saved_row_ = screen_.screen_row();
  screen_.cursor_visible = false;
  screen_.set_window(1, kStatusRow);
  saved_fg_ = state_.local_fg;
  saved_bg_ = state_.local_bg;
  screen_.set_foreground(state_.status_fg);
  screen_.set_background(state_.status_bg);
  screen_.move_to(1, kStatusRow);
  screen_.clear_to_end_of_line();
}

void DoorLayer::end_status_row() {
  screen_.set_foreground(saved_fg_);
  screen_.set_background(saved_bg_);
  screen_.set_window(1, kStatusRow - 1);
  screen_.place_cursor(saved_column_, saved_row_);
  screen_.cursor_visible = true;
  present();
}

void DoorLayer::refresh_status() {
  begin_status_row();
  screen_.put((state_.name_part1 + " " + state_.name_part2).str());
  const std::string title = std::string(kTitle) + " - Node " + std::to_string(state_.status_node);
  screen_.move_to(40 - static_cast<int>(title.size() / 2), kStatusRow);
  screen_.put(title);
  if (minutes_left() < state_.min_minutes) {
    screen_.cursor_visible = true;
    write_line("");
    visit_over = true;
  } else {
    const Elapsed used = elapsed_time(state_.start_time, clock_.time_of_day());
    const int minutes =
        state_.time_left - 1 + state_.time_adjust - (used.hours * 60 + used.minutes);
    const int seconds = 60 - used.seconds;
    screen_.move_to(74, kStatusRow);
    screen_.clear_to_end_of_line();
    screen_.move_to(74, kStatusRow);
    screen_.put(std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
                std::to_string(seconds));
  }
  end_status_row();
}

void DoorLayer::show_help_line() {
  begin_status_row();
  screen_.put(" F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3");
  end_status_row();
}

// ---- sysop keys ----

uint8_t DoorLayer::sysop_key(int n) {
  switch (n) {
    case 1:
      state_.help_line_shown = !state_.help_line_shown;
      if (state_.help_line_shown) {
        show_help_line();
      } else {
        refresh_status();
      }
      return 0;
    case 2:
      if (state_.in_chat) return 0;
      state_.in_chat = true;
      chat();
      state_.in_chat = false;
      return 3;
    case 7:
      state_.time_adjust = static_cast<int16_t>(state_.time_adjust + 5);
      return 0;
    case 8:
      state_.time_adjust = static_cast<int16_t>(state_.time_adjust - 5);
      return 0;
    case 10:
      eject();
      visit_over = true;
      return 0;
    default:
      return 0;
  }
}

void DoorLayer::chat() {
  write_line("");
  set_foreground(12);
  write_line("Chat mode enabled. ESC exits.");
  set_foreground(9);
  bool last_from_caller = false;
  int word_start = 0;
  std::string word;
  uint8_t c = 0;
  do {
    c = read_key();
    if (state_.key_from_caller != last_from_caller) {
      set_foreground(state_.key_from_caller ? 14 : 9);
      last_from_caller = state_.key_from_caller;
    }
    write(std::string(1, static_cast<char>(c)));
    if (c == 8) {
      write(" \b");
      if (!word.empty()) word.pop_back();
    } else if (c == 13) {
      write("\n");
      word_start = 0;
      word.clear();
    } else if (c == 32) {
      word_start = screen_.column();
      word.clear();
    } else {
      word += static_cast<char>(c);
    }
    if (screen_.column() >= 76) {
      if (word_start == 0) {
        write_line("");
      } else {
        // The unfinished word moves to the next line.
        while (screen_.column() > word_start)
          write("\b \b");
        write_line("");
        write(word);
      }
    }
  } while (c != 27);
  set_foreground(7);
}

void DoorLayer::eject() {
  write_line("");
  write_line("");
  set_colours(15, 0);
  write("The SYSOP has terminated the game and is returning you to the BBS!");
  give_up_time_slice();
  clock_.sleep_ms(500);
  give_up_time_slice();
}

}  // namespace mox
