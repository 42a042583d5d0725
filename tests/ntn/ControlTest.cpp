// Patches, multi-point controllers, sustain pedals, performance styles and texts: their MIDI events and
// their effect on the running state.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "ntn/GenericControl.h"
#include "ntn/MusicRunningData.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/SustainPedal.h"
#include "ntn/TextExpression.h"

namespace {

// The running data is new for each call, so the result depends on the item and on the time,
// channel and port passed in, and nothing carries over between cases. Time starts at 0, so adding
// t0 makes it the tick at which the item stands.
std::vector<std::string> Emit(TNotatedItem& item, int64_t t0 = 0, int channel = 0, int port = 0) {
  TEventFixture fixture;
  TMusicRunningData running;
  running.SetChannel(channel);
  running.SetPort(port);
  running.AddTime(t0);
  item.EmitMidi(running, fixture.buffer);
  return Describe(fixture.Events());
}

using TLines = std::vector<std::string>;

TEST(Patch, ProgramChangeWithBankSelect) {
  // Patches count from 1 and MIDI programs from 0, so 41 is sent as 40. Patch 0 stands for no
  // change and sends no bank select either, even with that switched on. The bank goes out first at
  // the same tick, because a MIDI device applies it with the program change that follows.
  struct {
    TBankSelect bankSelect;
    int bank, patch;
    TLines events;
  } cases[] = {
      {TBankSelect::On, 2, 1, {"96 cc ch=5 port=2 0=2", "96 pc ch=5 port=2 0"}},
      {TBankSelect::Off, 2, 41, {"96 pc ch=5 port=2 40"}},
      {TBankSelect::On, 300, 200, {"96 cc ch=5 port=2 0=127", "96 pc ch=5 port=2 127"}}, // data bytes kept in range
      {TBankSelect::On, -4, 128, {"96 cc ch=5 port=2 0=0", "96 pc ch=5 port=2 127"}},
      {TBankSelect::On, 2, 0, {}}, // no program change
      {TBankSelect::Off, 2, -7, {"96 pc ch=5 port=2 0"}},
  };
  for (const auto& c : cases) {
    TPatchData patch(c.bankSelect, c.bank, c.patch);
    EXPECT_EQ(Emit(patch, 96, 5, 2), c.events) << c.bank << " " << c.patch;
  }
}

// Each pair is the offset from the point before, counted in time units, and the value. The unit
// halves as its number grows: 0 is a whole note of 768 ticks, 2 a quarter of 192, 3 an eighth of
// 96.
TGenericControl Controller(int kind, int mode, std::initializer_list<std::pair<int, int>> points, int unit = 2,
                           int sweepStep = 0) {
  TGenericControl control;
  control.SetKind(kind);
  control.SetMode(mode);
  control.SetTimeUnit(unit);
  control.SetSweepStep(sweepStep);
  int i = 0;
  // Points are filled from 0 without gaps; those past the end of the list stay unused.
  for (const auto& [offset, value] : points)
    control.SetPoint(i++, offset, value);
  return control;
}

TEST(Controller, AbsoluteAndSweepModes) {
  // A sweep divides the time between two points by the number of value steps. From 100 to 60 by 10
  // is four steps over 2 * 192 = 384 ticks, one per 96: from tick 10 they fall at 106, 202, 298
  // and 394. Pitch bend data is two 7-bit halves, low one first, so the centre 8192 = 64 * 128
  // gives 0 64, and the largest value, 16383, gives 127 127.
  struct {
    const char* name;
    TGenericControl control;
    TLines events;
  } cases[] = {
      {"absolute volume points",
       Controller(CtrlVolume, CtrlAbsolute, {{0, 100}, {2, 60}}),
       {"10 cc ch=0 port=0 7=100", "394 cc ch=0 port=0 7=60"}},
      {"sweep by 10",
       Controller(CtrlVolume, CtrlLinearSweep, {{0, 100}, {2, 60}}, 2, 10),
       {"10 cc ch=0 port=0 7=100", "106 cc ch=0 port=0 7=90", "202 cc ch=0 port=0 7=80", "298 cc ch=0 port=0 7=70",
        "394 cc ch=0 port=0 7=60"}},
      {"sweep step 0 gives the points only",
       Controller(CtrlPan, CtrlLinearSweep, {{1, 0}, {1, 127}}, 3, 0),
       {"106 cc ch=0 port=0 10=0", "202 cc ch=0 port=0 10=127"}},
      {"sweep through three points, eighths",
       Controller(CtrlBreath, CtrlLinearSweep, {{0, 0}, {1, 40}, {1, 20}}, 3, 20),
       // 40 down to 20 is a single step: the point itself
       {"10 cc ch=0 port=0 2=0", "58 cc ch=0 port=0 2=20", "106 cc ch=0 port=0 2=40", "202 cc ch=0 port=0 2=20"}},
      {"tempo points", Controller(CtrlTempo, CtrlAbsolute, {{0, 90}, {4, 120}}, 3), {"10 tempo 90", "394 tempo 120"}},
      {"pitch bend centre", Controller(CtrlPitchBend, CtrlAbsolute, {{0, 8192}}), {"10 bend ch=0 port=0 0 64"}},
      {"pitch bend kept in 14 bits",
       Controller(CtrlPitchBend, CtrlAbsolute, {{0, 20000}, {0, -5}}),
       {"10 bend ch=0 port=0 127 127", "10 bend ch=0 port=0 0 0"}},
      {"values kept in 7 bits",
       Controller(CtrlVolume, CtrlAbsolute, {{0, 300}, {1, -20}}),
       {"10 cc ch=0 port=0 7=127", "202 cc ch=0 port=0 7=0"}},
      {"negative offsets count as 0",
       Controller(CtrlVolume, CtrlAbsolute, {{-3, 1}, {-100, 2}}),
       {"10 cc ch=0 port=0 7=1", "10 cc ch=0 port=0 7=2"}},
      {"no used point", Controller(CtrlVolume, CtrlAbsolute, {}), {}},
  };
  // Starting at tick 10 and not at 0 shows that the times count from where the item stands.
  for (auto& c : cases)
    EXPECT_EQ(Emit(c.control, 10), c.events) << c.name;
}

TEST(Controller, UnusedPoints) {
  // Absolute mode skips an unused point; sweep mode stops at it.
  TGenericControl skipped = Controller(CtrlVolume, CtrlAbsolute, {{0, 10}}, 2, 5);
  // Point 1 is left unset between two used points. It adds no time either: point 2 falls one
  // quarter, 192 ticks, after point 0.
  skipped.SetPoint(2, 1, 30);
  EXPECT_EQ(Emit(skipped), (TLines{"0 cc ch=0 port=0 7=10", "192 cc ch=0 port=0 7=30"}));
  skipped.SetMode(CtrlLinearSweep);
  EXPECT_EQ(Emit(skipped), (TLines{"0 cc ch=0 port=0 7=10"}));
}

TEST(Controller, TimesAddUpWithoutOverflow) {
  // 3,000,000 whole notes is beyond 32-bit ticks: the event lands at the last tick instead of wrapping.
  TGenericControl control = Controller(CtrlVolume, CtrlAbsolute, {{3000000, 5}}, 0);
  EXPECT_EQ(Emit(control, 1), (TLines{std::to_string(INT32_MAX) + " cc ch=0 port=0 7=5"}));
  TGenericControl sweep = Controller(CtrlVolume, CtrlLinearSweep, {{0, 0}, {3000000, 127}}, 0, 1);
  const TLines events = Emit(sweep);
  // Going from 0 to 127 by 1 takes 127 steps, and the first point makes 128 events. The end value
  // must still be sent, although its tick is held at the limit. Asserting the size also keeps
  // back() off an empty list.
  ASSERT_EQ(events.size(), 128u);
  EXPECT_EQ(events.back(), std::to_string(INT32_MAX) + " cc ch=0 port=0 7=127");
}

TEST(SustainPedal, DownAndUp) {
  // The pedal is controller 64, which MIDI reads as down from 64 upwards, so the two states are
  // sent as the extremes 127 and 0.
  TSustainPedal down(-11, true);
  TSustainPedal up(-11, false);
  EXPECT_EQ(Emit(down, 48, 9, 1), (TLines{"48 cc ch=9 port=1 64=127"}));
  EXPECT_EQ(Emit(up, 96, 9, 1), (TLines{"96 cc ch=9 port=1 64=0"}));
}

TEST(PerformanceStyle, SetsTheRunningStyleAndEmitsNothing) {
  TMusicRunningData running;
  TPerformanceStyle legato(-11, 7);
  // The style is set when the walk passes the item, not when its MIDI is emitted. The second style
  // simply replaces the first.
  legato.AdvanceTime(running);
  EXPECT_EQ(running.GetPerformanceStyle(), 7);
  TPerformanceStyle staccato(-11, 18);
  staccato.AdvanceTime(running);
  EXPECT_EQ(running.GetPerformanceStyle(), 18);
  EXPECT_TRUE(Emit(staccato).empty());
  // A new item preserves its width; once that is switched off it reports drawing beyond it.
  EXPECT_FALSE(staccato.DrawsBeyondWidth());
  staccato.SetPreserveWidth(false);
  EXPECT_TRUE(staccato.DrawsBeyondWidth());
}

TEST(TextExpression, NoPlaybackEffect) {
  TTextExpression text(11, "dolce");
  TMusicRunningData running;
  // Passing a text must not move the time, or everything after it would be played late.
  text.AdvanceTime(running);
  EXPECT_EQ(running.GetTime(), 0);
  EXPECT_TRUE(Emit(text).empty());
  text.SetPreserveWidth(false);
  EXPECT_TRUE(text.DrawsBeyondWidth());
}

} // namespace
