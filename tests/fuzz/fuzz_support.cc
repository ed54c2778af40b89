#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

ChoppedStream chop_stream(std::string_view input) {
  ChoppedStream stream;
  if (input.empty()) return stream;
  const std::size_t count =
      std::min<std::size_t>(static_cast<uint8_t>(input[0]) % 16, input.size() - 1);
  for (std::size_t i = 1; i <= count; ++i)
    stream.reads.push_back(static_cast<uint8_t>(input[i]));
  input.remove_prefix(1 + count);
  if (!input.empty()) {
    stream.buffer_size = 1 + static_cast<uint8_t>(input[0]) % 64;
    input.remove_prefix(1);
  }
  stream.bytes = input;
  return stream;
}

int ScriptedLine::read_available(uint8_t* buffer, int size) {
  const std::string_view rest = stream_.bytes.substr(at_);
  if (rest.empty()) return -1;
  std::size_t length = rest.size();
  if (!stream_.reads.empty()) {
    length = stream_.reads[next_read_++ % stream_.reads.size()];
    // An empty read is never followed by another, so the stream moves on.
    if (length == 0 && last_read_empty_) length = 1;
  }
  last_read_empty_ = length == 0;
  length = std::min({length, rest.size(), static_cast<std::size_t>(std::max(size, 0))});
  std::copy_n(rest.begin(), length, buffer);
  at_ += length;
  return static_cast<int>(length);
}

std::string read_until_gone(LineDevice& line, const ChoppedStream& stream) {
  std::string got;
  std::vector<uint8_t> buffer(stream.buffer_size);
  // A read that hands out nothing has taken at least one of the stream's
  // reads, of which there are at most two a byte.
  const std::size_t most_empty_reads = 2 * stream.bytes.size() + 2;
  for (std::size_t empty_reads = 0;;) {
    const int n = line.read_available(buffer.data(), static_cast<int>(buffer.size()));
    if (n < 0) return got;
    if (static_cast<std::size_t>(n) > buffer.size()) fail("a read longer than the buffer");
    if (n == 0 && ++empty_reads > most_empty_reads) fail("the line never reports its end");
    got.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
  }
}

std::vector<std::string> plain_lines(std::string_view content) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < content.size() && content[i] != '\x1a'; ++i) {
    const char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      // CR LF is one line end, and so is CR CR LF (a DOS file converted twice).
      if (c == '\r' && content.substr(i + 1, 1) == "\n") {
        ++i;
      } else if (c == '\r' && content.substr(i + 1, 2) == "\r\n") {
        i += 2;
      }
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string plain_clean(std::string_view line) {
  std::string shown(line.substr(0, 255));
  for (char& c : shown) {
    if (static_cast<uint8_t>(c) < 32 || c == 127) c = '.';
  }
  return shown;
}

uint16_t ByteRandom::draw(uint16_t n) {
  if (n == 0 || bytes_.empty()) return 0;
  const auto byte = static_cast<uint8_t>(bytes_[next_++ % bytes_.size()]);
  return static_cast<uint16_t>(byte % n);
}

}  // namespace mox::fuzz
