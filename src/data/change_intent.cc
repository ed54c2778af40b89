/*
 * Encodes and decodes the note described in data/change_intent.h and judges stored records against
 * its edits. encode_intent writes each field little-endian through put and ends with note_hash of
 * all the bytes before it. decode_intent checks size, magic, hash and version first, then reads
 * each edit through Reader, rejecting any field out of range and any byte left over. judge_edit
 * and apply_edit compare and copy only the ranges owned_ranges gives for an edit's part, and
 * judging also checks the name prefix.
 */
#include "data/change_intent.h"

#include <algorithm>
#include <utility>

#include "data/player_record.h"
#include "data/visitor_record.h"

namespace mox {

namespace {

constexpr std::string_view kMagic = "MOXI";
constexpr uint8_t kVersion = 1;
// Magic 4 + version 1 + flag 1 + edit count 2.
constexpr std::size_t kHeaderBytes = 8;
// File 1 + part 1 + offset 8 + two 2-byte sizes.
constexpr std::size_t kEditHeaderBytes = 14;
constexpr std::size_t kHashBytes = 8;

using Range = std::pair<std::size_t, std::size_t>;  // [first, last)

std::size_t name_bytes(SharedFile file) {
  return file == SharedFile::kPlayers ? PlayerRecord::kNameBytes : VisitorRecord::kNameBytes;
}

std::vector<Range> owned_ranges(const RecordEdit& edit) {
  const std::size_t size = record_size(edit.file);
  constexpr std::size_t kFrom = VisitorRecord::kContractOffset;
  constexpr std::size_t kTo = kFrom + VisitorRecord::kContractBytes;
  switch (edit.part) {
    case RecordPart::kContract:
      return {{kFrom, kTo}};
    case RecordPart::kAllButContract:
      return {{0, kFrom}, {kTo, size}};
    case RecordPart::kWhole:
      break;
  }
  return {{0, size}};
}

// Both spans must reach range.second; decode keeps before and after at the record size, and sizing
// stored is up to the caller.
bool same_in(std::span<const uint8_t> a, std::span<const uint8_t> b, Range range) {
  return std::equal(a.begin() + range.first, a.begin() + range.second, b.begin() + range.first);
}

// Also the name: a record that now holds somebody else is no longer the one
// the change was about, whatever its owned part holds.
bool holds(const RecordEdit& edit, std::span<const uint8_t> stored,
           std::span<const uint8_t> image) {
  if (!same_in(stored, image, {0, name_bytes(edit.file)})) return false;
  for (const Range& range : owned_ranges(edit))
    if (!same_in(stored, image, range)) return false;
  return true;
}

uint64_t fnv1a(std::string_view bytes) {
  // 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the prime; the two
  // constants are its standard offset basis and prime.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The hash leaves out the flag that is flipped in place.
uint64_t note_hash(std::string_view bytes) {
  std::string copy(bytes);
  // The flag byte is zeroed in the copy, so flipping players_written in the note on disk leaves
  // the stored hash valid.
  copy[kPlayersWrittenAt] = 0;
  return fnv1a(copy);
}

void put(std::string& out, uint64_t value, int bytes) {
  // Low byte first, with bits past `bytes` dropped; for example, put(out, 0x0102, 2) appends 0x02
  // then 0x01.
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads little-endian numbers and byte runs, failing softly past the end.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  bool ok = true;
  uint64_t number(int width) {
    // A short read clears ok, returns 0 and leaves at where it was; decode_intent checks ok in its
    // loop and once at the end.
    if (at + static_cast<std::size_t>(width) > bytes.size()) {
      ok = false;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
      value |= uint64_t{static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)])} << (8 * i);
    at += static_cast<std::size_t>(width);
    return value;
  }
  std::vector<uint8_t> run(std::size_t size) {
    if (at + size > bytes.size()) {
      ok = false;
      return {};
    }
    std::vector<uint8_t> out(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
    return out;
  }
};

}  // namespace

std::size_t record_size(SharedFile file) {
  return file == SharedFile::kPlayers ? PlayerRecord::kSize : VisitorRecord::kSize;
}

std::string encode_intent(const ChangeIntent& intent) {
  std::string out(kMagic);
  put(out, kVersion, 1);
  put(out, intent.players_written ? 1 : 0, 1);
  put(out, intent.edits.size(), 2);
  for (const RecordEdit& edit : intent.edits) {
    put(out, static_cast<uint8_t>(edit.file), 1);
    put(out, static_cast<uint8_t>(edit.part), 1);
    put(out, edit.offset, 8);
    put(out, edit.before.size(), 2);
    put(out, edit.after.size(), 2);
    out.append(edit.before.begin(), edit.before.end());
    out.append(edit.after.begin(), edit.after.end());
  }
  put(out, note_hash(out), 8);
  return out;
}

std::optional<ChangeIntent> decode_intent(std::string_view bytes) {
  // Under 16 bytes (an empty header plus its hash) or without the magic, the bytes are no note.
  if (bytes.size() < kHeaderBytes + kHashBytes || !bytes.starts_with(kMagic)) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kHashBytes);
  // The hash is checked before any field is read, so a note cut short or altered fails here.
  Reader hash{bytes.substr(body.size())};
  if (hash.number(8) != note_hash(body)) return std::nullopt;
  Reader in{body, kMagic.size()};
  if (in.number(1) != kVersion) return std::nullopt;
  ChangeIntent intent;
  intent.players_written = in.number(1) != 0;
  const uint64_t count = in.number(2);
  for (uint64_t i = 0; i < count && in.ok; ++i) {
    // A count larger than the edits actually present stops here instead of reading zeros.
    if (in.at + kEditHeaderBytes > body.size()) return std::nullopt;
    RecordEdit edit;
    const uint64_t file = in.number(1);
    const uint64_t part = in.number(1);
    if (file < 1 || file > 2 || part < 1 || part > 3) return std::nullopt;
    edit.file = static_cast<SharedFile>(file);
    edit.part = static_cast<RecordPart>(part);
    edit.offset = in.number(8);
    const std::size_t before = in.number(2);
    const std::size_t after = in.number(2);
    const std::size_t size = record_size(edit.file);
    // after must be exactly one record, and before either empty (a record to add) or one record;
    // for example, a player.dat edit with both takes 14 + 236 + 236 = 486 bytes.
    if ((before != 0 && before != size) || after != size) return std::nullopt;
    edit.before = in.run(before);
    edit.after = in.run(after);
    intent.edits.push_back(std::move(edit));
  }
  // Every byte of the body must be used, so a note with bytes trailing its last edit is refused.
  if (!in.ok || in.at != body.size()) return std::nullopt;
  return intent;
}

