/*
 * Runs a place's loop with its keys, section, prompt and leave key.
 */
#include "castle/location.h"

#include "presentation/menu.h"
#include "presentation/section.h"

namespace mox {

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions) {
  const KeySet keys(place.keys);
  for (;;) {
    show_section(visit, place.section);
    visit.menu_keys = keys;
    // The key is kept in the visit, so a handler can read which key brought it there.
    visit.last_key = menu_prompt(visit, PromptStart::kEmptyLine, place.title, visit.menu_keys);
    // The leave key is checked before the action table, so a leave key listed there too never
    // runs.
    if (place.leave_key != 0 && visit.last_key == place.leave_key) return;
    for (const Action& action : actions) {
      if (action.key == visit.last_key) {
        action.run(visit);
        break;
      }
    }
  }
}

}  // namespace mox
