// The loop every place of the castle runs: show its section, ask for a key
// with the shared prompt, act on it, and show the section again, until the
// caller presses the place's leave key. A key the place does not act on
// (?, V, 2, or a way to somewhere not open yet) only redraws the place.
#pragma once

#include <initializer_list>

#include "data/visit.h"

namespace mox {

struct Place {
  const char* section;  // display section in MOX.PHE
  const char* title;    // shown by the prompt
  const char* keys;     // the keys the prompt accepts
  char leave_key;       // returns to the place that called; 0 for none
};

struct Action {
  char key;
  void (*run)(Visit&);
};

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions);

}  // namespace mox
