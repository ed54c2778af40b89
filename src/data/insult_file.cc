#include "data/insult_file.h"

#include <optional>

#include "base/ending.h"
#include "base/numbers.h"
#include "platform/files.h"

namespace mox {

namespace {

// The count is the first word of the first line.
int32_t insult_count(const std::vector<std::string>& lines, const std::string& path) {
  std::string_view first = lines.empty() ? std::string_view() : std::string_view(lines[0]);
  const std::size_t start = first.find_first_not_of(" \t");
  // Leading spaces and tabs are skipped, and an empty or blank first line leaves an empty word.
  first = start == std::string_view::npos ? std::string_view() : first.substr(start);
  const std::size_t end = first.find_first_of(" \t");
  const std::optional<int32_t> count =
      parse_int(end == std::string_view::npos ? first : first.substr(0, end));
  // Whatever parse_int refuses ends the read as an invalid number naming the file.
  if (!count) {
    throw RuntimeError(error_code::kInvalidNumber, "read " + path + " (no count on line 1)");
  }
  return *count;
}

}  // namespace

InsultFile read_insults(const std::string& module_dir) {
  const std::string path = find_existing(module_dir + "/" + std::string(kInsultFileName));
  std::vector<std::string> lines = read_text_lines(path);
  InsultFile file;
  file.count = insult_count(lines, path);
  file.templates.assign(lines.begin() + 1, lines.end());
  return file;
}

}  // namespace mox
