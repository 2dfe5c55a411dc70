// A window's timers under Wine: WM_TIMER raises the timer's event by name; a one-shot timer
// fires once, a repeating one until it is disabled, a disabled one never (not even for a
// WM_TIMER already queued), and the timers stop with their window.
#include "controls/window_timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/window_base.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/surface_window.h"

namespace tavik {
namespace {

using test::TSurfaceWindow;

// Pumps messages until `done` holds or five seconds have passed; whether it holds.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 5000) return false;
    test::PumpMessagesFor(5);
  }
  return true;
}

class WindowTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create(0, 0, 100, 100, false)); }

  // Counts the timer's events by the name they carry.
  void Count(const wchar_t* name) {
    window_.Bind(name, TEvent::Timer, [this](TControlEvent& e) {
      fired_.push_back(ToUtf8(e.name));
    });
  }
  int Fired(const char* name) const {
    int count = 0;
    for (const std::string& n : fired_) count += n == name;
    return count;
  }

  TSurfaceWindow window_;
  std::vector<std::string> fired_;
};

TEST_F(WindowTimerTest, AOneShotTimerFiresOnceAndARepeatingOneUntilDisabled) {
  TWindowTimer& once = window_.AddTimer(L"Timer_Once", 10, TTimerMode::OneShot);
  TWindowTimer& again = window_.AddTimer(L"Timer_Again", 10, TTimerMode::Repeating);
  TWindowTimer& never = window_.AddTimer(L"Timer_Never", 10, TTimerMode::Repeating);
  Count(L"Timer_Once");
  Count(L"Timer_Again");
  Count(L"Timer_Never");
  // Disabled at first, and part of the window's components.
  for (TWindowTimer* timer : {&once, &again, &never}) {
    EXPECT_FALSE(timer->Enabled()) << ToUtf8(timer->Name());
    const Component* component = window_.Components().Find(timer->Name());
    ASSERT_NE(component, nullptr) << ToUtf8(timer->Name());
    EXPECT_EQ(component->kind, ComponentKind::Timer);
  }
  EXPECT_EQ(&window_.AddTimer(L"timer_once", 500, TTimerMode::Repeating), &once);
  EXPECT_EQ(once.Interval(), 10u);

  ASSERT_TRUE(once.SetEnabled(true));
  ASSERT_TRUE(again.SetEnabled(true));
  ASSERT_TRUE(PumpUntil([&] { return Fired("Timer_Again") >= 4; }));
  EXPECT_EQ(Fired("Timer_Once"), 1);
  EXPECT_FALSE(once.Enabled());
  EXPECT_TRUE(again.Enabled());
  EXPECT_EQ(Fired("Timer_Never"), 0);

  again.SetEnabled(false);
  const int counted = Fired("Timer_Again");
  test::PumpMessagesFor(100);
  EXPECT_EQ(Fired("Timer_Again"), counted);
  EXPECT_EQ(Fired("Timer_Once"), 1);
  EXPECT_EQ(Fired("Timer_Never"), 0);
}

TEST_F(WindowTimerTest, AHandlerThatDisablesItsTimerGetsOneEvent) {
  // The loading timer of the main window: repeating by nature, its handler turns it off.
  TWindowTimer& load = window_.AddTimer(L"Timer_GetSoftware", 10, TTimerMode::Repeating);
  int loads = 0;
  window_.Bind(L"Timer_GetSoftware", TEvent::Timer, [&](TControlEvent&) {
    load.SetEnabled(false);
    ++loads;
  });
  ASSERT_TRUE(load.SetEnabled(true));
  ASSERT_TRUE(PumpUntil([&] { return loads > 0; }));
  test::PumpMessagesFor(100);
  EXPECT_EQ(loads, 1);
  // Enabled again, it fires again.
  ASSERT_TRUE(load.SetEnabled(true));
  ASSERT_TRUE(PumpUntil([&] { return loads > 1; }));
  EXPECT_EQ(loads, 2);
}

TEST_F(WindowTimerTest, AQueuedTimerMessageOfADisabledTimerRaisesNothing) {
  TWindowTimer& first = window_.AddTimer(L"Timer_First", 10, TTimerMode::Repeating);
  Count(L"Timer_First");
  // A WM_TIMER posted before the timer was disabled, as the system may have queued it.
  PostMessageW(window_.Handle(), WM_TIMER, TWindowTimer::kFirstTimerId, 0);
  test::PumpMessagesFor(50);
  EXPECT_EQ(Fired("Timer_First"), 0);
  EXPECT_FALSE(first.Enabled());
  // Ids that are not the timers' are the window's own business.
  PostMessageW(window_.Handle(), WM_TIMER, TWindowTimer::kFirstTimerId + 7, 0);
  PostMessageW(window_.Handle(), WM_TIMER, 1, 0);
  test::PumpMessagesFor(50);
  EXPECT_TRUE(fired_.empty());
}

TEST_F(WindowTimerTest, ChangingTheIntervalKeepsTheTimerRunning) {
  TWindowTimer& timer = window_.AddTimer(L"Timer_Slow", 60000, TTimerMode::Repeating);
  Count(L"Timer_Slow");
  ASSERT_TRUE(timer.SetEnabled(true));
  timer.SetInterval(10);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 10u);
  EXPECT_TRUE(PumpUntil([&] { return Fired("Timer_Slow") >= 2; }));
}

TEST_F(WindowTimerTest, TimersStopWithTheirWindow) {
  TWindowTimer& timer = window_.AddTimer(L"Timer_Tick", 10, TTimerMode::Repeating);
  Count(L"Timer_Tick");
  ASSERT_TRUE(timer.SetEnabled(true));
  ASSERT_TRUE(window_.Destroy());
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(timer.SetEnabled(true));
  EXPECT_FALSE(timer.Enabled());
  test::PumpMessagesFor(50);
  EXPECT_TRUE(fired_.empty());
}

}  // namespace
}  // namespace tavik
