#include "castle/place.h"

#include "screens/menu.h"
#include "screens/section.h"

namespace mox {

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions) {
  KeySet keys("?");
  for (const Action& action : actions)
    keys.add(action.key);
  for (;;) {
    // The section, what follows it and the prompt are drawn as one text.
    section_interlude(visit);
    const uint8_t key = menu_prompt(visit, PromptStart::kEmptyLine, place.title, keys, [&] {
      draw_section(visit, place.section);
      if (place.after_section != nullptr) place.after_section(visit);
    });
    if (place.clear_after_key) visit.io.clear_screen();
    for (const Action& action : actions) {
      if (action.key == key) {
        if (action.run(visit) == Next::kLeave) return;
        break;
      }
    }
  }
}

}  // namespace mox
