#include "screens/section.h"

#include <string>
#include <vector>

#include "data/sayings_file.h"

namespace mox {

namespace {

bool is_head(const std::string& line) {
  return line.starts_with("@#");
}

}  // namespace

void show_section(Visit& visit, std::string_view name) {
  section_interlude(visit);
  draw_section(visit, name);
}

void section_interlude(Visit& visit) {
  if (visit.random(80) == 42) ruffles_sign(visit);
}

void draw_section(Visit& visit, std::string_view name) {
  visit.io.clear_screen();
  const std::vector<std::string>* kept = visit.display_file.lines(visit.module_dir);
  if (kept == nullptr) {
    visit.io.write_line("`)MOX.PHE MISSING ERROR!  ALERT SYSOP!");
    return;
  }
  const std::vector<std::string>& lines = *kept;
  const std::string head = "@#" + upper_case(name).str();
  const std::size_t count = lines.size();
  bool found = false;
  std::size_t next = 0;
  while (next < count) {
    if (lines[next++] != head) continue;
    found = true;
    // The line after the last one is never shown: the file's last line ends
    // every section that runs into it.
    while (next < count && !is_head(lines[next]) && next + 1 < count &&
           !visit.door().console_key_waiting()) {
      visit.io.write_line(lines[next++]);
    }
    // A head line that ended the section is used up and is not matched again.
    if (next < count && is_head(lines[next])) ++next;
  }
  if (!found) {
    visit.io.write_line(upper_case(name) + " display not found in MOX.PHE");
  }
}

void ruffles_sign(Visit& visit) {
  visit.io.clear_screen();
  const std::vector<Text> sayings = read_sayings(visit.module_dir);
  const std::size_t k = visit.random(kSayings);
  const Text saying = k < sayings.size() ? sayings[k] : Text();
  visit.io.write_line("Out of nowhere, Ruffles the Barbarian bounds into your path, twirling");
  visit.io.write_line("in his pink tutu.  He lets out a deep, manly giggle, scribbles on a");
  visit.io.write_line("wooden sign with a stub of charcoal and holds it up for you to read:");
  visit.io.write_line();
  visit.io.write_line("`4" + saying);
  visit.io.more_pause();
}

}  // namespace mox
