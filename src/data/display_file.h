// MOX.PHE, the display file: every screen of the castle is a section of it,
// a line "@#NAME" followed by the section's lines, so the sysop can reword any
// of them. It is read once and kept while the file keeps its stamp (its
// identity, size and modification time), so a section costs one look at the
// file rather than a read of it, and a sysop's edit shows at the next section.
// A file changed only just now is read again each time, since a second change
// within the file system's time grain might keep its stamp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace mox {

inline constexpr std::string_view kDisplayFileName = "MOX.PHE";

class DisplayFile {
 public:
  // The lines of the display file in `module_dir` (found in any case of its
  // name); null when there is no such file. Valid until the next call.
  const std::vector<std::string>* lines(const std::string& module_dir);

 private:
  std::string path_;
  FileStamp stamp_;
  bool settled_ = false;
  std::vector<std::string> lines_;
};

}  // namespace mox
