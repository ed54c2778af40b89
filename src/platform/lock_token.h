// What mox writes into each lock it holds, and what a waiter can learn from
// it. The file holds one line:
//
//   mox HOST PID START RANDOM RENEWAL
//
// HOST the holder's host name, PID its process, START that process's start
// time (in clock ticks since boot, so a process number used again later is
// not taken for the holder), RANDOM a number no other holder has, RENEWAL a
// count the holder raises every second while it holds the lock, as a sign of
// life that a waiter on another machine sees as a changed lock. The holder's
// identity is the line without its RENEWAL. The host game's locks are empty;
// anything else is no token of ours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox {

// A token is one short line; anything longer is not one of ours.
inline constexpr std::size_t kMaxTokenBytes = 128;

// A new holder's identity, unique to this lock taking.
std::string new_lock_identity();

// The line a lock holds for `identity` at its `renewal`-th renewal.
std::string lock_line(const std::string& identity, uint32_t renewal);

// Whether the lock's contents are `identity`'s, at any renewal.
bool held_by(std::string_view contents, const std::string& identity);

// True when the contents name a process of this machine that is running now
// (stopped or not): its lock is never stale, however long it keeps it.
// False for anything else, which is judged by time.
bool holder_lives_here(std::string_view contents);

}  // namespace mox
