#include "platform/line_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace mox {

namespace {

// How long a look that found the line quiet stands for its carrier.
constexpr int kQuietForMs = 1;
// A write the other end does not take is looked at again this often, its
// patience asked each time.
constexpr int kStallLookMs = 1000;
// How often a tty's output queue is looked at while the end of a visit
// waits for it to empty.
constexpr int kDrainLookMs = 20;

// A line on descriptors of this process: the standard handles, an inherited
// one, or a device it opened itself.
class DescriptorLine : public LineDevice {
 public:
  DescriptorLine(int in_fd, int out_fd, bool owned);
  ~DescriptorLine() override;

  void set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) override;
  int read_available(uint8_t* buffer, int size) override;
  bool write_all(const std::string& bytes) override;
  ssize_t write_some(const char* bytes, std::size_t size);
  void drain() override;
  void set_send_patience(SendPatience* patience) override { patience_ = patience; }
  bool carrier() override;
  ModemLines modem_lines() override;
  void set_modem_outputs(bool dtr, bool rts) override;
  bool has_modem_lines() const override { return modem_lines_; }
  int input_fd() const override { return in_fd_; }
  int write_calls() const override { return write_calls_; }

 private:
  int in_fd_;
  int out_fd_;
  bool owned_;
  bool tty_ = false;
  bool modem_lines_ = false;
  bool gone_ = false;
  // A look for input found the line quiet (no bytes, no hang-up) at this
  // moment; a carrier look just after stands on it instead of asking again.
  bool quiet_seen_ = false;
  std::chrono::steady_clock::time_point quiet_at_{};
  bool mode_saved_ = false;
  int write_calls_ = 0;
  SendPatience* patience_ = nullptr;
  // Writes never block, so a caller who stops reading cannot hold a write:
  // a socket is sent to without waiting; any other line is written through
  // a descriptor of its own in non-blocking mode (the one the BBS handed
  // over keeps its mode); -1 when none could be had.
  bool socket_ = false;
  int nonblocking_fd_ = -1;
  struct termios saved_mode_ {};
};

constexpr std::array<std::pair<int32_t, speed_t>, 17> kSpeeds{{
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600},
    {1000000, B1000000},
}};

}  // namespace

unsigned nearest_speed_constant(int32_t bits_per_second, int32_t* chosen) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kSpeeds.size(); ++i) {
    const auto distance = [&](std::size_t k) {
      return std::abs(int64_t{kSpeeds[k].first} - bits_per_second);
    };
    if (distance(i) < distance(best)) best = i;
  }
  if (chosen) *chosen = kSpeeds[best].first;
  return kSpeeds[best].second;
}

DescriptorLine::DescriptorLine(int in_fd, int out_fd, bool owned)
    : in_fd_(in_fd), out_fd_(out_fd), owned_(owned) {
  tty_ = ::isatty(in_fd_);
  int lines = 0;
  modem_lines_ = tty_ && ::ioctl(in_fd_, TIOCMGET, &lines) == 0;
  struct stat status {};
  socket_ = ::fstat(out_fd_, &status) == 0 && S_ISSOCK(status.st_mode);
  if (!socket_) {
    const int flags = ::fcntl(out_fd_, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) {
      nonblocking_fd_ = ::fcntl(out_fd_, F_DUPFD_CLOEXEC, 0);
    } else {
      // A new open of the same tty, pty or pipe, with a mode of its own.
      const std::string path = "/proc/self/fd/" + std::to_string(out_fd_);
      nonblocking_fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
  }
}

std::unique_ptr<LineDevice> LineDevice::open(const std::string& line_name, std::string* error) {
  if (line_name == "stdio") return std::make_unique<DescriptorLine>(0, 1, false);
  if (line_name.starts_with("fd:")) {
    char* end = nullptr;
    const long fd = std::strtol(line_name.c_str() + 3, &end, 10);
    if (end == line_name.c_str() + 3 || *end != '\0' || fd < 0 ||
        ::fcntl(static_cast<int>(fd), F_GETFD) < 0) {
      if (error) *error = line_name + ": not an open descriptor";
      return nullptr;
    }
    return std::make_unique<DescriptorLine>(static_cast<int>(fd), static_cast<int>(fd), false);
  }
  const int fd = ::open(line_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = line_name + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<DescriptorLine>(fd, fd, true);
}

DescriptorLine::~DescriptorLine() {
  if (nonblocking_fd_ >= 0) ::close(nonblocking_fd_);
  if (mode_saved_) ::tcsetattr(in_fd_, TCSADRAIN, &saved_mode_);
  if (owned_) ::close(in_fd_);
}

void DescriptorLine::set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) {
  if (!tty_) return;
  struct termios mode {};
  if (::tcgetattr(in_fd_, &mode) != 0) return;
  if (!mode_saved_) {
    saved_mode_ = mode;
    mode_saved_ = true;
  }
  ::cfmakeraw(&mode);
  mode.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL));
  mode.c_cflag |= CREAD | CLOCAL;
  switch (data_bits) {
    case 5:
      mode.c_cflag |= CS5;
      break;
    case 6:
      mode.c_cflag |= CS6;
      break;
    case 7:
      mode.c_cflag |= CS7;
      break;
    default:
      mode.c_cflag |= CS8;
  }
  switch (parity) {
    case 'O':
      mode.c_cflag |= PARENB | PARODD;
      break;
    case 'E':
      mode.c_cflag |= PARENB;
      break;
    case 'M':
      mode.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 'S':
      mode.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (stop_bits == 2) mode.c_cflag |= CSTOPB;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  const speed_t speed = nearest_speed_constant(bits_per_second);
  ::cfsetispeed(&mode, speed);
  ::cfsetospeed(&mode, speed);
  ::tcsetattr(in_fd_, TCSADRAIN, &mode);
}

