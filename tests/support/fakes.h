// Test doubles for the services a visit uses: a door that plays scripted keys
// and records every byte, random draws scripted by their bound, and a clock
// that only moves when told.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "door/door.h"
#include "platform/clock.h"

namespace mox::testing {

// Thrown when a test's script runs out: the code asked for more than the test expected.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedDoor : public Door {
 public:
  explicit ScriptedDoor(std::string keys = {}) : keys_(std::move(keys)) {}

  void type(const std::string& more) { keys_ += more; }
  const std::string& output() const { return output_; }
  // The output as it left: one entry for what was written between two waits.
  const std::vector<std::string>& texts() const { return texts_; }
  void clear_output() {
    output_.clear();
    texts_.clear();
    waited_ = true;
  }
  std::size_t keys_left() const { return keys_.size(); }
  // The program waits (a sleep): what follows is a text of its own.
  void waits() { waited_ = true; }

  bool local = true;
  bool console_key_typed = false;
  // Runs at every key wait: another node acting while the caller reads.
  std::function<void()> on_key;
  int16_t minutes = 30;
  std::string console;

  bool local_mode() const override { return local; }
  void write(std::string_view bytes) override { add(bytes); }
  void write_line(std::string_view bytes) override { add(std::string(bytes) + "\r\n"); }
  void clear_screen() override { add("\x1b[2J"); }
  uint8_t read_key() override;
  std::string read_line() override;
  bool console_key_waiting() override { return console_key_typed; }
  void check_time() override {
    if (minutes < 1) {
      write_line("");
      visit_over_.set(EndReason::kTimeUp);
    }
  }
  int16_t minutes_left() override { return minutes; }
  // The door has the visit end at the next prompt (as the sysop's eject does),
  // or no longer.
  void end_visit(EndReason reason) { visit_over_.set(reason); }
  void forget_visit_over() { visit_over_ = VisitOver(); }
  void console_line(std::string_view text) override {
    console += text;
    console += "\n";
  }

 private:
  void add(std::string_view bytes);

  std::string keys_;
  std::string output_;
  std::vector<std::string> texts_;
  bool waited_ = true;  // since the last text began
};

// Draws are scripted as (bound, value) pairs in order; a bound with a default
// answers whenever the next scripted draw is for another bound. Any other
// draw is a test failure, so a changed order or bound of draws shows up.
class ScriptedRandom : public Random {
 public:
  ScriptedRandom& then(uint16_t bound, uint16_t value) {
    script_.emplace_back(bound, value);
    return *this;
  }
  ScriptedRandom& by_default(uint16_t bound, uint16_t value) {
    defaults_[bound] = value;
    return *this;
  }
  uint16_t draw(uint16_t n) override;
  std::size_t left() const { return script_.size(); }
  const std::vector<uint16_t>& bounds_drawn() const { return drawn_; }

 private:
  std::deque<std::pair<uint16_t, uint16_t>> script_;
  std::map<uint16_t, uint16_t> defaults_;
  std::vector<uint16_t> drawn_;
};

class FakeClock : public Clock {
 public:
  TimeOfDay now{12, 0, 0};
  Date date{1995, 8, 5};
  int64_t monotonic = 1'000'000;
  int64_t slept_ms = 0;
  // The door whose held text a sleep sends, as the real door's clock does.
  ScriptedDoor* door = nullptr;
  // Runs after each sleep: a test plays what arrives meanwhile. A door whose
  // line and console cannot be polled (fakes) sleeps in its key wait.
  std::function<void(int ms)> on_sleep;

  TimeOfDay time_of_day() override { return now; }
  Date today() override { return date; }
  int64_t monotonic_ms() override { return monotonic; }
  void sleep_ms(int ms) override {
    if (door != nullptr) door->waits();
    monotonic += ms;
    slept_ms += ms;
    if (on_sleep) on_sleep(ms);
  }
};

// The output with ANSI sequences removed, for checks on what the caller reads.
std::string visible(const std::string& bytes);

// A console's drawing as words: cursor moves read as a blank (the view skips
// cells that did not change), other sequences vanish, and runs of blanks
// read as one.
std::string console_words(const std::string& bytes);

}  // namespace mox::testing
