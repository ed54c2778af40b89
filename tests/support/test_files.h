// Files for tests: a temporary folder that goes with its test, and a file's
// bytes read or written whole.
#pragma once

#include <string>

namespace mox::testing {

// A new folder under the system's temporary folder, removed with everything
// in it when the test is done.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Empty for a file that cannot be read.
std::string read_file(const std::string& path);
// Replaces the file whole.
void write_file(const std::string& path, const std::string& content);

}  // namespace mox::testing
