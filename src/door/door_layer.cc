/*
 * Builds the door's rooms in declaration order and links them; key waits send held text first, and
 * a wait ending without a key throws VisitEnded with the visit's reason.
 */
#include "door/door_layer.h"

#include "base/ending.h"

namespace mox {

DoorLayer::DoorLayer(ConsoleDevice& console, Clock& clock)
    : screen_(console),
      clock_(clock, output_),
      input_(screen_, clock_, output_),
      time_(clock_),
      status_(screen_, output_, time_),
      time_check_(time_, status_, visit_over_),
      console_keys_(screen_, clock_, output_, input_, status_, time_, visit_over_),
      limits_(clock_, output_, time_check_, visit_over_) {
  // limits_ is declared and built last, so the key wait can get it only here.
  input_.set_limits(&limits_);
  // The send patience asks the caller's time whether it is used up.
  output_.patience().set_time_check([this] { return time_.used_up(); });
}

uint8_t DoorLayer::read_key() {
  output_.send_held();
  const std::optional<uint8_t> key = input_.read_key();
  if (!key) throw VisitEnded{visit_over_.reason()};
  return *key;
}

void DoorLayer::pause_for_key() {
  output_.send_held();
  // Closing, the pause passes: any key would have done.
  input_.read_key();
}

DoorLayer::~DoorLayer() {
  output_.send_held_at_end();
  output_.close_line();
}

}  // namespace mox
