#include "data/info_file.h"

#include "platform/files.h"

namespace mox {

std::string with_minutes_on_line5(const std::vector<std::string>& lines, int32_t minutes) {
  std::string out;
  const std::size_t count = lines.size() < 5 ? 5 : lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    out += i == 4 ? std::to_string(minutes) : (i < lines.size() ? lines[i] : std::string());
    out += "\r\n";
  }
  return out;
}

void write_minutes_left(const std::string& info_path, int32_t minutes) {
  const std::string path = find_existing(info_path);
  // The copy is named after the node's own file: two nodes ending at once
  // must not build their copies in the same place.
  replace_file(path, path + ".sht", with_minutes_on_line5(read_text_lines(path), minutes));
}

}  // namespace mox
