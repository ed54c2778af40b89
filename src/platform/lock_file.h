// Lock files shared with the host game and with other nodes.
//
// The lock of a data file is an empty file named like it with the last
// character replaced by "X" (player.dat -> player.daX). It is taken with one
// exclusive create, so two nodes can never both believe they hold it. A node
// that dies while holding a lock leaves the file behind: a waiter that has
// seen the same lock file for 55 ticks of the PC timer (about 3 seconds, on a
// monotonic clock) deletes it as stale and takes the lock. If the lock changes
// hands while a node waits (another waiter took it), the wait starts again.
// Deleting a stale lock checks the file is still the one that went stale;
// a new holder can only lose its lock in the instant between that check and
// the delete, and only after someone else's lock was left for 3 seconds.
#pragma once

#include <string>

#include "platform/clock.h"

namespace mox {

// 55 ticks of an 18.2 Hz timer.
inline constexpr int kStaleLockMs = 55 * 10000 / 182;

std::string lock_name_for(const std::string& data_file);

// Waits for and takes the lock of `data_file`; releases it when destroyed.
class FileLock {
 public:
  FileLock(const std::string& data_file, Clock& clock);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  std::string lock_path_;
};

}  // namespace mox
