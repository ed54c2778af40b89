#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace mox::fuzz {

const std::string& scratch_dir() {
  // Kept to the very end of the process (never destroyed), so the exit
  // handler that removes the folder can still name it.
  static const std::string* const dir = [] {
    // Memory-backed when the machine has it: a disk file truncated and
    // rewritten on every run is flushed on close and slows the run a hundredfold.
    std::string pattern =
        ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/mox-fuzz-XXXXXX" : "/tmp/mox-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("no scratch folder");
    const std::string* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return made;
  }();
  return *dir;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> split_parts(const uint8_t* data, std::size_t size,
                                          std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t zero = rest.find('\0');
    if (zero == std::string_view::npos) break;
    parts.push_back(rest.substr(0, zero));
    rest.remove_prefix(zero + 1);
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

uint16_t ByteRandom::draw(uint16_t n) {
  if (n == 0 || bytes_.empty()) return 0;
  const auto byte = static_cast<uint8_t>(bytes_[next_++ % bytes_.size()]);
  return static_cast<uint16_t>(byte % n);
}

}  // namespace mox::fuzz
