// A caller's terminal on the far end of a socket pair, run in a thread of its
// own while the program blocks waiting for it: what the program sends is
// shown on a TerminalModel (a UTF-8 or a PC-set terminal), and the model's
// answers go back, late or in pieces when the test says so, with keys the
// caller types around them.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/line_device.h"
#include "support/terminal_model.h"

namespace mox::testing {

class ScriptedTerminal {
 public:
  struct Script {
    bool pc_set = false;
    bool answers = true;
    int answer_after_ms = 0;
    std::size_t piece = 0;  // the answer in pieces of this many bytes, 20 ms apart; 0: whole
    std::string typed_before_answer = "";
    std::string typed_after_answer = "";
  };

  explicit ScriptedTerminal(Script script) : script_(std::move(script)) {
    terminal.pc_set = script_.pc_set;
    terminal.answers_position = script_.answers;
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    peer_ = pair[0];
    program_ = pair[1];
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedTerminal() {
    stop();
    ::close(peer_);
    ::close(program_);
  }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  // The program's end, as MOX_PORT<n> names it.
  std::string line_name() const { return "fd:" + std::to_string(program_); }
  std::unique_ptr<LineDevice> program_line() {
    std::string error;
    auto line = LineDevice::open(line_name(), &error);
    EXPECT_TRUE(line) << error;
    return line;
  }
  // Waits for what the program sent last to be shown; the terminal and what
  // it received are the test's from then on.
  void stop() {
    if (!thread_.joinable()) return;
    ::usleep(50 * 1000);
    stopping_ = true;
    thread_.join();
  }
  // Sends keys as the caller types them (once stopped, or in the terminal's thread).
  void types(const std::string& keys) {
    EXPECT_EQ(::write(peer_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  TerminalModel terminal{80, 25};
  std::string received;

 private:
  void run() {
    for (;;) {
      struct pollfd p {
        peer_, POLLIN, 0
      };
      if (::poll(&p, 1, 10) <= 0) {
        if (stopping_) return;  // once everything sent has been shown
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(peer_, buffer, sizeof buffer);
      if (n <= 0) return;
      received.append(buffer, static_cast<std::size_t>(n));
      terminal.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (received.find("\x1b[6n") != std::string::npos && !asked_) {
        asked_ = true;
        types(script_.typed_before_answer);
      }
      if (!terminal.replies.empty()) answer(std::exchange(terminal.replies, {}));
    }
  }
  void answer(const std::string& reply) {
    std::this_thread::sleep_for(std::chrono::milliseconds(script_.answer_after_ms));
    const std::size_t piece = script_.piece == 0 ? reply.size() : script_.piece;
    for (std::size_t at = 0; at < reply.size(); at += piece) {
      if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      types(reply.substr(at, piece));
    }
    types(script_.typed_after_answer);
  }

  Script script_;
  int peer_ = -1;
  int program_ = -1;
  bool asked_ = false;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace mox::testing
