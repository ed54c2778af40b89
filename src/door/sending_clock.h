// The clock the game and the door wait by. Before any sleep (a pause's step,
// a lock's wait, the door's own pauses) what the door holds for the caller
// and the console leaves, so nothing the caller should see waits with it.
#pragma once

#include <cstdint>

#include "door/door_output.h"
#include "platform/clock.h"
#include "platform/signals.h"

namespace mox {

class SendingClock : public Clock {
 public:
  SendingClock(Clock& clock, DoorOutput& output) : clock_(clock), output_(output) {}

  TimeOfDay time_of_day() override { return clock_.time_of_day(); }
  Date today() override { return clock_.today(); }
  int64_t monotonic_ms() override { return clock_.monotonic_ms(); }
  // An ending signal (SIGTERM, SIGHUP, SIGINT) ends a sleep's wait too, a
  // lock's among them, before it sleeps again.
  void sleep_ms(int ms) override {
    output_.send_held();
    if (ending_signal_caught()) output_.carrier_lost();
    clock_.sleep_ms(ms);
  }

 private:
  Clock& clock_;
  DoorOutput& output_;
};

}  // namespace mox
