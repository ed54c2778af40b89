// The board's idle limit (MOX_IDLE) and, with it set, the time limit and the
// sysop's eject ending a key wait at once.
#include "door/wait_limits.h"

#include <gtest/gtest.h>

#include "door/door_fixture.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::kF10;
using testing::kF2;
using testing::ScriptExhausted;

struct WaitLimitsTest : testing::DoorTest {
  // How a wait ended: the reason the visit ended, or nothing when the script
  // ran out of keys first (the wait would have gone on).
  std::optional<EndReason> wait_ends(const std::function<void()>& wait) {
    try {
      wait();
    } catch (const VisitEnded& ended) {
      return ended.reason;
    } catch (const ScriptExhausted&) {
    }
    return std::nullopt;
  }
};

TEST_F(WaitLimitsTest, AnIdleCallerIsToldAndTheVisitEndsSavedAsAtTimeUp) {
  start();
  door.set_idle_limit(2);
  line->sent.clear();
  // Keys 90 s apart keep the caller in; then nothing for two minutes.
  arrive_over_time({{90'000, "a"}, {180'000, "b"}}, 1000);
  EXPECT_EQ(door.read_key(), 'a');
  EXPECT_EQ(door.read_key(), 'b');
  const int64_t waiting_from = clock.monotonic;
  EXPECT_EQ(wait_ends([&] { door.read_key(); }), EndReason::kIdle);
  EXPECT_GE(clock.monotonic - waiting_from, 120'000);
  EXPECT_LE(clock.monotonic - waiting_from, 121'000);
  program_waits();
  EXPECT_EQ(line->sent, "\r\nYou have been idle for 2 minutes and are returned to the BBS.\r\n");
  // Closing, a "<MORE>" pause passes and every other wait ends the visit.
  door.pause_for_key();
  EXPECT_EQ(wait_ends([&] { door.read_line(); }), EndReason::kIdle);
  EXPECT_EQ(wait_ends([&] { door.read_key(); }), EndReason::kIdle);
}

TEST_F(WaitLimitsTest, WithoutTheSettingAWaitLastsUntilAKey) {
  start();
  arrive_over_time({}, 60'000);  // hours of silence, the time used up too
  clock.now = TimeOfDay{13, 0, 0};
  console.type(kF10);
  EXPECT_EQ(wait_ends([&] { door.read_key(); }), std::nullopt);
  EXPECT_EQ(door.visit_over().reason(), EndReason::kEjected);
}

TEST_F(WaitLimitsTest, WithTheSettingTimeUpAndTheEjectEndTheWaitAtOnce) {
  start();
  door.set_idle_limit(10);
  line->sent.clear();
  // The drop file grants 30 minutes from 12:00:00.
  clock.on_sleep = [&](int) { clock.now = TimeOfDay{12, 30, 0}; };
  EXPECT_EQ(wait_ends([&] { door.read_key(); }), EndReason::kTimeUp);
  program_waits();
  EXPECT_EQ(line->sent, "\r\n");  // the empty line of time up, as at a menu key
  EXPECT_THAT(status_row(), testing::Not(testing::HasSubstr(":")));
}

TEST_F(WaitLimitsTest, WithTheSettingTheEjectEndsTheWaitAtOnce) {
  start();
  door.set_idle_limit(10);
  line->sent.clear();
  console.type(kF10);
  EXPECT_EQ(wait_ends([&] { door.read_line(); }), EndReason::kEjected);
  program_waits();
  EXPECT_EQ(line->sent,
            "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the BBS!");
}

// An F10 inside a chat ends the chat and the wait it stands in.
TEST_F(WaitLimitsTest, WithTheSettingTheEjectEndsAChat) {
  start();
  door.set_idle_limit(10);
  console.type(kF2 + "hi" + kF10 + "more");
  EXPECT_EQ(wait_ends([&] { door.read_key(); }), EndReason::kEjected);
  EXPECT_EQ(console.keys.size(), 4u);  // the chat took nothing after F10
}

TEST(ParseIdleMinutes, WhatTheSysopMayWrite) {
  const struct {
    const char* value;
    std::optional<int> minutes;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"0", 0},
      {"5", 5},
      {"99999", 1440},
      {"-1", std::nullopt},
      {"5m", std::nullopt},
      {"five", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(parse_idle_minutes(c.value), c.minutes);
  }
}

}  // namespace
}  // namespace mox