EditState judge_edit(const RecordEdit& edit, std::span<const uint8_t> stored) {
  // With nothing stored at the offset, only an edit that adds a record counts as before; one that
  // replaced an existing record reads as changed.
  if (stored.empty()) return edit.before.empty() ? EditState::kBefore : EditState::kChanged;
  // After is tried first, so when before and after agree on the name and the owned part, the
  // record counts as after.
  if (holds(edit, stored, edit.after)) return EditState::kAfter;
  if (!edit.before.empty() && holds(edit, stored, edit.before)) return EditState::kBefore;
  return EditState::kChanged;
}

std::vector<uint8_t> apply_edit(const RecordEdit& edit, std::span<const uint8_t> stored) {
  // Nothing stored: the whole after record is the result. Otherwise only the owned ranges come
  // from after, and every other byte keeps its stored value.
  if (stored.empty()) return edit.after;
  std::vector<uint8_t> out(stored.begin(), stored.end());
  for (const Range& range : owned_ranges(edit))
    std::copy(edit.after.begin() + static_cast<std::ptrdiff_t>(range.first),
              edit.after.begin() + static_cast<std::ptrdiff_t>(range.second),
              out.begin() + static_cast<std::ptrdiff_t>(range.first));
  return out;
}

}  // namespace mox
