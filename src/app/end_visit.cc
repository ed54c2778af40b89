/*
 * Saves the visit's records unless the caller had no character, then writes the minutes left into
 * the node's drop file.
 */
#include "app/end_visit.h"

#include "data/info_file.h"
#include "door/drop_file.h"

namespace mox {

void end_visit(Visit& visit, EndReason reason) {
  const std::string drop_file = drop_file_path(visit.host_dir, visit.node_text);
  if (reason == EndReason::kNotInPlayerFile) {
    write_minutes_left(drop_file, visit.door().minutes_left());
    return;
  }
  save_visit(visit);
  const int32_t minutes =
      visit.player.dead == PlayerRecord::kDead ? 0 : visit.door().minutes_left();
  write_minutes_left(drop_file, minutes);
}

}  // namespace mox
