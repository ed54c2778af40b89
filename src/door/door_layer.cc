#include "door/door_layer.h"

namespace mox {

DoorLayer::DoorLayer(ConsoleDevice& console, Clock& clock)
    : screen_(console),
      input_(screen_, clock, output_),
      status_(screen_, clock, output_, visit_over),
      sysop_keys_(screen_, clock, output_, input_, status_, visit_over),
      clock_(clock) {}

DoorLayer::~DoorLayer() {
  output_.close_line();
}

}  // namespace mox
