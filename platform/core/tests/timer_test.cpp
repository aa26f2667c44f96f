/*
 * Checks window and thread timers against the headless clock, so the tests never wait in real
 * time. AdvanceClock moves the time and lets due timers fire, and the recorder's log then shows
 * which ids ticked and in what order.
 */
#include <algorithm>

#include "platform/core/tests/test_windows.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class TimerTest : public WindowTest {
 protected:
  // WM_TIMER carries the timer id in wParam.
  std::vector<WPARAM> Ticks() const {
    std::vector<WPARAM> out;
    for (const Logged& l : Recorder::Get().Only({WM_TIMER})) out.push_back(l.m_wParam);
    return out;
  }
};

TEST_F(TimerTest, TicksEveryPeriodInTimeOrder) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  EXPECT_EQ(SetTimer(h, 143, 100, nullptr), 143u);
  EXPECT_EQ(SetTimer(h, 2, 30, nullptr), 2u);
  headless::AdvanceClock(99);
  // The 30 ms timer fired at 30, 60 and 90.
  EXPECT_THAT(Ticks(), ElementsAre(2u, 2u, 2u));
  headless::AdvanceClock(1);
  EXPECT_THAT(Ticks(), ElementsAre(2u, 2u, 2u, 143u));
  Recorder::Get().Clear();
  headless::AdvanceClock(1000);
  const std::vector<WPARAM> ticks = Ticks();
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), WPARAM{143}), 10);
  // The clock runs from 100 to 1100: id 143 fires at 200 to 1100, and id 2 at 120 to 1080, which
  // is 33 ticks.
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), WPARAM{2}), 33);
}

TEST_F(TimerTest, SettingAnIdAgainRestartsIt) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  SetTimer(h, 1, 100, nullptr);
  headless::AdvanceClock(90);
  SetTimer(h, 1, 100, nullptr);  // restart: the next tick is 100 ms from now
  headless::AdvanceClock(90);
  EXPECT_TRUE(Ticks().empty());
  headless::AdvanceClock(10);
  EXPECT_THAT(Ticks(), ElementsAre(1u));
  EXPECT_TRUE(KillTimer(h, 1));
  EXPECT_FALSE(KillTimer(h, 1));
  headless::AdvanceClock(500);
  EXPECT_EQ(Ticks().size(), 1u);
}

TEST_F(TimerTest, TimersComeAfterPostedMessagesAndEndWithTheWindow) {
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  SetTimer(h, 9, 10, nullptr);
  // Sets the time without dispatching, so five periods pass unserved.
  headless::Driver().SetNowMs(headless::Driver().NowMs() + 50);
  PostMessageA(h, WM_USER, 0, 0);
  headless::RunUntilIdle();
  // One WM_TIMER however late, after the posted message.
  EXPECT_THAT(Recorder::Get().Messages({WM_USER, WM_TIMER}), ElementsAre(WM_USER, WM_TIMER));
  DestroyWindow(h);
  Recorder::Get().Clear();
  headless::AdvanceClock(100);
  EXPECT_TRUE(Ticks().empty());
}

int g_nProcTicks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_nProcTicks; }

TEST_F(TimerTest, ThreadTimersCallTheirProcedure) {
  g_nProcTicks = 0;
  // Without a window the call picks the id, which is needed to kill the timer.
  const UINT_PTR id = SetTimer(nullptr, 0, 25, CountTick);
  EXPECT_NE(id, 0u);
  headless::AdvanceClock(100);
  // Ticks at 25, 50, 75 and 100; the end time counts.
  EXPECT_EQ(g_nProcTicks, 4);
  KillTimer(nullptr, id);
}

}  // namespace
}  // namespace coretest
