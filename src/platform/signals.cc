#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

namespace mox {

namespace {

volatile std::sig_atomic_t g_caught = 0;

void note_signal(int sig) {
  if (g_caught == 0) g_caught = sig;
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

const char* ending_signal_name() {
  switch (g_caught) {
    case 0:
      return "";
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "a signal";
  }
}

}  // namespace mox
