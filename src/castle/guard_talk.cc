#include "castle/castle.h"
#include "castle/gate_guard.h"
#include "castle/location.h"

namespace mox {

namespace {

void guard_gossip(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line();
  io.write_line("`7\"`%Ach, ye want th' news, do ye?  Main thing is ta look aroun', see.`7\"");
  io.write_line(
      "`7\"`%There be a healer what's lost 'er ring, an' a prince what's lost 'imself.`7\"");
  io.write_line("`7\"`%Some fool keeps on 'bout a bear in th' cellars, an' Ruffles swears`7\"");
  io.write_line("`7\"`%another reality be pokin' through th' walls o' nights.  Strange times.`7\"");
  io.more_pause();
}

}  // namespace

void talk_with_guard(Visit& visit) {
  run_place(visit, {"Guard", "Guard", "AGIN?", 'N'},
            {
                {'A', visit_courtyard},
                {'G', guard_gossip},
                {'I', fight_gate_guard},
            });
}

}  // namespace mox
