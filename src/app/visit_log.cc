/*
 * Formats each visit event as one line led by the node, and appends it behind a date and time
 * stamp to the log file when that is on. write returns the line either way, so the start and end
 * lines are kept for the console even with no file. Text from outside passes through printable
 * first.
 */
#include "app/visit_log.h"

#include <cstdio>
#include <utility>

#include "base/pc_charset.h"
#include "door/time_limit.h"

namespace mox {

namespace {

// Names come from the host's files: a control character would break the line.
std::string printable(std::string_view pc_text) {
  std::string out = pc_to_utf8(pc_text);
  for (char& c : out) {
    // Runs after the UTF-8 conversion, whose multi-byte characters use only bytes of 128 and up,
    // so only control bytes and DEL become '?'.
    if (static_cast<uint8_t>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

}  // namespace

VisitLog::VisitLog(LogFile file, Clock& clock, std::string node)
    : file_(std::move(file)), clock_(clock), node_(printable(node)), start_(clock.time_of_day()) {}

void VisitLog::started(const Text& caller, const LineFacts& line) {
  start_line_ =
      write("start: caller " + printable(caller.view()) + ", " + printable(describe_line(line)));
}

void VisitLog::file_operation_failed(std::string_view what) {
  write("failed: " + printable(what));
}

void VisitLog::ended(std::string_view how) {
  const Elapsed used = elapsed_time(start_, clock_.time_of_day());
  // Whole minutes only: 1 hour 5 minutes gives 65.
  const int minutes = used.hours * 60 + used.minutes;
  end_line_ = write("end: " + std::string(how) + ", " + std::to_string(minutes) +
                    (minutes == 1 ? " minute used" : " minutes used"));
}

void VisitLog::note(std::string_view what) {
  write("note: " + printable(what));
}

std::string VisitLog::write(std::string_view event) {
  std::string line = "node " + node_ + " " + std::string(event);
  if (!file_.on()) return line;
  const Date date = clock_.today();
  const TimeOfDay now = clock_.time_of_day();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                date.day, now.hour, now.minute, now.second);
  file_.append_line(std::string(stamp) + " " + line);
  return line;
}

}  // namespace mox
