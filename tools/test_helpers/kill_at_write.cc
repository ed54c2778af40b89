// mox-kill-at-write: a library the crash tests and the stress preload into
// the program to kill it with SIGKILL, as a crash or a power cut would stop
// it, just before the N-th change it makes to chosen files, so that every
// moment between two writes can be tried in turn.
//   MOX_KILL_AT_WRITE  N (1 for the first change)
//   MOX_KILL_FILES     name starts, separated by commas ("player.dat,mox.pd")
//   MOX_KILL_SIGNAL    STOP to stop the program there (SIGSTOP) instead, as
//                      a machine that stalls would, until it is continued
// A change is a write, a flush (fsync, fdatasync), a truncation, a rename or
// a deletion of a file whose name starts with one of them. A tool of the
// tests only; the program knows nothing of it.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long changes_seen = 0;

bool chosen_name(const char* path) {
  const char* files = std::getenv("MOX_KILL_FILES");
  if (path == nullptr || files == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  while (*files != '\0') {
    const char* comma = std::strchr(files, ',');
    const std::size_t length =
        comma != nullptr ? static_cast<std::size_t>(comma - files) : std::strlen(files);
    if (length > 0 && std::strncmp(name, files, length) == 0) return true;
    if (comma == nullptr) break;
    files = comma + 1;
  }
  return false;
}

bool chosen_descriptor(int fd) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return chosen_name(target);
}

// Counts the change and, at the chosen one, ends the process before it.
void before_change(bool chosen) {
  if (!chosen) return;
  const char* at = std::getenv("MOX_KILL_AT_WRITE");
  if (at == nullptr || ++changes_seen != std::atol(at)) return;
  const char* how = std::getenv("MOX_KILL_SIGNAL");
  ::raise(how != nullptr && std::strcmp(how, "STOP") == 0 ? SIGSTOP : SIGKILL);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t size) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  before_change(fd > 2 && chosen_descriptor(fd));
  return real(fd, bytes, size);
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  before_change(chosen_descriptor(fd));
  return real(fd, bytes, size, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  before_change(chosen_descriptor(fd));
  return real(fd, bytes, size, offset);
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  before_change(chosen_descriptor(fd));
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  before_change(chosen_descriptor(fd));
  return real(fd);
}

int ftruncate(int fd, off_t size) {
  static auto real = next<int (*)(int, off_t)>("ftruncate");
  before_change(chosen_descriptor(fd));
  return real(fd, size);
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  before_change(chosen_name(path));
  return real(path);
}

int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  before_change(chosen_name(from) || chosen_name(to));
  return real(from, to);
}

}  // extern "C"
