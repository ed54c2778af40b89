// mox-skip-sleep: a library the walk benchmark preloads into the program to
// return at once from every sleep, so that the walk's processor time can be
// told apart from what the "<MORE>" animation's pauses cost: each wake-up
// after a sleep costs processor time of its own.
// A tool of the benchmarks only; the program knows nothing of it.
#include <ctime>

extern "C" {

int nanosleep(const struct timespec*, struct timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

int clock_nanosleep(clockid_t, int, const struct timespec*, struct timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

}  // extern "C"
