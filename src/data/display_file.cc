/*
 * Caches the display file's lines in the object and rereads them only when the path or the stamp
 * differs, or when the last read was not settled.
 */
#include "data/display_file.h"

#include <optional>

namespace mox {

const std::vector<std::string>* DisplayFile::lines(const std::string& module_dir) {
  const std::string path = find_existing(module_dir + "/" + std::string(kDisplayFileName));
  const std::optional<FileStamp> stamp = file_stamp(path);
  if (!stamp) return nullptr;
  if (settled_ && path_ == path && stamp_ == *stamp) return &lines_;
  // Cleared before reading, so if read_text_lines throws, the next call rereads instead of
  // trusting the old cache.
  settled_ = false;
  lines_ = read_text_lines(path);
  path_ = path;
  stamp_ = *stamp;
  settled_ = stamp_settled(*stamp);
  return &lines_;
}

}  // namespace mox
