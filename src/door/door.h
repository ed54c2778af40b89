// The door: everything between the game's text operations and the caller's
// line and the sysop's console. The game layer never touches the line or the
// console itself; it writes finished bytes (colour codes already expanded)
// and asks for keys and lines through this interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/visit_over.h"

namespace mox {

class Door {
 public:
  virtual ~Door() = default;

  // True when there is no remote caller: all I/O is on the console.
  virtual bool local_mode() const = 0;

  // Text to the caller and the console, without and with a line end. What is
  // written is held until the program waits (a key, a line, a sleep of the
  // door's clock, the end of the run) and leaves then as one text.
  virtual void write(std::string_view bytes) = 0;
  virtual void write_line(std::string_view bytes) = 0;
  virtual void clear_screen() = 0;

  // One key from the caller or the sysop; never 0, Ctrl-A or Ctrl-N. A wait
  // the board's limits end (MOX_IDLE) ends the visit (VisitEnded).
  virtual uint8_t read_key() = 0;
  // Any key, as at a "<MORE>" pause; once the board's limits close the visit
  // it passes without one.
  virtual void pause_for_key() { read_key(); }
  // One line, echoed and edited as typed, without its CR.
  virtual std::string read_line() = 0;
  // A key is waiting on the sysop's keyboard (it stays waiting).
  virtual bool console_key_waiting() = 0;

  // The time check made at every menu key: the status bar is drawn afresh,
  // or, once the caller's time is used up, the caller gets an empty line and
  // visit_over is set (time up).
  virtual void check_time() = 0;
  virtual int16_t minutes_left() = 0;

  // A plain line on the sysop's console only; the caller never sees it.
  virtual void console_line(std::string_view text) = 0;

  // Whether the visit must end at the next menu prompt, and why.
  const VisitOver& visit_over() const { return visit_over_; }

 protected:
  VisitOver visit_over_;
};

}  // namespace mox
