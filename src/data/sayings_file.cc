/*
 * Reads and rewrites the sayings file; a replacement reads the lines again under the lock, so it
 * starts from the current copy.
 */
#include "data/sayings_file.h"

#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {

namespace {

std::string sayings_path(const std::string& module_dir) {
  return find_existing(module_dir + "/" + std::string(kSayingsFileName));
}

}  // namespace

std::vector<Text> read_sayings(const std::string& module_dir) {
  std::vector<Text> sayings;
  for (const std::string& line : read_text_lines(sayings_path(module_dir)))
    sayings.emplace_back(line);
  return sayings;
}

void replace_saying(const std::string& module_dir, Clock& clock, std::size_t index,
                    const Text& saying) {
  const std::string path = sayings_path(module_dir);
  FileLock lock(path, clock);
  std::vector<std::string> lines = read_text_lines(path);
  // index must be below kSayings; lines[index] is not bounds checked.
  lines.resize(kSayings);
  lines[index] = saying.str();
  std::string content;
  for (const std::string& line : lines)
    content += Text(line).str() + "\r\n";
  // Checked just before the new copy goes in, after all the reading.
  lock.check_held();
  replace_file(path, path + ".new", content);
}

}  // namespace mox
