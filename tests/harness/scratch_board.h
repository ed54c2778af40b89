// A board for the real program to play on, made in a scratch folder: the
// host game's folder and the module's side by side, the module's shipped
// files copied from the source tree, an empty news file, and each node's
// node file and drop file naming its caller. player.dat is the maker's to
// write (make_player's characters, or the sample board's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/files.h"

namespace mox::testing {

// Every node's node file: the status bar on.
inline constexpr std::string_view kNodeFile = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n";

// Who calls on a node and over what, as the drop file (info.N) says it.
struct NodeCaller {
  std::string name;  // lines 6 and 7
  // Line 10; 0 for a local visit, whose drop file ends after line 11.
  int32_t speed = 0;
  std::string driver = "INTERNAL";  // line 12: FOSSIL, or anything for the internal UART
};

// The drop file the host writes for `caller`'s visit of 30 minutes.
std::string drop_file_text(const NodeCaller& caller);

// The board's folders under `root`, as the program is handed them.
std::string host_dir_of(const std::string& root);  // ends in "/"
std::string module_dir_of(const std::string& root);

// Makes the board's folders under `root` (which may exist) with the files
// named above; node N is `callers[N - 1]`'s.
void make_board(const std::string& root, const std::string& source_dir,
                const std::vector<NodeCaller>& callers);

// A board in a folder of its own, removed with it. `prefix` names the folder
// and `parent` holds it (the system's temporary folder when empty).
class ScratchBoard {
 public:
  ScratchBoard(const std::string& source_dir, const std::vector<NodeCaller>& callers,
               const std::string& prefix = "mox-test", const std::string& parent = {});

  TempDir root;
  const std::string host = host_dir_of(root.path());
  const std::string module = module_dir_of(root.path());
};

}  // namespace mox::testing
