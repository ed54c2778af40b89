// What a change to player.dat and mox.pd together is about to do, as the
// note written before it (data/paired_files.h) holds it: for each record,
// where it is, the part of it the change owns, and that part before and
// after. A later run judges each record by that part alone: a record that
// still holds the part as it was before is finished, one that holds it as
// after is done, and one that holds neither has been changed by somebody
// else since and is left alone.
//
// The note's layout (the module's own, little-endian):
//   0  "MOXI"          5  u8  players_written (0 or 1, flipped in place)
//   4  u8  version (1)  6  u16 number of edits
//   then per edit: u8 file (1 player.dat, 2 mox.pd), u8 part (1 whole record,
//   2 contract alone, 3 all but the contract), u64 offset, u16 bytes before
//   (0: no record there yet, added at the end), u16 bytes after, the bytes
//   before, the bytes after; and last a u64 FNV-1a hash of every byte before
//   it but the players_written flag, so a note cut short is known.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

enum class SharedFile : uint8_t { kPlayers = 1, kVisitors = 2 };

// The bytes of a record a change owns; the rest stays as stored.
enum class RecordPart : uint8_t {
  kWhole = 1,
  kContract = 2,        // a contract placed or taken
  kAllButContract = 3,  // a visit's own save, which keeps contracts placed meanwhile
};

struct RecordEdit {
  SharedFile file = SharedFile::kPlayers;
  RecordPart part = RecordPart::kWhole;
  uint64_t offset = 0;
  std::vector<uint8_t> before;  // empty: the record is added at the end
  std::vector<uint8_t> after;
};

struct ChangeIntent {
  bool players_written = false;  // every edit of player.dat is on the disk
  std::vector<RecordEdit> edits;
};

inline constexpr uint64_t kPlayersWrittenAt = 5;

// 236 bytes for player.dat, 777 for mox.pd.
std::size_t record_size(SharedFile file);

// A record's encoded bytes as an edit holds them.
template <std::size_t N>
std::vector<uint8_t> edit_bytes(const std::array<uint8_t, N>& encoded) {
  return {encoded.begin(), encoded.end()};
}

std::string encode_intent(const ChangeIntent& intent);
// Nothing for a note cut short or not a note of this kind.
std::optional<ChangeIntent> decode_intent(std::string_view bytes);

enum class EditState { kBefore, kAfter, kChanged };

// How `stored` (the record's bytes at the edit's offset now; empty when the
// file ends there) stands to the edit.
EditState judge_edit(const RecordEdit& edit, std::span<const uint8_t> stored);

// `stored` with the edit's part as after; the edit's record whole when
// nothing is stored there.
std::vector<uint8_t> apply_edit(const RecordEdit& edit, std::span<const uint8_t> stored);

}  // namespace mox
