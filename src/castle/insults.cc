#include "castle/insults.h"

#include <string>
#include <vector>

#include "base/ending.h"
#include "base/numbers.h"
#include "data/news.h"
#include "platform/files.h"
#include "text/typed_text.h"

namespace mox {

namespace {

// The count is the first word of the first line.
int32_t insult_count(const std::vector<std::string>& lines, const std::string& path) {
  std::string_view first = lines.empty() ? std::string_view() : std::string_view(lines[0]);
  const std::size_t start = first.find_first_not_of(" \t");
  first = start == std::string_view::npos ? std::string_view() : first.substr(start);
  const std::size_t end = first.find_first_of(" \t");
  const std::optional<int32_t> count =
      parse_int(end == std::string_view::npos ? first : first.substr(0, end));
  if (!count) {
    throw RuntimeError(error_code::kInvalidNumber, "read " + path + " (no count on line 1)");
  }
  return *count;
}

}  // namespace

Text insult_line(std::string_view insult_template, const Text& name) {
  const std::size_t star = insult_template.find('*');
  if (star == std::string_view::npos) return Text(insult_template);
  return Text(insult_template.substr(0, star)) + name.view() + insult_template.substr(star + 1);
}

void post_insult(Visit& visit, const Text& victim) {
  const std::string path = find_existing(visit.module_file(kInsultFileName));
  const std::vector<std::string> lines = read_text_lines(path);
  const int32_t count = insult_count(lines, path);
  // The k-th line after the count line; past the end of the file it is empty.
  const std::size_t k = std::size_t{visit.random(wrap_u16(count))} + 1;
  const Text chosen = without_control_bytes(k < lines.size() ? std::string_view(lines[k]) : "");
  post_news(visit.host_dir, visit.clock, insult_line(chosen, victim));
}

}  // namespace mox
