/*
 * Writes one change to player.dat and mox.pd together and finishes such changes after a crash.
 * write lays down a note, then player.dat's records, the mark, mox.pd's records, and then removes
 * the note; finish_cut_short judges each leftover note against what the records now hold.
 */
#include "data/paired_files.h"

#include <algorithm>

#include "platform/note_file.h"

namespace mox {

namespace {

// The folder part keeps its trailing slash; a path without a slash gives an empty folder, since
// npos + 1 wraps to 0.
std::string folder_of(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

// The record at the edit's offset as stored now: empty where the file ends
// there; nothing where it ends inside the record.
std::optional<std::vector<uint8_t>> stored_at(const RecordFile& file, const RecordEdit& edit) {
  const uint64_t size = file.size();
  if (edit.offset >= size) return std::vector<uint8_t>{};
  if (edit.offset + record_size(edit.file) > size) return std::nullopt;
  std::vector<uint8_t> bytes(record_size(edit.file));
  file.read_at(edit.offset, bytes);
  return bytes;
}

}  // namespace

// The locks are taken in the order the members are declared, visitor_lock_ before player_lock_,
// not in the order written here; moving the declarations would change the lock order every holder
// shares.
PairedFiles::PairedFiles(const std::string& player_file, const std::string& visitor_file,
                         Clock& clock)
    : note_dir_(folder_of(find_existing(visitor_file))),
      visitor_lock_(visitor_file, clock),
      player_lock_(player_file, clock) {
  players_.emplace(find_existing(player_file), RecordFile::Mode::kReadWrite);
  visitors_.emplace(find_existing(visitor_file), RecordFile::Mode::kReadWriteCreate);
}

void PairedFiles::write(const std::vector<RecordEdit>& edits) {
  const auto is_player = [](const RecordEdit& edit) { return edit.file == SharedFile::kPlayers; };
  const bool to_players = std::any_of(edits.begin(), edits.end(), is_player);
  const bool to_visitors = !std::all_of(edits.begin(), edits.end(), is_player);
  if (!edits.empty()) {
    check_held();
    // A change with no player.dat edits starts out marked, so a recovery goes straight to mox.pd.
    NoteFile note(note_dir_, kChangeNotePrefix,
                  encode_intent({.players_written = !to_players, .edits = edits}));
    // Under these locks every record still holds what `before` says.
    const auto write_all = [&](RecordFile& file, SharedFile which) {
      for (const RecordEdit& edit : edits) {
        if (edit.file != which) continue;
        check_held();
        file.write_at(edit.offset, apply_edit(edit, edit.before));
      }
      file.sync();
    };
    if (to_players) {
      write_all(*players_, SharedFile::kPlayers);
      // Set only after player.dat's sync, so a recovery that sees the mark leaves player.dat
      // alone.
      note.set_byte(kPlayersWrittenAt, 1);
    }
    if (to_visitors) write_all(*visitors_, SharedFile::kVisitors);
    // Closed before the note goes, so the note outlives any write still on its way.
    close();
    note.remove();
    return;
  }
  close();
}

void PairedFiles::check_held() const {
  visitor_lock_.check_held();
  player_lock_.check_held();
}

void PairedFiles::close() {
  players_->close();
  visitors_->close();
}

void PairedFiles::finish_cut_short() {
  for (const FoundNote& note : read_notes(note_dir_, kChangeNotePrefix)) {
    // A note that does not read whole was cut short while it was written,
    // before anything it was about.
    if (const std::optional<ChangeIntent> intent = decode_intent(note.bytes)) {
      const auto finish = [&](RecordFile& file, SharedFile which, bool unless_changed) {
        std::vector<std::pair<const RecordEdit*, std::vector<uint8_t>>> due;
        for (const RecordEdit& edit : intent->edits) {
          if (edit.file != which) continue;
          const auto stored = stored_at(file, edit);
          const EditState state = stored ? judge_edit(edit, *stored) : EditState::kChanged;
          // Returning before any write drops the whole player.dat side, and the caller then leaves
          // mox.pd alone too.
          if (state == EditState::kChanged && unless_changed) return false;
          if (state == EditState::kBefore) due.emplace_back(&edit, *stored);
        }
        // Writes wait until every record of the file is judged, so a dropped change writes
        // nothing.
        for (const auto& [edit, stored] : due) {
          check_held();
          file.write_at(edit->offset, apply_edit(*edit, stored));
        }
        if (!due.empty()) file.sync();
        return true;
      };
      if (intent->players_written || finish(*players_, SharedFile::kPlayers, true))
        finish(*visitors_, SharedFile::kVisitors, false);
    }
    // Deleted whether finished, dropped or unreadable.
    delete_file(note.path);
  }
}

void finish_cut_short_changes(const std::string& player_file, const std::string& visitor_file,
                              Clock& clock) {
  // This first look takes no lock; finish_cut_short reads the notes again once both locks are
  // held.
  if (read_notes(folder_of(find_existing(visitor_file)), kChangeNotePrefix).empty()) return;
  PairedFiles files(player_file, visitor_file, clock);
  files.finish_cut_short();
  files.close();
}

}  // namespace mox
