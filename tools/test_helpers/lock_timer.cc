// mox-lock-timer: a library the lock benchmark preloads into the program to
// time how long it holds its lock files. It notes when a lock file (a name
// ending in "X") is created exclusively and, when that file is deleted,
// appends "NAME MICROSECONDS" to the file named by MOX_LOCK_TIMES.
// A tool of the benchmarks only; the program knows nothing of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct Held {
  char path[512];
  long long since_ns;
};
Held held[8];

long long now_ns() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

bool is_lock(const char* path) {
  const std::size_t n = std::strlen(path);
  return n > 0 && n < sizeof held[0].path && path[n - 1] == 'X';
}

void taken(const char* path) {
  for (Held& h : held) {
    if (h.path[0] == '\0') {
      std::strcpy(h.path, path);
      h.since_ns = now_ns();
      return;
    }
  }
}

void released(const char* path) {
  const long long at = now_ns();
  for (Held& h : held) {
    if (h.path[0] != '\0' && std::strcmp(h.path, path) == 0) {
      h.path[0] = '\0';
      if (const char* log = std::getenv("MOX_LOCK_TIMES")) {
        if (FILE* out = std::fopen(log, "a")) {
          const char* name = std::strrchr(path, '/');
          std::fprintf(out, "%s %lld\n", name ? name + 1 : path, (at - h.since_ns) / 1000);
          std::fclose(out);
        }
      }
      return;
    }
  }
}

template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

int opened(const char* path, int flags, int fd) {
  if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL) && is_lock(path)) taken(path);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  return opened(path, flags, real(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  return opened(path, flags, real(path, flags, mode));
}

int unlink(const char* path) {
  static const auto real = next<int (*)(const char*)>("unlink");
  const int result = real(path);
  if (result == 0 && is_lock(path)) released(path);
  return result;
}
}
