// Files for the tests and the tools: a scratch folder that goes with its
// owner, and a file's bytes read or written whole.
#pragma once

#include <string>
#include <string_view>

namespace mox::testing {

// A new folder named PREFIX-XXXXXX in `parent` (the system's temporary
// folder when empty), removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "mox-test", const std::string& parent = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Empty for a file that cannot be read.
std::string read_file(const std::string& path);
// Replaces the file whole; false when it could not be written.
bool write_file(const std::string& path, std::string_view content);

}  // namespace mox::testing
