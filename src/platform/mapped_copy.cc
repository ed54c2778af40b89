#include "platform/mapped_copy.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstring>

namespace mox {

namespace {

// Set only while a copy runs; the program has one thread.
sigjmp_buf* copy_in_progress = nullptr;
struct sigaction before_ours {};

void on_bus_error(int, siginfo_t*, void*) {
  if (copy_in_progress != nullptr) siglongjmp(*copy_in_progress, 1);
  // A bus error of some other cause: the access is tried again as it would
  // have been handled without this handler.
  ::sigaction(SIGBUS, &before_ours, nullptr);
}

void catch_bus_errors() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &before_ours);
    return true;
  }();
  (void)caught;
}

// Apart from the jump's frame, which keeps nothing but the jump itself. The
// first bytes of every head are copied in one pass, a fixed amount each, so
// that the reads of many records are under way at once; the few heads longer
// than that get the rest in a second pass.
[[gnu::noinline]] void copy_heads(const uint8_t* from, std::size_t record_size, std::size_t count,
                                  std::size_t head_bytes, uint8_t* to) {
  constexpr std::size_t kFirstPass = 16;
  const std::size_t first = std::min(kFirstPass, head_bytes);
  for (std::size_t i = 0; i < count; ++i)
    std::memcpy(to + i * head_bytes, from + i * record_size, first);
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t* head = to + i * head_bytes;
    const std::size_t used = 1 + std::min<std::size_t>(head[0], head_bytes - 1);
    if (used > first) std::memcpy(head + first, from + i * record_size + first, used - first);
  }
}

}  // namespace

bool copy_mapped_heads(const uint8_t* from, std::size_t record_size, std::size_t count,
                       std::size_t head_bytes, uint8_t* to) {
  catch_bus_errors();
  sigjmp_buf jump;
  if (sigsetjmp(jump, 1) != 0) {
    copy_in_progress = nullptr;
    return false;
  }
  copy_in_progress = &jump;
  copy_heads(from, record_size, count, head_bytes, to);
  copy_in_progress = nullptr;
  return true;
}

}  // namespace mox
