/*
 * Runs the gate guard's menu: the caller may walk on to the courtyard, hear the guard's gossip, or
 * insult him and start the gate guard fight, which never comes back here.
 */
#include "castle/guard_talk.h"

#include "castle/courtyard.h"
#include "castle/gate_guard.h"
#include "castle/place.h"
#include "text/spoken.h"

namespace mox {

namespace {

void guard_gossip(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line();
  // Each line is passed through spoken() with '%' as its word colour before it is written.
  for (const char* line : {
           "Ach, ye want th' news, do ye?  Main thing is ta look aroun', see.",
           "There be a healer what's lost 'er ring, an' a prince what's lost 'imself.",
           "Some fool keeps on 'bout a bear in th' cellars, an' Ruffles swears",
           "another reality be pokin' through th' walls o' nights.  Strange times.",
       })
    io.write_line(spoken(line, {.words = '%'}));
  io.more_pause();
}

}  // namespace

void talk_with_guard(Visit& visit) {
  run_place(visit, {"Guard", "Guard"},
            {
                {'A', visit_courtyard},
                {'G', guard_gossip},
                {'I', fight_gate_guard},
                {'N', leave},
            });
}

}  // namespace mox
