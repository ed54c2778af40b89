// The local terminal: raw keys from one descriptor, bytes out on another.
// A terminal in raw mode is put back as it was on every way out, including
// the signals that end the program.
#pragma once

#include <optional>
#include <string_view>

namespace mox {

class Console {
 public:
  Console(int in_fd, int out_fd);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view bytes);

  // Waits up to `timeout_ms` for input. A key's byte, nothing on time-out, or
  // an end of input (the terminal or pipe is gone), reported by `closed()`.
  std::optional<unsigned char> read_byte(int timeout_ms);
  bool key_waiting();
  bool closed() const { return closed_; }
  bool is_terminal() const { return raw_; }

 private:
  int in_fd_;
  int out_fd_;
  bool raw_ = false;
  bool closed_ = false;
};

}  // namespace mox
