#include "door/drop_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/ending.h"
#include "base/numbers.h"
#include "platform/files.h"

namespace mox {

namespace {

// Reads lines and number tokens the way the host writes them: lines end in
// CR LF, LF, CR or CR CR LF; a DOS end-of-file mark ends the text; a line longer than a
// text is cut and the rest of it skipped.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : rest_(content.substr(0, content.find('\x1a'))) {}

  Text line() {
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n')
      ++end;
    Text text(rest_.substr(0, end));
    rest_.remove_prefix(end);
    skip_line_end();
    return text;
  }

  // Blanks, tabs and line ends before the token are skipped; the token ends
  // at a blank or line end, and the rest of its line is skipped.
  std::string token() {
    while (!rest_.empty() && is_space(rest_.front()))
      rest_.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest_.size() && !is_space(rest_[end]))
      ++end;
    std::string token(rest_.substr(0, end));
    rest_.remove_prefix(end);
    line();
    return token;
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void skip_line_end() {
    // CR CR LF (a DOS file converted twice) is one line end too.
    if (rest_.starts_with("\r\r\n")) rest_.remove_prefix(1);
    if (!rest_.empty() && rest_.front() == '\r') rest_.remove_prefix(1);
    if (!rest_.empty() && rest_.front() == '\n') rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

Text status_name(const Text& line) {
  return upper_case(line.view().substr(0, 30));
}

std::string read_whole(const std::string& path) {
  const std::string found = find_existing(path);
  const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_file_operation(errno, "open", path);
  std::string content;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<std::size_t>(n));
  const int saved = errno;
  ::close(fd);
  if (n < 0) fail_file_operation(saved, "read", path);
  return content;
}

}  // namespace

NodeSettings parse_node_file(std::string_view content) {
  LineReader reader(content);
  Text line7;
  for (int i = 1; i <= 7; ++i)
    line7 = reader.line();
  return {line7 == "STATUS ON"};
}

DropFile parse_drop_file(std::string_view content, const std::string& path_for_errors) {
  LineReader reader(content);
  DropFile drop;
  reader.line();
  drop.mode_code = static_cast<uint8_t>(text_to_int(reader.line()));
  reader.line();
  reader.line();
  const std::string token = reader.token();
  if (!token.empty()) {
    const auto minutes = parse_int(token);
    if (!minutes) {
      throw RuntimeError(error_code::kInvalidNumber,
                         "minutes left '" + token + "' in " + path_for_errors);
    }
    drop.time_left = wrap16(*minutes);
  }
  drop.player_name = reader.line();
  drop.name_part1 = status_name(reader.line());
  drop.name_part2 = status_name(reader.line());
  drop.comm_port = static_cast<uint8_t>(text_to_int(reader.line()));
  drop.port_speed = text_to_int(reader.line());
  drop.port_speed_override = text_to_int(reader.line());
  drop.driver_line = reader.line();
  return drop;
}

std::string drop_file_path(const std::string& host_dir, const std::string& node) {
  return host_dir + "info." + node;
}

NodeSettings read_node_file(const std::string& host_dir, const std::string& node) {
  return parse_node_file(read_whole(host_dir + "node" + node + ".dat"));
}

DropFile read_drop_file(const std::string& host_dir, const std::string& node) {
  const std::string path = drop_file_path(host_dir, node);
  return parse_drop_file(read_whole(path), path);
}

}  // namespace mox
