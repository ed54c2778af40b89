#include "castle/gate.h"

#include "base/ending.h"
#include "castle/gate_guard.h"
#include "castle/guard_talk.h"
#include "castle/place.h"
#include "screens/section.h"

namespace mox {

namespace {

void leave_by_the_gate(Visit& visit) {
  show_section(visit, "Bye");
  throw VisitEnded{EndReason::kLeft};
}

}  // namespace

void visit_gate(Visit& visit) {
  run_place(visit, {"Gate", "Gate"},
            {
                {'H', talk_with_guard},
                {'I', fight_gate_guard},
                {'R', leave_by_the_gate},
            });
  // No action at the gate leaves it: only the end of the visit gets the caller out.
  throw VisitEnded{EndReason::kLeft};
}

}  // namespace mox
