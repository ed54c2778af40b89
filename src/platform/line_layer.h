// A line that stands in front of another and changes what passes: the base
// of the protocol and character set layers. Everything a layer does not
// change goes straight through to the line behind it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/line_device.h"

namespace mox {

class LineLayer : public LineDevice {
 public:
  explicit LineLayer(std::unique_ptr<LineDevice> inner) : inner_(std::move(inner)) {}

  void set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) override {
    inner_->set_line(bits_per_second, data_bits, parity, stop_bits);
  }
  int read_available(uint8_t* buffer, int size) override {
    return inner_->read_available(buffer, size);
  }
  bool write_all(const std::string& bytes) override { return inner_->write_all(bytes); }
  void drain() override { inner_->drain(); }
  void set_send_patience(SendPatience* patience) override { inner_->set_send_patience(patience); }
  bool carrier() override { return inner_->carrier(); }
  ModemLines modem_lines() override { return inner_->modem_lines(); }
  void set_modem_outputs(bool dtr, bool rts) override { inner_->set_modem_outputs(dtr, rts); }
  bool has_modem_lines() const override { return inner_->has_modem_lines(); }
  int input_fd() const override { return inner_->input_fd(); }
  int write_calls() const override { return inner_->write_calls(); }

 protected:
  LineDevice& inner() { return *inner_; }
  // Puts the layers `wrap` makes between this layer and the line behind it.
  template <typename Wrap>
  void wrap_inner(Wrap wrap) {
    inner_ = wrap(std::move(inner_));
  }

 private:
  std::unique_ptr<LineDevice> inner_;
};

}  // namespace mox
