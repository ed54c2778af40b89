// A log that several nodes may share: each line is appended in one write to
// a file opened for appending, so lines of two nodes never mix. The log is
// the sysop's and nobody else's: a path that leads to one of the standard
// handles or to a terminal (the caller's line or the console) gets nothing,
// and a log that cannot be written loses the line rather than the visit.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace mox {

class LogFile {
 public:
  // An empty path is a log that is off.
  explicit LogFile(std::string path) : path_(std::move(path)) {}

  bool on() const { return !path_.empty(); }
  // Appends `line` and a line end; false when it could not be written.
  bool append_line(std::string_view line) const;

 private:
  std::string path_;
};

}  // namespace mox
