/*
 * Draws the prompt again until an accepted key comes. The door's time check runs after every key,
 * and a visit that is over ends even on an accepted key.
 */
#include "screens/menu.h"

#include <string>

#include "base/ending.h"
#include "screens/stats.h"

namespace mox {

namespace {

uint8_t upper(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 32) : key;
}

}  // namespace

uint8_t menu_prompt(Visit& visit, PromptStart start, const Text& title, const KeySet& keys,
                    const std::function<void()>& screen) {
  TextOps& io = visit.io;
  std::string listed;
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Each letter is followed by a comma, so V closes the list: keys A and C give "A,C,V".
    if (keys.contains(static_cast<uint8_t>(c))) (listed += c) += ',';
  }
  listed += 'V';

  uint8_t key = 0;
  // After a wrong key the prompt follows a blank line, and the screen is not drawn again.
  for (bool first = true;; first = false) {
    if (first && screen) screen();
    if (!first) {
      io.write_line();
    } else if (start == PromptStart::kEmptyLine) {
      io.write_line();
    } else {
      io.write_text("  ");
    }
    io.write_text("`5  " + title);
    if (keys.contains('?')) io.write_line("`8  (? for Menu)");
    io.write_line("`8  (" + Text(listed) + ")");
    io.write_line();
    io.write_text("`2  Your command, ");
    io.write_text("`0" + visit.player.name);
    io.write_text("`2 : ");
    key = upper(io.read_key());
    const bool answered = keys.contains(key) || key == 'V' || key == '2';
    io.write_text("`2" + Text(std::string(1, static_cast<char>(key))));
    // Moves the cursor back over the echoed key.
    io.write_text("\x1b[1D");
    visit.door().check_time();
    const VisitOver& over = visit.door().visit_over();
    // V gets its line end after the stats screen instead.
    if (answered && key != 'V' && !over) io.write_line();
    if (over) throw VisitEnded{over.reason()};
    if (answered) break;
  }
  if (key == 'V') {
    show_stats(visit);
    io.write_line();
  }
  return key;
}

}  // namespace mox
