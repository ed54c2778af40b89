#include "castle/place.h"

#include "screens/menu.h"
#include "screens/section.h"

namespace mox {

Next Action::run(Visit& visit) const {
  if (then != nullptr) return then(visit);
  stay(visit);
  return Next::kStay;
}

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions) {
  const KeySet keys(place.keys);
  for (;;) {
    // The section, what follows it and the prompt are drawn as one text.
    section_interlude(visit);
    const uint8_t key = menu_prompt(visit, PromptStart::kEmptyLine, place.title, keys, [&] {
      draw_section(visit, place.section);
      if (place.after_section != nullptr) place.after_section(visit);
    });
    if (place.clear_after_key) visit.io.clear_screen();
    if (place.leave_key != 0 && key == place.leave_key) return;
    for (const Action& action : actions) {
      if (action.key == key) {
        if (action.run(visit) == Next::kLeave) return;
        break;
      }
    }
  }
}

}  // namespace mox
