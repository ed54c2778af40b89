#include "data/thought_file.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {

namespace {

// The two newest lines of a full file make room for the new pair.
constexpr std::size_t kLinesBeforeNewPair = kThoughtLinesKept - 2;
constexpr long kSignatureEndColumn = 74;

std::string thought_path(const std::string& module_dir) {
  return module_dir + "/" + kThoughtFileName;
}

// Each line cut to a Text's 255 characters and cleaned.
std::vector<Text> read_clean_lines(const std::string& path) {
  std::vector<Text> lines;
  for (const std::string& line : read_text_lines(path))
    lines.push_back(without_control_bytes(Text(line)));
  return lines;
}

}  // namespace

Text signature_for(const Text& name) {
  // Each backtick starts a colour code of two characters that take no column.
  const long backticks = std::count(name.view().begin(), name.view().end(), '`');
  const long shown = static_cast<long>(name.size()) - 2 * backticks;
  const long blanks = kSignatureEndColumn - 1 - shown;  // "-" and the name follow
  return Text(std::string(static_cast<std::size_t>(std::max(0L, blanks)), ' ')) + "`8-`4" +
         name.view();
}

std::optional<std::vector<Text>> read_thoughts(const std::string& module_dir) {
  const std::string path = find_existing(thought_path(module_dir));
  if (!file_exists(path)) return std::nullopt;
  return read_clean_lines(path);
}

void add_thought(const std::string& module_dir, Clock& clock, const Text& thought,
                 const Text& name) {
  // The lock is named after the plain name, so nodes agree on it whatever
  // case the file itself arrived in.
  FileLock lock(thought_path(module_dir), clock);
  const std::string path = find_existing(thought_path(module_dir));
  std::vector<Text> lines;
  if (file_exists(path)) lines = read_clean_lines(path);
  const std::size_t dropped =
      lines.size() > kLinesBeforeNewPair ? lines.size() - kLinesBeforeNewPair : 0;
  std::string content;
  for (std::size_t i = dropped; i < lines.size(); ++i)
    content += lines[i].str() + "\r\n";
  content += without_control_bytes(thought).str() + "\r\n";
  content += without_control_bytes(signature_for(name)).str() + "\r\n";
  lock.check_held();
  replace_file(path, path + ".new", content);
}

}  // namespace mox
