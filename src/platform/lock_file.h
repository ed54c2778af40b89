// Lock files shared with the host game and with other nodes, on one machine
// or on several sharing the board's folders over a network file system.
//
// The lock of a data file is a file named like it with the last character
// replaced by "X" (player.dat -> player.daX). It is taken with one exclusive
// create, which the file server decides, so two nodes can never both believe
// they hold it. An exclusive create that fails while the lock file is there
// means "held", whatever the error (some shares answer "permission denied"
// or "not permitted"). Those two, refused while no lock file shows (a mount
// may remember the name as missing), are taken as held for as long as a lock
// is waited for before it is stale, then reported; any other failure with no
// lock file there is a real error at once.
//
// mox writes a token into each lock it takes (platform/lock_token.h: host,
// process and its start time, a random number, a renewal count); the host
// game's locks are empty. A holder raises the count every second while it
// holds the lock. A node that dies while holding a lock leaves the file
// behind: a waiter that has seen the same lock for 55 ticks of the PC timer
// (about 3 seconds, on its own monotonic clock; no other machine's clock is
// trusted) breaks it as stale. "The same" is judged through a fresh open of
// the lock, by its file, its change time and its token, never by cached
// attributes, so a renewing holder is never stale. A lock whose token names a
// process of this machine that still runs (even stopped) is never broken.
// Breakers take turns under a lock of their own and look again under it;
// breaking renames the lock to a name of the breaker's own, checks it is
// still the one that went stale, and only then deletes it. A holder lets go
// of its lock only while it still holds its own token, and checks it before
// each write it makes under it.
#pragma once

#include <string>

#include "platform/clock.h"

namespace mox {

// 55 ticks of an 18.2 Hz timer.
inline constexpr int kStaleLockMs = 55 * 10000 / 182;

std::string lock_name_for(const std::string& data_file);

struct LockSeen;

// Waits for and takes the lock of `data_file`; releases it when destroyed.
// While held, the lock is renewed every second (platform/lock_keeper.h).
class FileLock {
 public:
  FileLock(const std::string& data_file, Clock& clock);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // This holder's identity, which its lock file's line starts with.
  const std::string& token() const { return identity_; }

  // Made before each write under the lock: throws run-time error 5 naming
  // the lock when it is no longer this holder's (broken after this node was
  // stopped or cut off for longer than the stale time, or deleted by hand),
  // as a write now could meet another node's.
  void check_held() const;

 private:
  enum class Role { kLock, kBreakers };
  FileLock(const std::string& lock_path, Clock& clock, Role role);
  void break_stale(const LockSeen& stale, Clock& clock);

  std::string lock_path_;
  std::string identity_;
  Role role_;
  Clock& clock_;  // the waits of letting go
};

}  // namespace mox
