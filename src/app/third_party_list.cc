#include "app/third_party_list.h"

#include <vector>

namespace mox {

namespace {

constexpr char kEndOfFileMark = '\x1a';

std::string_view without_last_eof_mark(std::string_view list) {
  if (!list.empty() && list.back() == kEndOfFileMark) list.remove_suffix(1);
  return list;
}

// What a reader that stops at the first end-of-file mark sees, as DOS
// programs do.
std::string_view before_first_eof_mark(std::string_view list) {
  return list.substr(0, list.find(kEndOfFileMark));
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

// A line without its end: LF, CR LF, or CR CR LF (a DOS file converted twice).
std::string_view text_of(std::string_view line) {
  if (line.empty() || line.back() != '\n') return line;
  line.remove_suffix(1);
  for (int cr = 0; cr < 2 && !line.empty() && line.back() == '\r'; ++cr)
    line.remove_suffix(1);
  return line;
}

}  // namespace

bool lists_entry(std::string_view list, std::string_view entry) {
  for (const std::string_view line : lines_of(before_first_eof_mark(list))) {
    if (text_of(line) == entry) return true;
  }
  return false;
}

std::string with_entry(std::string_view list, std::string_view entry, std::string_view name_line) {
  list = without_last_eof_mark(list);
  // Before any mark that is left, where a reader that stops there finds it;
  // every byte from the mark on stays as it was.
  const std::string_view head = before_first_eof_mark(list);
  std::string out(head);
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  out += entry;
  out += "\r\n";
  out += name_line;
  out += "\r\n";
  out += list.substr(head.size());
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
