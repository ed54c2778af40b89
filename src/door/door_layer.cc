#include "door/door_layer.h"

namespace mox {

DoorLayer::DoorLayer(ConsoleDevice& console, Clock& clock)
    : screen_(console),
      clock_(clock, output_),
      input_(screen_, clock_, output_),
      status_(screen_, clock_, output_, visit_over),
      sysop_keys_(screen_, clock_, output_, input_, status_, visit_over) {}

DoorLayer::~DoorLayer() {
  output_.send_held_at_end();
  output_.close_line();
}

}  // namespace mox
