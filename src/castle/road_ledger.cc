/*
 * Runs the road ledger event: the caller types a saying, which replaces one of the ten in the
 * sayings file, chosen at random.
 */
#include "castle/road_ledger.h"

#include <string>
#include <vector>

#include "data/sayings_file.h"
#include "text/spoken.h"

namespace mox {

void road_ledger_event(Visit& visit) {
  TextOps& io = visit.io;
  io.clear_screen();
  io.write_line("On the road to the castle a shadowy figure darts out of the trees ahead");
  io.write_line("of you.  It stops, thumbs hurriedly through a battered ledger, mutters");
  io.write_line("something, then stuffs the book into the hollow of an old oak and runs");
  io.write_line("off into the woods, giggling in a deep voice.");
  io.write_line("You fish the ledger out of the hollow.  Inside is a list headed");
  io.write_line(spoken("Ten Things To Say", {.words = '%'}) + "`2, in a large and clumsy hand.");
  io.write_line("A pencil stub appears in your fingers.  Without quite knowing why, you");
  io.write_line("rub out one of the ten at random and write a saying of your own:");
  io.write_line();
  io.write_text("`8: ");
  // The saying is read before the slot is drawn, so the caller never learns which saying was
  // rubbed out.
  const Text saying = io.read_line();
  const std::size_t replaced = visit.random(kSayings);

  // The file is written with the visit's clock; whatever the caller typed, including an empty
  // line, is passed on as the new saying.
  replace_saying(visit.module_dir, visit.clock, replaced, saying);
}

}  // namespace mox
