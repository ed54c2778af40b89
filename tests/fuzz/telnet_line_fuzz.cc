// A telnet client's bytes, in reads cut at any byte: what reaches the game is
// the data the client sent, with every command and sub-negotiation taken out,
// IAC IAC one 0xFF and CR LF or CR NUL one CR. The door's replies are whole
// commands, refuse every option it does not know, and answer no request twice.
// The same bytes written to the client leave with every 0xFF doubled.
//
// Input: see fuzz::chop_stream.
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "platform/telnet_line.h"

namespace mox {

using namespace telnet;

namespace {

struct ClientBytes {
  std::string keys;
  std::size_t requests = 0;  // WILL, WONT, DO and DONT
};

// The client's bytes read in one piece.
ClientBytes reference(std::string_view in) {
  ClientBytes sent;
  std::string data;
  bool in_sub = false;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto byte = static_cast<uint8_t>(in[i++]);
    if (byte != kIac) {
      if (!in_sub) data += static_cast<char>(byte);
      continue;
    }
    if (i == in.size()) break;
    const auto command = static_cast<uint8_t>(in[i++]);
    if (command == kIac) {
      if (!in_sub) data += '\xff';
    } else if (in_sub && command == kSe) {
      in_sub = false;
    } else {
      // Any other command, also one that breaks into a sub-negotiation never closed.
      in_sub = command == kSb;
      if (command >= kWill && command <= kDont) {
        ++sent.requests;
        ++i;  // the option
      }
    }
  }
  // The data's CR LF and CR NUL are one CR.
  bool after_cr = false;
  for (const char c : data) {
    if (after_cr && (c == '\n' || c == '\0')) {
      after_cr = false;
      continue;
    }
    sent.keys += c;
    after_cr = c == '\r';
  }
  return sent;
}

bool is_fitting_reply(const std::string& reply) {
  if (reply.size() != 3 || static_cast<uint8_t>(reply[0]) != kIac) return false;
  const auto verb = static_cast<uint8_t>(reply[1]);
  const auto option = static_cast<uint8_t>(reply[2]);
  if (verb == kWill) return option == kEcho || option == kSuppressGoAhead || option == kBinary;
  if (verb == kDo) return option == kSuppressGoAhead || option == kBinary;
  return verb == kWont || verb == kDont;
}

// The bytes as the client reads them: IAC IAC one 0xFF, and with the NUL
// after a CR left out (it is there only while binary data is refused).
std::string as_client_reads(std::string_view out) {
  std::string read;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (static_cast<uint8_t>(out[i]) == kIac) {
      if (i + 1 == out.size() || static_cast<uint8_t>(out[i + 1]) != kIac)
        fuzz::fail("a 0xFF left single on its way out");
      ++i;
    }
    if (out[i] == '\0' && !read.empty() && read.back() == '\r') continue;
    read += out[i];
  }
  return read;
}

std::string without_nul_after_cr(std::string_view bytes) {
  std::string kept;
  for (const char c : bytes) {
    if (c == '\0' && !kept.empty() && kept.back() == '\r') continue;
    kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzz::ChoppedStream stream =
      fuzz::chop_stream(std::string_view(reinterpret_cast<const char*>(data), size));
  auto scripted = std::make_unique<fuzz::ScriptedLine>(stream);
  const fuzz::ScriptedLine& client = *scripted;
  TelnetLine line(std::move(scripted));
  MOX_FUZZ_CHECK(client.writes().size() == 1);  // the door's offers

  const ClientBytes expected = reference(stream.bytes);
  MOX_FUZZ_CHECK(fuzz::read_until_gone(line, stream) == expected.keys);
  const std::size_t replies = client.writes().size() - 1;
  MOX_FUZZ_CHECK(replies <= expected.requests);
  for (std::size_t i = 1; i < client.writes().size(); ++i)
    MOX_FUZZ_CHECK(is_fitting_reply(client.writes()[i]));

  line.write_all(std::string(stream.bytes));
  MOX_FUZZ_CHECK(client.writes().size() == replies + 2);
  MOX_FUZZ_CHECK(as_client_reads(client.writes().back()) == without_nul_after_cr(stream.bytes));
  return 0;
}

}  // namespace mox
