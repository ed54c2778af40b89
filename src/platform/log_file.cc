/*
 * Opens the log anew for each line and writes the line and its line end in one write call. It
 * writes nothing when the opened file is a terminal or the same file as descriptor 0, 1 or 2.
 */
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mox {

namespace {

bool same_file(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool LogFile::append_line(std::string_view line) const {
  if (!on()) return false;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat st {};
  bool allowed = ::fstat(fd, &st) == 0 && !::isatty(fd);
  // The check compares device and inode, so any other name for a standard handle's file is refused
  // too.
  for (int standard = 0; allowed && standard <= 2; ++standard)
    allowed = !same_file(st, standard);
  bool written = false;
  if (allowed) {
    const std::string whole = std::string(line) + "\n";
    ssize_t n = 0;
    do {
      n = ::write(fd, whole.data(), whole.size());
    } while (n < 0 && errno == EINTR);
    // A short write counts as a failure.
    written = n == static_cast<ssize_t>(whole.size());
  }
  ::close(fd);
  return written;
}

}  // namespace mox
