#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

namespace mox {

namespace {

volatile std::sig_atomic_t g_caught = 0;

void note_signal(int) {
  g_caught = 1;
}

}  // namespace

void catch_ending_signals() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked wait returns at once
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGPIPE})
    sigaction(sig, &action, nullptr);
}

bool ending_signal_caught() {
  return g_caught != 0;
}

}  // namespace mox
