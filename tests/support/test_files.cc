/*
 * Makes a uniquely named folder under the system's temporary folder, removed with its contents on
 * destruction, and reads or writes a file's bytes whole in binary mode.
 */
#include "support/test_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mox::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mox-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed; failure throws.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace mox::testing
