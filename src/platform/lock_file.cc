#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/ending.h"
#include "platform/files.h"
#include "platform/lock_keeper.h"
#include "platform/lock_token.h"

namespace mox {

// One lock as a fresh open of it shows it: the file (a deleted file's inode
// is often reused at once, so its change time too) and what it holds.
struct LockSeen {
  dev_t device = 0;
  ino_t inode = 0;
  time_t changed_s = 0;
  long changed_ns = 0;
  std::string token;
  bool regular = true;
  bool directory = false;
  // A plain file that could not be opened just now (another user's, or busy
  // on a share): its token is unknown, not empty.
  bool unread = false;
  bool operator==(const LockSeen&) const = default;
};

namespace {

// Waiting polls the lock at this pace; the holders keep their locks for
// milliseconds, so the wait stays short without spinning the processor. A
// lock held longer (by a live holder on this machine, stopped perhaps) is
// looked at less often.
constexpr int kPollMs = 5;
constexpr int kLongPollMs = 50;
constexpr int kLongWaitMs = 1000;

LockSeen seen_from(const struct stat& st) {
  LockSeen seen;
  seen.device = st.st_dev;
  seen.inode = st.st_ino;
  seen.changed_s = st.st_ctim.tv_sec;
  seen.changed_ns = st.st_ctim.tv_nsec;
  seen.regular = S_ISREG(st.st_mode);
  seen.directory = S_ISDIR(st.st_mode);
  return seen;
}

// Nothing when no lock file is there (or it went while it was looked at).
// A fresh open, which a network share answers from the server, looks first.
// Whatever else stands at the name counts too: a link (never followed), a
// file that cannot be read (another user's), a FIFO (opened without waiting
// for a writer, never read) or a folder is seen by its own attributes, so it
// is waited on and judged like any other lock.
std::optional<LockSeen> look_at(const std::string& path) {
  struct stat st {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || ::lstat(path.c_str(), &st) != 0) return std::nullopt;
    LockSeen seen = seen_from(st);
    seen.unread = seen.regular;
    return seen;
  }
  std::optional<LockSeen> seen;
  if (::fstat(fd, &st) == 0) {
    seen = seen_from(st);
    char buffer[kMaxTokenBytes];
    const ssize_t got = S_ISREG(st.st_mode) ? ::read(fd, buffer, sizeof buffer) : 0;
    if (got > 0) seen->token.assign(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return seen;
}

// SMB refuses to delete or rename a file while another client has it open (a
// waiter reading the token) and to create a name whose deletion waits for the
// last handle to close, as "busy" or an input/output error; each passes
// within moments, so the step is tried again for a while.
bool busy_for_now(int error) {
  return error == EBUSY || error == ETXTBSY || error == EIO;
}

// Runs `step` (a rename or a delete, answering 0 or -1 with errno) again
// while it meets a busy file, for up to the stale time.
// Counted as well as timed, as a sleep ends at once after an ending signal.
template <typename Step>
int retried_while_busy(Clock& clock, Step step) {
  const int64_t began = clock.monotonic_ms();
  for (int tries = 1;; ++tries) {
    if (step() == 0) return 0;
    if (!busy_for_now(errno) || clock.monotonic_ms() - began >= kStaleLockMs ||
        tries * kPollMs >= kStaleLockMs)
      return -1;
    clock.sleep_ms(kPollMs);
  }
}

enum class Attempt { kTaken, kHeld, kRefused };

// Takes the lock if nobody holds it. A create refused with "permission
// denied" or "not permitted" while no lock file shows is kRefused, with the
// error left in errno: a share says that of a lock another machine holds,
// and a mount that remembers the name as missing does not show the file.
Attempt try_take(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST || look_at(path)) return Attempt::kHeld;
    if (error == EACCES || error == EPERM || busy_for_now(error)) {
      errno = error;
      return Attempt::kRefused;
    }
    fail_file_operation(error, "create", path);
  }
  // The token is on the server when the lock is: a waiter on another machine
  // that reads it sees the same token for as long as this holder lives.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const int error = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    fail_file_operation(written ? errno : error, "write", path);
  }
  return Attempt::kTaken;
}

// Moves the lock seen as stale aside and deletes it, unless it changed
// hands since. A lock that cannot be moved aside (a sticky or read-only
// folder) or removed (a folder with something in it) is reported as the
// run-time error it is: waiting on would be waiting for good.
void move_aside_and_delete(const std::string& path, const LockSeen& stale,
                           const std::string& identity, Clock& clock) {
  std::string aside = path + ".stale-";
  for (char c : identity)
    aside += (c == ' ' || c == '\n' || c == '/') ? '-' : c;
  if (retried_while_busy(clock, [&] { return ::rename(path.c_str(), aside.c_str()); }) != 0) {
    if (errno == ENOENT) return;  // gone already: nothing to break
    fail_file_operation(errno, "delete", path);
  }
  // The rename gives the file a new change time; the file and its token
  // still tell whether it is the lock that went stale.
  const std::optional<LockSeen> moved = look_at(aside);
  if (moved && moved->device == stale.device && moved->inode == stale.inode &&
      moved->token == stale.token) {
    const bool deleted =
        retried_while_busy(clock, [&] {
          return moved->directory ? ::rmdir(aside.c_str()) : ::unlink(aside.c_str());
        }) == 0;
    if (!deleted) {
      const int error = errno;
      ::rename(aside.c_str(), path.c_str());
      fail_file_operation(error, "delete", path);
    }
    return;
  }
  // Not the lock that went stale: put it back, unless somebody took the
  // free name meanwhile, and then its holder has it. A share without hard
  // links gets it back by a rename, if the name is free.
  if (::link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST && !look_at(path)) {
    ::rename(aside.c_str(), path.c_str());
    return;
  }
  (void)retried_while_busy(clock, [&] { return ::unlink(aside.c_str()); });
}

}  // namespace

