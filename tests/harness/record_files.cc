/*
 * Reads and writes fixed-size record files whole, cutting the bytes into Record::kSize pieces for
 * decode and joining the output of encode. It also builds a test character whose bytes outside the
 * fields it sets follow a pattern.
 */
#include "harness/record_files.h"

#include <cstdint>
#include <span>

#include "harness/files.h"

namespace mox::testing {

namespace {

template <typename Record>
std::vector<Record> read_records(const std::string& path) {
  const std::string content = read_file(path);
  std::vector<Record> records;
  // A tail shorter than kSize is dropped; bytes worth 2.5 records give two records.
  for (std::size_t at = 0; at + Record::kSize <= content.size(); at += Record::kSize) {
    records.push_back(Record::decode(
        std::span(reinterpret_cast<const uint8_t*>(content.data() + at), Record::kSize)));
  }
  return records;
}

template <typename Record>
void write_records(const std::string& path, const std::vector<Record>& records) {
  std::string content;
  for (const Record& r : records) {
    const auto bytes = r.encode();
    content.append(bytes.begin(), bytes.end());
  }
  write_file(path, content);
}

}  // namespace

PlayerRecord make_player(const std::string& name) {
  std::array<uint8_t, PlayerRecord::kSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(0xA0 + i % 13);
  // Byte 0 holds the name's length, and the name follows from byte 1.
  bytes[0] = static_cast<uint8_t>(name.size());
  for (std::size_t i = 0; i < name.size(); ++i)
    bytes[1 + i] = static_cast<uint8_t>(name[i]);
  // Decoding the pattern first keeps it in every field not set below; the closing encode and
  // decode passes the set fields through the record's byte form.
  PlayerRecord p = PlayerRecord::decode(bytes);
  p.hit_points = 20;
  p.max_hit_points = 25;
  p.weapon_number = 0;
  p.armour_number = 0;
  p.forest_fights = 10;
  p.player_fights = 3;
  p.gold = 1000;
  p.bank = 5000;
  p.charm = 10;
  p.level = 3;
  p.dead = 0;
  p.gems = 8;
  p.experience = 1234;
  p.sex = 0;
  p.online = 0;
  p.children = 0;
  return PlayerRecord::decode(p.encode());
}

std::vector<PlayerRecord> read_players(const std::string& path) {
  return read_records<PlayerRecord>(path);
}

void write_players(const std::string& path, const std::vector<PlayerRecord>& players) {
  write_records(path, players);
}

std::vector<VisitorRecord> read_visitors(const std::string& path) {
  return read_records<VisitorRecord>(path);
}

void write_visitors(const std::string& path, const std::vector<VisitorRecord>& visitors) {
  write_records(path, visitors);
}

}  // namespace mox::testing
