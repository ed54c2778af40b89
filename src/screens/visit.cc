/*
 * Links a visit to the module's visitor file: load_visitor copies the stored record and its offset
 * into Visit and sets the day flags by how the caller arrived, and save_visit hands both records
 * and that offset back for writing.
 */
#include "screens/visit.h"

#include "data/visit_save.h"

namespace mox {

void load_visitor(Visit& visit) {
  const LoadedVisitor loaded =
      load_visitor_record(visit.visitor_file(), visit.player.name, visit.clock);
  visit.visitor = loaded.record;
  visit.visitor_offset = loaded.offset;
  switch (loaded.arrival) {
    case LoadedVisitor::Arrival::kFirstVisit:
      // A first visit brings a road event only on a draw of 9; a new day uses 6.
      visit.road_event_due = visit.random(10) == 9;
      break;
    case LoadedVisitor::Arrival::kNewDay:
      visit.road_event_due = visit.random(10) == 6;
      start_new_day(visit.visitor, visit.clock.today());
      visit.day_rolled_over = true;
      break;
    case LoadedVisitor::Arrival::kSameDay:
      visit.road_event_due = false;
      break;
  }
}

void save_visit(Visit& visit) {
  save_visit_records(visit.player_file, visit.visitor_file(), visit.player, visit.visitor,
                     visit.visitor_offset, visit.clock);
}

}  // namespace mox