std::string lock_name_for(const std::string& data_file) {
  std::string name = data_file;
  if (!name.empty()) name.back() = 'X';
  return name;
}

FileLock::FileLock(const std::string& data_file, Clock& clock)
    : FileLock(lock_name_for(data_file), clock, Role::kLock) {}

FileLock::FileLock(const std::string& lock_path, Clock& clock, Role role)
    : lock_path_(lock_path), identity_(new_lock_identity()), role_(role), clock_(clock) {
  const std::string line = lock_line(identity_, 0);
  std::optional<LockSeen> waited_on;
  int64_t wait_began = 0;
  int64_t refused_since = -1;  // none while no create is refused
  for (;;) {
    const Attempt attempt = try_take(lock_path_, line);
    if (attempt == Attempt::kTaken) break;
    if (attempt == Attempt::kRefused) {
      // Refused for as long as a lock is waited for before it is stale: a
      // real "permission denied" (a folder nobody may write), reported.
      const int error = errno;
      const int64_t now = clock.monotonic_ms();
      if (refused_since < 0) refused_since = now;
      if (now - refused_since >= kStaleLockMs) fail_file_operation(error, "create", lock_path_);
      clock.sleep_ms(kPollMs);
      continue;
    }
    refused_since = -1;
    const std::optional<LockSeen> current = look_at(lock_path_);
    if (!current) {  // released just now
      clock.sleep_ms(kPollMs);
      continue;
    }
    const int64_t now = clock.monotonic_ms();
    const bool changed = !waited_on || !(*current == *waited_on);
    if (changed) {
      waited_on = current;
      wait_began = now;
    }
    // A holder that lives on this machine keeps its lock, however long.
    if (holder_lives_here(current->token)) {
      clock.sleep_ms(now - wait_began >= kLongWaitMs ? kLongPollMs : kPollMs);
      continue;
    }
    if (!changed && now - wait_began >= kStaleLockMs) {
      break_stale(*current, clock);
      waited_on.reset();
      continue;
    }
    clock.sleep_ms(kPollMs);
  }
  if (role_ == Role::kLock) keep_lock_alive(lock_path_, identity_);
}

// Breakers of one lock take turns under a lock of their own (the lock's name
// and ".brk"), and each looks again under it: a lock that went stale is
// broken by one of them alone, and never once another node has taken the
// free name. Without the turns, two waiters that judged the same lock stale
// could each move aside what stood at the name, the second one a lock just
// taken by a live node. A breakers' lock left by a killed breaker is broken
// the plain way, being held for microseconds.
void FileLock::break_stale(const LockSeen& stale, Clock& clock) {
  if (role_ == Role::kBreakers) {
    move_aside_and_delete(lock_path_, stale, identity_, clock);
    return;
  }
  FileLock turn(lock_path_ + ".brk", clock, Role::kBreakers);
  const std::optional<LockSeen> now = look_at(lock_path_);
  if (now && *now == stale) move_aside_and_delete(lock_path_, stale, identity_, clock);
}

FileLock::~FileLock() {
  if (role_ == Role::kLock) forget_held_lock(lock_path_);
  // A lock that is no longer this holder's (broken after this node stalled
  // for seconds) is left to whoever holds it now.
  const std::optional<LockSeen> seen = look_at(lock_path_);
  if (seen && held_by(seen->token, identity_))
    (void)retried_while_busy(clock_, [&] { return ::unlink(lock_path_.c_str()); });
}

void FileLock::check_held() const {
  // A share may refuse the look for a moment while another client reads the
  // lock; only a lock read as somebody else's, or gone, is lost.
  std::optional<LockSeen> seen = look_at(lock_path_);
  for (int tries = 1; seen && seen->unread && tries * kPollMs < kStaleLockMs; ++tries) {
    clock_.sleep_ms(kPollMs);
    seen = look_at(lock_path_);
  }
  if (!seen || !held_by(seen->token, identity_)) {
    std::string now = !seen ? "gone" : seen->unread ? "unreadable" : seen->token;
    if (!now.empty() && now.back() == '\n') now.pop_back();
    throw RuntimeError(error_code::kAccessDenied,
                       "lock " + lock_path_ + " lost (now " + now + "): nothing written");
  }
}

}  // namespace mox
