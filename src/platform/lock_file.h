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
// mox writes a token into each lock it takes (host, process, a random
// number); the host game's locks are empty. A node that dies while holding a
// lock leaves the file behind: a waiter that has seen the same lock for 55
// ticks of the PC timer (about 3 seconds, on its own monotonic clock; no
// other machine's clock is trusted) breaks it as stale. "The same" is judged
// through a fresh open of the lock, by its file, its change time and its
// token, never by cached attributes. Breaking renames the lock to a name of
// the waiter's own, checks it is still the one that went stale, and only then
// deletes it; a lock taken meanwhile is put back. A holder lets go of its
// lock only while it still holds its own token.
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

  // What this holder wrote into its lock file.
  const std::string& token() const { return token_; }

 private:
  std::string lock_path_;
  std::string token_;
};

}  // namespace mox
