#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace mox {

namespace {

volatile std::sig_atomic_t g_caught = 0;
volatile std::sig_atomic_t g_resized = 0;
// A handler wrote to the pipe since it was last drained.
volatile std::sig_atomic_t g_woken = 0;
// The self-pipe: the handlers write a byte, waits poll the reading end.
int g_wake[2] = {-1, -1};

void wake() {
  const int saved = errno;
  const char byte = 0;
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], &byte, 1);  // a full pipe already wakes
  g_woken = 1;  // after the byte, so a drain that misses it is followed by another
  errno = saved;
}

void note_signal(int sig) {
  if (g_caught == 0) g_caught = sig;
  wake();
}

void note_resize(int) {
  g_resized = 1;
  wake();
}

void open_wake_pipe() {
  if (g_wake[0] >= 0) return;
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
}

}  // namespace

void catch_ending_signals() {
  open_wake_pipe();
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked wait returns at once
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGPIPE})
    sigaction(sig, &action, nullptr);
  catch_resize_signal();
}

void catch_resize_signal() {
  open_wake_pipe();
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a resize interrupts nothing; the wake pipe tells the wait
  sigaction(SIGWINCH, &action, nullptr);
}

bool ending_signal_caught() {
  return g_caught != 0;
}

const char* outside_ending_signal() {
  switch (g_caught) {
    case 0:
    case SIGPIPE:
      return "";
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

int signal_wake_fd() {
  return g_wake[0];
}

bool take_console_resize() {
  // The pipe is read only when a handler wrote to it: this is asked for
  // every update of the console.
  if (g_woken != 0 && g_wake[0] >= 0) {
    g_woken = 0;
    char drain[64];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
  }
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

}  // namespace mox
