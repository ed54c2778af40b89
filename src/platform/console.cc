/*
 * Opens the sysop's console on a terminal, a file or pipe, or nothing, and drives it. A terminal's
 * input is put into raw mode by at most one console at a time. Its earlier mode is saved globally
 * for the destructor and an atexit fallback. Reads never block. open_console picks descriptors by
 * comparing device and inode numbers against the caller's line, so the console is kept apart from
 * that line.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace mox {

namespace {

// Saved for the last-resort restore at exit; the console's destructor puts
// the terminal back on every orderly way out.
struct termios g_saved_mode;
// -1 while no console holds raw mode; a second console finds it set and stays cooked.
int g_raw_fd = -1;

void restore_terminal() {
  if (g_raw_fd >= 0) ::tcsetattr(g_raw_fd, TCSAFLUSH, &g_saved_mode);
}

bool same_device(int fd_a, int fd_b) {
  struct stat a {
  }, b{};
  // Both descriptors must stat; if either fails, they count as different.
  return ::fstat(fd_a, &a) == 0 && ::fstat(fd_b, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

}  // namespace

TerminalConsole::TerminalConsole(int in_fd, int out_fd, bool owned)
    : in_fd_(in_fd), out_fd_(out_fd), owned_(owned) {
  // g_saved_mode is written only when no console is raw, so the restore puts back the mode from
  // before raw mode was first set.
  if (::isatty(in_fd_) && g_raw_fd < 0 && ::tcgetattr(in_fd_, &g_saved_mode) == 0) {
    struct termios raw = g_saved_mode;
    // With line editing, echo and signal keys off, Ctrl-C reaches the door as a byte instead of
    // ending the run. In the input flags, Ctrl-S passes through and Enter arrives as CR.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | ISTRIP | BRKINT));
    // Reads return after one byte with no timer; read_byte polls first, so it never sits waiting.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(in_fd_, TCSAFLUSH, &raw) == 0) {
      raw_ = true;
      g_raw_fd = in_fd_;
      // The static flag keeps a later console from registering the restore a second time.
      static bool registered = false;
      if (!registered) std::atexit(restore_terminal);
      registered = true;
    }
  }
}

TerminalConsole::~TerminalConsole() {
  if (raw_) {
    restore_terminal();
    // Clearing it makes the atexit restore do nothing and lets a later console go raw again.
    g_raw_fd = -1;
  }
  if (owned_) {
    ::close(in_fd_);
    if (out_fd_ != in_fd_) ::close(out_fd_);
  }
}

void TerminalConsole::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that is gone loses its copy; the visit goes on
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<uint8_t> TerminalConsole::read_byte() {
  if (closed_) return std::nullopt;
  struct pollfd p {
    in_fd_, POLLIN, 0
  };
  // A zero timeout: with no byte waiting, or on a poll error, nothing is returned at once.
  if (::poll(&p, 1, 0) <= 0) return std::nullopt;
  uint8_t c = 0;
  const ssize_t n = ::read(in_fd_, &c, 1);
  if (n == 1) return c;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  // End of file, or any read error other than EINTR and EAGAIN, marks the input gone for good.
  closed_ = true;
  return std::nullopt;
}

std::optional<TerminalSize> TerminalConsole::terminal_size() const {
  if (!::isatty(out_fd_)) return std::nullopt;
  struct winsize size {};
  // A terminal that does not know its size (a fresh pseudo-terminal) is
  // taken for the PC screen's own.
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return TerminalSize{};
  return TerminalSize{size.ws_col, size.ws_row};
}

namespace {

bool is_socket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool callers_line_is(const std::string& caller_line, int fd) {
  // A socket is never the sysop's: under inetd or a socket unit it is the
  // caller's connection, also when the drop file naming it cannot be read.
  if (is_socket(fd)) return true;
  // "stdio" covers descriptors 0, 1 and 2.
  if (caller_line == "stdio") return fd <= 2;
  // atoi gives 0 for a number that does not parse, which is then compared with descriptor 0.
  if (caller_line.starts_with("fd:")) return same_device(std::atoi(caller_line.c_str() + 3), fd);
  if (caller_line.empty()) return false;
  const int line = ::open(caller_line.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // A path that cannot be opened counts as not the caller's line.
  if (line < 0) return false;
  const bool same = same_device(line, fd);
  ::close(line);
  return same;
}

std::unique_ptr<ConsoleDevice> open_console(const std::string& caller_line, std::string* note) {
  if (const char* path = std::getenv("MOX_CONSOLE"); path != nullptr && *path != '\0') {
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<TerminalConsole>(fd, fd, true);
    if (note) *note = std::string("MOX_CONSOLE=") + path + ": " + std::strerror(errno);
  }
  // Either handle being the caller's line rules out both of them, since the console reads 0 and
  // writes 1 together.
  const bool line_is_stdio = callers_line_is(caller_line, 0) || callers_line_is(caller_line, 1);
  if (!line_is_stdio) {
    // The note is extended only when it already says something, as after a MOX_CONSOLE that would
    // not open.
    if (note && !note->empty()) *note += "; the console is the standard handles";
    return std::make_unique<TerminalConsole>(0, 1);
  }
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    // /dev/tty, the controlling terminal, is used only when it is a different device from both
    // standard handles.
    if (!same_device(tty, 0) && !same_device(tty, 1)) {
      if (note && !note->empty()) *note += "; the console is /dev/tty";
      return std::make_unique<TerminalConsole>(tty, tty, true);
    }
    ::close(tty);
  }
  if (note && !note->empty()) *note += "; no console";
  return std::make_unique<NoConsole>();
}

}  // namespace mox
