#include "platform/lock_keeper.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/lock_token.h"

namespace mox {

namespace {

struct Held {
  std::string identity;
  uint32_t renewals = 0;
  std::chrono::steady_clock::time_point due;
};

// One thread for the process, started with the first lock and kept for the
// process's life; it sleeps until the next renewal is due.
class Keeper {
 public:
  void add(const std::string& path, const std::string& identity) {
    std::lock_guard<std::mutex> guard(mutex_);
    held_[path] = {identity, 0, std::chrono::steady_clock::now() + kInterval};
    if (!started_) start();
    wake_.notify_one();
  }
  void remove(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    held_.erase(path);
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{kLockRenewalMs};

  void start() {
    // The thread takes no signals: they stay the main thread's, whose waits
    // they end.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([this] { run(); }).detach();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    started_ = true;
  }

  void run() {
    std::unique_lock<std::mutex> guard(mutex_);
    for (;;) {
      auto next = std::chrono::steady_clock::now() + kInterval;
      for (const auto& [path, held] : held_)
        next = std::min(next, held.due);
      wake_.wait_until(guard, next);
      const auto now = std::chrono::steady_clock::now();
      for (auto& [path, held] : held_) {
        if (held.due > now) continue;
        held.due = now + kInterval;
        renew(path, held.identity, ++held.renewals);
      }
    }
  }

  // Rewrites the line in place, only while it is still this holder's.
  static void renew(const std::string& path, const std::string& identity, uint32_t renewal) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    char contents[kMaxTokenBytes];
    const ssize_t got = ::pread(fd, contents, sizeof contents, 0);
    if (got > 0 && held_by(std::string_view(contents, static_cast<std::size_t>(got)), identity)) {
      const std::string line = lock_line(identity, renewal);
      (void)!::pwrite(fd, line.data(), line.size(), 0);
    }
    ::close(fd);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Held> held_;
  bool started_ = false;
};

Keeper& keeper() {
  // Never destroyed: the thread may be asleep in it when the process ends.
  static Keeper* const instance = new Keeper;
  return *instance;
}

}  // namespace

void keep_lock_alive(const std::string& lock_path, const std::string& identity) {
  keeper().add(lock_path, identity);
}

void forget_held_lock(const std::string& lock_path) {
  keeper().remove(lock_path);
}

}  // namespace mox
