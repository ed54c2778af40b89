#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mox {

namespace {

// Saved for the signal handler, which must put the terminal back before the
// program ends; only async-signal-safe calls are made there.
struct termios g_saved_mode;
int g_raw_fd = -1;

void restore_terminal() {
  if (g_raw_fd >= 0) ::tcsetattr(g_raw_fd, TCSAFLUSH, &g_saved_mode);
}

}  // namespace

Console::Console(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (::isatty(in_fd_) && ::tcgetattr(in_fd_, &g_saved_mode) == 0) {
    struct termios raw = g_saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | ISTRIP | BRKINT));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(in_fd_, TCSAFLUSH, &raw) == 0) {
      raw_ = true;
      g_raw_fd = in_fd_;
      std::atexit(restore_terminal);
    }
  }
}

Console::~Console() {
  if (raw_) {
    restore_terminal();
    g_raw_fd = -1;
  }
}

void Console::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that is gone loses its copy; the visit goes on
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<unsigned char> Console::read_byte(int timeout_ms) {
  if (closed_) return std::nullopt;
  struct pollfd p {
    in_fd_, POLLIN, 0
  };
  const int ready = ::poll(&p, 1, timeout_ms);
  if (ready <= 0) return std::nullopt;
  unsigned char c = 0;
  const ssize_t n = ::read(in_fd_, &c, 1);
  if (n == 1) return c;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  closed_ = true;
  return std::nullopt;
}

bool Console::key_waiting() {
  if (closed_) return false;
  struct pollfd p {
    in_fd_, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace mox