int DescriptorLine::read_available(uint8_t* buffer, int size) {
  if (gone_) return -1;
  struct pollfd p {
    in_fd_, POLLIN, 0
  };
  const int ready = ::poll(&p, 1, 0);
  quiet_seen_ = ready == 0;
  if (quiet_seen_) quiet_at_ = std::chrono::steady_clock::now();
  if (ready <= 0) return 0;
  if (!(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return 0;
  const ssize_t n = ::read(in_fd_, buffer, static_cast<std::size_t>(size));
  if (n > 0) return static_cast<int>(n);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  gone_ = true;  // end of input, hang-up (EIO on a pty) or a reset socket
  return -1;
}

ssize_t DescriptorLine::write_some(const char* bytes, std::size_t size) {
  ++write_calls_;
  if (socket_) return ::send(out_fd_, bytes, size, MSG_DONTWAIT);
  return ::write(nonblocking_fd_ >= 0 ? nonblocking_fd_ : out_fd_, bytes, size);
}

bool DescriptorLine::write_all(const std::string& bytes) {
  std::size_t done = 0;
  auto progress_at = std::chrono::steady_clock::now();
  while (!gone_ && done < bytes.size()) {
    const ssize_t n = write_some(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      progress_at = std::chrono::steady_clock::now();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p {
        out_fd_, POLLOUT, 0
      };
      if (::poll(&p, 1, kStallLookMs) < 0 && errno == EINTR) return false;
      const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - progress_at);
      if (patience_ != nullptr && patience_->give_up(stalled.count())) gone_ = true;
    } else if (n < 0 && errno == EINTR) {
      return false;  // a signal ends the session; the caller sees it next
    } else {
      gone_ = true;
    }
  }
  return !gone_;
}

void DescriptorLine::drain() {
  if (!tty_ || gone_) return;
  if (patience_ == nullptr) {
    ::tcdrain(out_fd_);
    return;
  }
  // tcdrain would wait for good on a line held by flow control.
  int queued = 0;
  auto progress_at = std::chrono::steady_clock::now();
  while (::ioctl(out_fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
    ::poll(nullptr, 0, kDrainLookMs);
    int now_queued = 0;
    if (::ioctl(out_fd_, TIOCOUTQ, &now_queued) != 0) return;
    if (now_queued < queued) progress_at = std::chrono::steady_clock::now();
    const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - progress_at);
    if (now_queued > 0 && patience_->give_up(stalled.count())) {
      gone_ = true;
      return;
    }
  }
}

bool DescriptorLine::carrier() {
  if (gone_) return false;
  if (modem_lines_) {
    int lines = 0;
    if (::ioctl(in_fd_, TIOCMGET, &lines) == 0) return (lines & TIOCM_CAR) != 0;
  }
  // Asked together with a look for input (once per text sent): that look,
  // well under a millisecond old, already showed no hang-up.
  const bool quiet = quiet_seen_ && std::chrono::steady_clock::now() - quiet_at_ <
                                        std::chrono::milliseconds(kQuietForMs);
  quiet_seen_ = false;
  if (quiet) return true;
  struct pollfd p {
    in_fd_, 0, 0
  };
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // Bytes may still wait before the hang-up; the line stays up until they are read.
    struct pollfd readable {
      in_fd_, POLLIN, 0
    };
    if (!(::poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN))) gone_ = true;
  }
  return !gone_;
}

LineDevice::ModemLines DescriptorLine::modem_lines() {
  if (modem_lines_ && !gone_) {
    int lines = 0;
    if (::ioctl(in_fd_, TIOCMGET, &lines) == 0) {
      return {(lines & TIOCM_CAR) != 0, (lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0,
              (lines & TIOCM_RNG) != 0};
    }
  }
  const bool up = carrier();
  return {up, true, up, false};
}

void DescriptorLine::set_modem_outputs(bool dtr, bool rts) {
  if (!modem_lines_ || gone_) return;
  int raise = 0, lower = 0;
  (dtr ? raise : lower) |= TIOCM_DTR;
  (rts ? raise : lower) |= TIOCM_RTS;
  if (raise != 0) ::ioctl(in_fd_, TIOCMBIS, &raise);
  if (lower != 0) ::ioctl(in_fd_, TIOCMBIC, &lower);
}

}  // namespace mox
