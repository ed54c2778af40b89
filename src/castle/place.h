// The loop every place of the castle runs: show its section, ask for a key
// with the shared prompt, act on it, and show the section again, until an
// action says the caller leaves.
//
// A place's keys are the keys of its action table, written once there; the
// prompt takes ? in every place besides, which only redraws it (as do V and
// 2 when the table does not act on them).
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "screens/visit.h"

namespace mox {

// What follows an action: the place's screen again, or back to its caller.
enum class Next { kStay, kLeave };

struct Place {
  const char* section;  // display section in MOX.PHE
  const char* title;    // shown by the prompt
  // Shown between the section and the prompt (the bank's balances).
  void (*after_section)(Visit&) = nullptr;
  // The screen is cleared as soon as a key is taken, before it is acted on.
  bool clear_after_key = false;
};

// One key of a place and what it does. The handler may carry what it needs
// (a lambda's captures); one that returns nothing always keeps the caller in
// the place, one that returns Next decides.
struct Action {
  template <std::invocable<Visit&> Handler>
  Action(char action_key, Handler handler) : key(action_key) {
    using Result = std::invoke_result_t<Handler&, Visit&>;
    if constexpr (std::is_same_v<Result, Next>) {
      run = std::move(handler);
    } else {
      static_assert(std::is_void_v<Result>, "an action returns nothing or Next");
      run = [handler = std::move(handler)](Visit& visit) {
        handler(visit);
        return Next::kStay;
      };
    }
  }

  char key;
  std::function<Next(Visit&)> run;
};

// The action of a place's way back to the place that called it.
inline Next leave(Visit&) {
  return Next::kLeave;
}

void run_place(Visit& visit, const Place& place, std::initializer_list<Action> actions);

}  // namespace mox
