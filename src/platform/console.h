// The sysop's console: where the door's screen shows and the sysop's keys
// come from. A terminal is read raw and put back as it was on every way out,
// including the signals that end a run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mox {

// A terminal's size in character cells.
struct TerminalSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TerminalSize&) const = default;
};

// Abstract so tests can play the sysop.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual void write(std::string_view bytes) = 0;
  // A byte typed on the console, without waiting.
  virtual std::optional<uint8_t> read_byte() = 0;
  // The console's input is gone for good (the end of a pipe, a closed terminal).
  virtual bool closed() const = 0;
  // The descriptor an idle wait may block on (-1 for none).
  virtual int readiness_fd() const = 0;
  // The size of the terminal the console shows on; nothing when the console
  // is not a terminal (a file, a pipe), which is drawn on as an 80x25 one.
  virtual std::optional<TerminalSize> terminal_size() const { return std::nullopt; }
};

// No console: output is dropped and no key ever comes.
class NoConsole : public ConsoleDevice {
 public:
  void write(std::string_view) override {}
  std::optional<uint8_t> read_byte() override { return std::nullopt; }
  bool closed() const override { return false; }
  int readiness_fd() const override { return -1; }
};

class TerminalConsole : public ConsoleDevice {
 public:
  // `owned` descriptors are closed with the console.
  TerminalConsole(int in_fd, int out_fd, bool owned = false);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void write(std::string_view bytes) override;
  std::optional<uint8_t> read_byte() override;
  bool closed() const override { return closed_; }
  int readiness_fd() const override { return closed_ ? -1 : in_fd_; }
  std::optional<TerminalSize> terminal_size() const override;

 private:
  int in_fd_;
  int out_fd_;
  bool owned_;
  bool raw_ = false;
  bool closed_ = false;
};

// Whether descriptor `fd` is, or may be, the caller's line `caller_line`
// ("stdio", "fd:K", a device path; "" when there is none or it is not
// known): a socket always may.
bool callers_line_is(const std::string& caller_line, int fd);

// The console for a run whose caller's line is `caller_line` ("" in a local
// visit and in the installer):
// MOX_CONSOLE names a terminal device; otherwise the standard handles, unless
// they are the caller's line, then /dev/tty when that is another device, and
// otherwise no console at all. A MOX_CONSOLE that cannot be opened is said in
// `note`, with what the console is instead.
std::unique_ptr<ConsoleDevice> open_console(const std::string& caller_line,
                                            std::string* note = nullptr);

}  // namespace mox
