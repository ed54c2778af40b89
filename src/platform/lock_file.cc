#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace mox {

namespace {

// Waiting polls the lock at this pace; the holders keep their locks for
// milliseconds, so the wait stays short without spinning the processor.
constexpr int kPollMs = 5;

// A lock file is told apart from the next one of the same name by its inode
// and its creation time (a deleted file's inode is often reused at once).
struct LockIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  time_t changed_s = 0;
  long changed_ns = 0;
  bool operator==(const LockIdentity&) const = default;
};

bool identify(const std::string& path, LockIdentity& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  return true;
}

}  // namespace

std::string lock_name_for(const std::string& data_file) {
  std::string name = data_file;
  if (!name.empty()) name.back() = 'X';
  return name;
}

FileLock::FileLock(const std::string& data_file, Clock& clock)
    : lock_path_(lock_name_for(data_file)) {
  LockIdentity waited_on;
  bool waiting = false;
  int64_t wait_began = 0;
  for (;;) {
    const int fd = ::open(lock_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    if (errno != EEXIST) fail_file_operation(errno, "create", lock_path_);

    LockIdentity current;
    if (!identify(lock_path_, current)) continue;  // released just now
    if (!waiting || !(current == waited_on)) {
      waiting = true;
      waited_on = current;
      wait_began = clock.monotonic_ms();
    } else if (clock.monotonic_ms() - wait_began >= kStaleLockMs) {
      LockIdentity again;
      if (identify(lock_path_, again) && again == waited_on) delete_file(lock_path_);
      waiting = false;
      continue;
    }
    clock.sleep_ms(kPollMs);
  }
}

FileLock::~FileLock() {
  ::unlink(lock_path_.c_str());
}

}  // namespace mox
