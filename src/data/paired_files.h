// player.dat and mox.pd opened and locked together, for a change that must
// land in both or in neither: a visit's save (the purse in one, the
// treasury in the other), a contract and its price, a contract carried out
// and the death it brings.
//
// The change is written so that a crash or a power cut at any moment leaves
// it whole once any node next starts:
//   1. A note of what the change is about to do (data/change_intent.h) is
//      written and flushed, beside mox.pd, under a name of the node's own.
//   2. player.dat's records are written and flushed, then the note is
//      marked: "player.dat written".
//   3. mox.pd's records are written and flushed, and the note deleted.
// Both locks are held from the note's writing to its deletion, and any run
// that finds a note takes both before it looks, so a note it sees is one
// whose writer is gone. It finishes the change where every record still
// holds what the note expects, and leaves alone what was changed since:
//   - not marked, player.dat's records as before or after: everything is
//     written as after;
//   - not marked, a record of player.dat changed since (the host game wrote
//     it after the crash): the change is dropped, as mox.pd was untouched;
//   - marked: mox.pd's records still as before are written as after.
// The host game knows nothing of the note, so player.dat, which it reads,
// always gets the change first. The locks are taken mox.pd's first, then
// player.dat's, by every holder of both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/change_intent.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {

inline constexpr std::string_view kChangeNotePrefix = "mox.intent";

class PairedFiles {
 public:
  // Takes both locks and opens both files (mox.pd is created if missing).
  PairedFiles(const std::string& player_file, const std::string& visitor_file, Clock& clock);
  PairedFiles(const PairedFiles&) = delete;
  PairedFiles& operator=(const PairedFiles&) = delete;

  const RecordFile& players() const { return *players_; }
  const RecordFile& visitors() const { return *visitors_; }

  // Writes the edits as above; every "before" is the record as read under
  // these locks. The files are closed after: one write per PairedFiles.
  void write(const std::vector<RecordEdit>& edits);

  // Finishes or drops every change a run cut short left behind.
  void finish_cut_short();

  // Closes both files, reporting what the close reports (on a share, when
  // the writes reach the server); done before the locks go.
  void close();

 private:
  // Before each write: both locks are still this node's.
  void check_held() const;

  std::string note_dir_;
  FileLock visitor_lock_;
  FileLock player_lock_;
  std::optional<RecordFile> players_;
  std::optional<RecordFile> visitors_;
};

// Looks for changes cut short and, only when there is one, takes both locks
// and finishes them. Costs one look at mox.pd's folder otherwise.
void finish_cut_short_changes(const std::string& player_file, const std::string& visitor_file,
                              Clock& clock);

}  // namespace mox
