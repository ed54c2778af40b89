// A sysop's console and a caller's line for testing the door: keys are
// queued by the test, everything sent is recorded, and the carrier is a flag.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/serial/serial_driver.h"
#include "platform/console.h"

namespace mox::testing {

class FakeConsole : public ConsoleDevice {
 public:
  void type(const std::string& bytes) { keys.insert(keys.end(), bytes.begin(), bytes.end()); }
  void write(std::string_view bytes) override {
    drawn += bytes;
    ++writes;
  }
  std::optional<uint8_t> read_byte() override {
    if (keys.empty()) return std::nullopt;
    const auto byte = static_cast<uint8_t>(keys.front());
    keys.pop_front();
    return byte;
  }
  bool closed() const override { return gone && keys.empty(); }
  int readiness_fd() const override { return -1; }
  std::optional<TerminalSize> terminal_size() const override { return size; }

  std::deque<char> keys;
  std::optional<TerminalSize> size;  // none: the console is not a terminal
  std::string drawn;
  int writes = 0;
  bool gone = false;
};

class FakeLine : public SerialDriver {
 public:
  void type(const std::string& bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }
  Text identification() const override { return id; }
  bool open_port(int port) override {
    opened_port = port;
    return opens;
  }
  void set_speed(int32_t bps) override { speed = bps; }
  void send_byte(uint8_t byte) override { sent += static_cast<char>(byte); }
  void send_text(std::string_view text) override {
    sent += text;
    texts.emplace_back(text);
  }
  bool byte_waiting() override { return !incoming.empty() && (!ready || ready()); }
  uint8_t receive_byte() override {
    if (incoming.empty()) return 0;
    const auto byte = static_cast<uint8_t>(incoming.front());
    incoming.pop_front();
    return byte;
  }
  bool carrier_present() override {
    ++carrier_looks;
    return carrier;
  }
  void flush_output() override { ++after->flushes; }
  void close_port() override {
    after->closed = true;
    after->sent = sent;
  }

  std::deque<char> incoming;
  // When set, the caller's bytes arrive only while this holds (for ordering
  // them after the sysop's keys).
  std::function<bool()> ready;
  std::string sent;
  std::vector<std::string> texts;  // each send_text
  int carrier_looks = 0;
  bool carrier = true;
  bool opens = true;
  int opened_port = -1;
  int32_t speed = 0;
  Text id;
  // What the door did to the line at its end, readable after the line is gone.
  struct End {
    int flushes = 0;
    bool closed = false;
    std::string sent;  // everything sent before the port was closed
  };
  std::shared_ptr<End> after = std::make_shared<End>();
};

}  // namespace mox::testing
