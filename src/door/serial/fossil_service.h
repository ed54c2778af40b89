// The project's own FOSSIL service for Linux: it answers the FOSSIL functions
// the door calls, for the port in DX (FOSSIL port k is the board's port k+1,
// whose line is chosen as for every driver). A port's line is opened by
// function 04h and let go by 05h. A block written by function 19h leaves in
// one write before the call returns, together with any bytes of function 01h
// gathered before it; those bytes alone leave when the program next asks for
// the status, flushes or lets go of the port, or when the output buffer is
// full. Input is read ahead into the input buffer.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "door/serial/fossil_call.h"
#include "door/serial/line_choice.h"

namespace mox {

class LineFossilService : public FossilInterrupt {
 public:
  // Names no other product: what the sysop sees under the environment line.
  static constexpr std::string_view kIdentification = "Gravenholt line service, revision 1";
  static constexpr uint8_t kRevision = 1;
  // The FOSSIL convention level the service follows.
  static constexpr uint8_t kConventionLevel = 5;
  // Where the service is resident: its identification text is at offset 0.
  static constexpr uint16_t kResidentSegment = 0x0C80;
  static constexpr std::size_t kBufferSize = 2048;

  explicit LineFossilService(LineOpener open_line);
  ~LineFossilService() override;

  void call(FossilRegisters& registers) override;
  RealMemory& memory() override { return memory_; }
  int readiness_fd(uint16_t port) const override;

  // The rate in bit/s that speed code `al` of function 00h asks for; with the
  // extended marker the codes of 600 and 1200 name 57600 and 115200.
  static int32_t rate_for_code(uint8_t al, bool extended);

 private:
  struct Port {
    std::unique_ptr<LineDevice> line;
    std::deque<uint8_t> received;  // read ahead, oldest first
    std::string outgoing;
    uint8_t speed_code = 0;
  };

  Port* port(uint16_t dx);
  void push(Port& p);
  void pull(Port& p);
  // AH and AL of function 03h; `look` first sends what is gathered and reads
  // what has come, and asks the line for its carrier.
  uint16_t status(Port* p, bool look);
  void initialise(FossilRegisters& r);
  void set_speed(Port* p, FossilRegisters& r);
  void receive_waiting(Port* p, FossilRegisters& r);
  void write_block(Port* p, FossilRegisters& r);
  void driver_info(Port* p, FossilRegisters& r);

  RealMemory memory_;
  LineOpener open_line_;
  std::map<uint16_t, Port> ports_;
};

}  // namespace mox
