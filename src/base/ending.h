// The three ways a visit ends early unwind to main as exceptions, so that
// every location can be played in-process by tests and main alone decides
// the exit code and runs the cleanup.
#pragma once

#include <stdexcept>
#include <string>

namespace mox {

// Why an orderly visit ended, decided where it ends and told to the log.
enum class EndReason {
  kLeft,             // by the gate or the courtyard
  kDead,             // dead on arrival, or died in the castle
  kTimeUp,           // the caller's minutes ran out
  kEjected,          // the sysop's F10
  kIdle,             // no key for the board's idle limit (MOX_IDLE)
  kNotInPlayerFile,  // the caller has no character: only the time goes back
  kLineNotOpened,    // the caller's line could not be had at start-up
};

// The visit is over and unwinds to the visit driver, which writes it back
// (or, for a caller without a character, only the time) and ends: exit 0.
struct VisitEnded {
  EndReason reason = EndReason::kLeft;
};

// How the log says it.
constexpr const char* end_reason_text(EndReason reason) {
  switch (reason) {
    case EndReason::kLeft:
      return "left";
    case EndReason::kDead:
      return "dead";
    case EndReason::kTimeUp:
      return "time up";
    case EndReason::kEjected:
      return "ejected";
    case EndReason::kIdle:
      return "idle";
    case EndReason::kNotInPlayerFile:
      return "not in the player file";
    case EndReason::kLineNotOpened:
      return "line not opened";
  }
  return "left";
}

// The caller's line is gone, or a signal from outside ended the run: exit 0,
// nothing saved. `signal` names that signal ("SIGTERM"); it is empty when the
// line itself went (a carrier loss, a hang-up, a broken pipe, or a caller who
// stopped reading and was given up).
struct CarrierLost {
  std::string signal;
  bool caller_stopped_reading = false;
};

// A file operation failed. `code` is the number the sysop sees in
// "Runtime error N" and the exit code; what() says what failed and where.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The error numbers sysops know from the board's DOS days.
namespace error_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kInvalidNumber = 106;
}  // namespace error_code

}  // namespace mox
