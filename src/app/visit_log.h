// The sysop's record of visits, one line per event in the file MOX_LOG names
// (off when it is unset): the start of a visit with who called and on what
// line, each failed file operation with its path, and the end with how the
// visit ended and the minutes it used. Every line starts with the date, the
// time and the node.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "door/serial/line_facts.h"
#include "platform/clock.h"
#include "platform/log_file.h"

namespace mox {

class VisitLog {
 public:
  // The visit's minutes are counted from now.
  VisitLog(LogFile file, Clock& clock, std::string node);

  // Who called, and on what line (as the console says it at the start).
  void started(const Text& caller, const LineFacts& line);
  void file_operation_failed(std::string_view what);
  // `how` is an orderly end's reason (end_reason_text), "carrier lost",
  // "signal ..." or "run-time error N".
  void ended(std::string_view how);
  // Something the sysop should know that is not the caller's business (a
  // console that could not be opened, a message that would otherwise reach
  // the caller's line).
  void note(std::string_view what);
  bool on() const { return file_.on(); }

  // The visit's start and end as logged, without the date and time ("" for
  // one not logged yet): the console shows them once its screen is gone.
  const std::string& start_line() const { return start_line_; }
  const std::string& end_line() const { return end_line_; }

 private:
  // The line as logged after the date and time.
  std::string write(std::string_view event);

  LogFile file_;
  Clock& clock_;
  std::string node_;
  TimeOfDay start_;
  std::string start_line_;
  std::string end_line_;
};

}  // namespace mox
