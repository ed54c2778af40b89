#include "platform/telnet_line.h"

namespace mox {

using namespace telnet;

namespace {

// Options the door performs when asked, and options it lets the client perform.
bool door_performs(uint8_t option) {
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}
bool client_may_perform(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

}  // namespace

TelnetLine::TelnetLine(std::unique_ptr<LineDevice> inner) : LineLayer(std::move(inner)) {
  ours_[kEcho] = ours_[kSuppressGoAhead] = ours_[kBinary] = Option::kAsked;
  theirs_[kBinary] = Option::kAsked;
  const uint8_t offers[] = {kIac, kWill, kEcho,   kIac, kWill, kSuppressGoAhead,
                            kIac, kWill, kBinary, kIac, kDo,   kBinary};
  LineLayer::write_all(std::string(reinterpret_cast<const char*>(offers), sizeof offers));
}

int TelnetLine::read_available(uint8_t* buffer, int size) {
  // A read that held only protocol is no reason to report nothing while more waits.
  for (;;) {
    const int n = LineLayer::read_available(buffer, size);
    if (n <= 0) return n;
    const int kept = filter(buffer, n);
    if (kept > 0) return kept;
  }
}

int TelnetLine::filter(uint8_t* bytes, int size) {
  int kept = 0;
  for (int i = 0; i < size; ++i) {
    const uint8_t byte = bytes[i];
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else if (after_cr_ && (byte == '\n' || byte == '\0')) {
          after_cr_ = false;
        } else {
          bytes[kept++] = byte;
          after_cr_ = byte == '\r';
        }
        break;
      case State::kCommand:
        if (byte == kIac) {
          bytes[kept++] = byte;
          after_cr_ = false;
          state_ = State::kData;
        } else {
          command(byte);
        }
        break;
      case State::kOption:
        negotiate(verb_, byte);
        state_ = State::kData;
        break;
      case State::kSub:
        if (byte == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        if (byte == kIac) {
          state_ = State::kSub;  // a 0xFF inside the sub-negotiation
        } else if (byte == kSe) {
          state_ = State::kData;
        } else {
          command(byte);  // a sub-negotiation never closed: the command ends it
        }
        break;
    }
  }
  return kept;
}

void TelnetLine::command(uint8_t byte) {
  if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSub;
  } else {
    state_ = State::kData;  // NOP, go-ahead, interrupt, break, are-you-there...: nothing to do
  }
}

// Each side of an option moves between off, asked and on; a request that
// finds the option where it asks for it is an answer and gets no reply, so
// two sides never negotiate in a loop.
void TelnetLine::negotiate(uint8_t verb, uint8_t option) {
  const bool to_us = verb == kDo || verb == kDont;
  Option& state = to_us ? ours_[option] : theirs_[option];
  const bool enable = verb == kDo || verb == kWill;
  const bool allowed = to_us ? door_performs(option) : client_may_perform(option);
  if (enable) {
    if (state == Option::kOn) return;
    if (!allowed) return reply(to_us ? kWont : kDont, option);
    const bool was_asked = state == Option::kAsked;
    state = Option::kOn;
    if (!was_asked) reply(to_us ? kWill : kDo, option);
  } else {
    const bool was_on = state == Option::kOn;
    state = Option::kOff;
    if (was_on) reply(to_us ? kWont : kDont, option);
  }
}

void TelnetLine::reply(uint8_t verb, uint8_t option) {
  const char bytes[] = {static_cast<char>(kIac), static_cast<char>(verb),
                        static_cast<char>(option)};
  LineLayer::write_all(std::string(bytes, sizeof bytes));
}

bool TelnetLine::write_all(const std::string& bytes) {
  // Without binary data the network's line end rules hold: CR is CR LF or CR NUL.
  const bool binary = ours_[kBinary] != Option::kOff;
  std::string out;
  out.reserve(bytes.size() + 16);
  for (const char c : bytes) {
    if (cr_pending_ && c != '\n' && !binary) out += '\0';
    cr_pending_ = false;
    out += c;
    if (static_cast<uint8_t>(c) == kIac) out += c;
    if (c == '\r') cr_pending_ = true;
  }
  return LineLayer::write_all(out);
}

}  // namespace mox
