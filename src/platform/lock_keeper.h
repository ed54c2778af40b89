// Keeps the locks this process holds alive in the eyes of waiters on other
// machines: a thread of its own rewrites each held lock's line with a raised
// renewal count every second, so a lock held through something slow (a
// flush to a share's disk, a long scan) keeps changing and is never judged
// stale; only a holder that is gone (or stopped) falls silent. A lock is
// renewed only while it still holds its holder's identity: one broken and
// taken by another node meanwhile is never written to.
#pragma once

#include <string>

namespace mox {

inline constexpr int kLockRenewalMs = 1000;

// Renews the lock at `lock_path` for `identity` until forget_held_lock.
void keep_lock_alive(const std::string& lock_path, const std::string& identity);
void forget_held_lock(const std::string& lock_path);

}  // namespace mox
