// The loop every place of the castle runs: show its section, ask for a key
// with the shared prompt, act on it, and show the section again, until the
// caller presses the place's leave key or an action says the caller leaves.
// A key the place does not act on (?, V, 2, or a way to somewhere not open
// yet) only redraws the place.
#pragma once

#include <initializer_list>

#include "screens/visit.h"

namespace mox {

// What follows an action: the place's screen again, or back to its caller.
enum class Next { kStay, kLeave };

struct Place {
  const char* section;  // display section in MOX.PHE
  const char* title;    // shown by the prompt
  const char* keys;     // the keys the prompt accepts
  char leave_key;       // returns to the place that called; 0 for none
  // Shown between the section and the prompt (the bank's balances).
  void (*after_section)(Visit&) = nullptr;
  // The screen is cleared as soon as a key is taken, before it is acted on.
  bool clear_after_key = false;
};

struct Action {
  constexpr Action(char action_key, void (*action)(Visit&)) : key(action_key), stay(action) {}
  constexpr Action(char action_key, Next (*action)(Visit&)) : key(action_key), then(action) {}

  Next run(Visit& visit) const;

  char key;
  void (*stay)(Visit&) = nullptr;  // the caller always stays
  Next (*then)(Visit&) = nullptr;  // the action decides
};

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions);

}  // namespace mox
