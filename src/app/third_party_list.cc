#include "app/third_party_list.h"

#include <vector>

namespace mox {

namespace {

constexpr char kEndOfFileMark = '\x1a';

std::string_view without_last_eof_mark(std::string_view list) {
  if (!list.empty() && list.back() == kEndOfFileMark) list.remove_suffix(1);
  return list;
}

// The list's lines, each with its own line end (the last may have none).
std::vector<std::string_view> lines_of(std::string_view list) {
  std::vector<std::string_view> lines;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    const std::size_t size = end == std::string_view::npos ? list.size() : end + 1;
    lines.push_back(list.substr(0, size));
    list.remove_prefix(size);
  }
  return lines;
}

std::string_view text_of(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool lists_entry(std::string_view list, std::string_view entry) {
  for (const std::string_view line : lines_of(without_last_eof_mark(list))) {
    if (text_of(line) == entry) return true;
  }
  return false;
}

std::string with_entry(std::string_view list, std::string_view entry, std::string_view name_line) {
  std::string out(without_last_eof_mark(list));
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  out += entry;
  out += "\r\n";
  out += name_line;
  out += "\r\n";
  return out;
}

std::string without_entry(std::string_view list, std::string_view entry) {
  const std::vector<std::string_view> lines = lines_of(without_last_eof_mark(list));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (text_of(lines[i]) == entry) {
      ++i;  // the name line goes with it
      continue;
    }
    out += lines[i];
  }
  return out;
}

}  // namespace mox
