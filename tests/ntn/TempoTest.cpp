// Tempo marks and tempo variances: the span and tempos a gradual change finds, its tempo ramp, and the
// pauses of breath marks and fermatas.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "StaffFixture.h"
#include "ntn/StaffWalk.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"

namespace {

std::unique_ptr<TNotatedItem> Tempo(int tempo, int base = TempoQuarter) {
  return std::make_unique<TTempoData>(-11, tempo, base);
}

std::unique_ptr<TNotatedItem> Variance(int kind, int delay = 0) {
  return std::make_unique<TTempoVariance>(-8, kind, delay);
}

TTempoVariance* VarianceAt(const TMusicStaff& staff, int index) {
  return static_cast<TTempoVariance*>(staff.GetItem(index));
}

// The events of a variance emitted with the running time at t0.
std::vector<TMidiMessage> Emit(TNotatedItem& item, int64_t t0, bool meta = false) {
  TEventFixture fixture(meta);
  TMusicRunningData running;
  running.AddTime(t0);
  item.EmitMidi(running, fixture.buffer);
  return fixture.Events();
}

TEST(TempoMark, EmitsItsTempoInQuarters) {
  TTempoData mark(-11, 90, TempoHalf); // 90 halves = 180 quarters
  EXPECT_EQ(Describe(Emit(mark, 100)), (std::vector<std::string>{"100 tempo 180"}));
  TMusicRunningData running;
  mark.AdvanceTime(running);
  EXPECT_EQ(running.GetTime(), 0);
}

TEST(TempoVariance, AuditFindsTheSpanBetweenTheMarks) {
  // 0 bar, 1 tempo 100, 2 accel., 3-6 four quarters, 7 dotted-half tempo 40 (= 120), 8 bar
  auto staff =
      MakeStaff(Tempo(100), Variance(VarAccelerando), Note(0), Note(0), Note(0), Note(0), Tempo(40, TempoDottedHalf));
  VarianceAt(*staff, 2)->Audit(*staff, 2);
  EXPECT_EQ(VarianceAt(*staff, 2)->GetSpan(), 768);
  EXPECT_EQ(VarianceAt(*staff, 2)->GetStartTempo(), 100);
  EXPECT_EQ(VarianceAt(*staff, 2)->GetEndTempo(), 120);

  struct {
    const char* name;
    std::function<std::unique_ptr<TMusicStaff>()> make;
  } noRamp[] = {
      {"no mark before", [] { return MakeStaff(Rest(), Variance(VarRitardando), Note(0), Tempo(100)); }},
      {"no mark after", [] { return MakeStaff(Tempo(100), Rest(), Variance(VarRitardando), Note(0)); }},
      {"equal tempos", [] { return MakeStaff(Tempo(100), Variance(VarRitardando), Note(0), Tempo(100)); }},
      {"nothing between", [] { return MakeStaff(Tempo(100), Variance(VarRitardando), Tempo(80)); }},
  };
  for (const auto& c : noRamp) {
    auto other = c.make();
    const int index = other->FindType(0, ItemTempoVariance, 1);
    VarianceAt(*other, index)->SetRamp(1, 2, 3); // a stale span is cleared
    VarianceAt(*other, index)->Audit(*other, index);
    EXPECT_EQ(VarianceAt(*other, index)->GetSpan(), 0) << c.name;
    EXPECT_TRUE(Emit(*other->GetItem(index), 0).empty()) << c.name;
  }
}

TEST(TempoVariance, AccelerandoRampsBetweenTheTwoTempos) {
  TTempoVariance accel(-8, VarAccelerando);
  accel.SetRamp(100, 120, 768);
  const std::vector<TMidiMessage> events = Emit(accel, 1000);
  ASSERT_EQ(events.size(), 19u);
  for (int i = 1; i <= 19; ++i) {
    EXPECT_EQ(events[i - 1].tick, 1000 + static_cast<int>(i * 38.4)) << i;
    EXPECT_EQ(Describe(events[i - 1]), std::to_string(events[i - 1].tick) + " tempo " + std::to_string(100 + i));
  }
  EXPECT_EQ(events[0].tick, 1038);
  EXPECT_EQ(events[1].tick, 1076);

  // Slowing down steps the other way.
  TTempoVariance rit(-8, VarRitardando);
  rit.SetRamp(120, 117, 300);
  EXPECT_EQ(Describe(Emit(rit, 0)), (std::vector<std::string>{"100 tempo 119", "200 tempo 118"}));
}

TEST(TempoVariance, AShortRampSkipsStepsOnUsedTicks) {
  TTempoVariance accel(-8, VarStringendo);
  accel.SetRamp(60, 160, 40); // 100 steps over 40 ticks
  const std::vector<TMidiMessage> events = Emit(accel, 500);
  EXPECT_EQ(events.size(), 39u); // one per tick after t0, none at t0 or at the next mark
  for (size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(events[i].tick, 501 + static_cast<int>(i));
  EXPECT_EQ(Describe(events.front()), "501 tempo 63"); // step 3 is the first past t0 (3 x 0.4 = 1.2)
}

TEST(TempoVariance, BreathMarkAndFermataPause) {
  struct {
    int kind, delay;
    std::vector<std::string> events;
  } cases[] = {
      {VarFermata, 4, {"385 pause 4"}}, // one tick after the walk reaches it
      {VarBreathMark, 2, {"384 pause 2"}},
      {VarFermata, 0, {}},
      {VarBreathMark, -3, {}},
  };
  for (const auto& c : cases) {
    TTempoVariance mark(-8, c.kind, c.delay);
    EXPECT_EQ(Describe(Emit(mark, 384)), c.events) << c.kind << " " << c.delay;
  }
  // A MIDI file records no pauses.
  TTempoVariance fermata(-8, VarFermata, 4);
  EXPECT_TRUE(Emit(fermata, 384, true).empty());
}

TEST(TempoVariance, DrawsBeyondItsWidthWithoutPreserveWidth) {
  TTempoVariance mark;
  EXPECT_FALSE(mark.DrawsBeyondWidth());
  mark.SetPreserveWidth(false);
  EXPECT_TRUE(mark.DrawsBeyondWidth());
  TTempoData tempo;
  tempo.SetPreserveWidth(false);
  EXPECT_TRUE(tempo.DrawsBeyondWidth());
}

} // namespace

namespace {

// Audits the staff's items, then walks it in playback emitting every item's events.
std::vector<TMidiMessage> Play(TMusicStaff& staff) {
  for (int i = 0; i < staff.GetItemCount(); ++i)
    staff.GetItem(i)->Audit(staff, i);
  TEventFixture fixture;
  TMusicRunningData running;
  TStaffWalk walk(staff, running);
  EXPECT_EQ(walk.Run([&](TNotatedItem& item, int) { item.EmitMidi(running, fixture.buffer); }), TWalkEnd::Finished);
  return fixture.Events();
}

TEST(TempoVariance, ARepeatedAccelerandoRampsOnEachPass) {
  // 0 bar, 1 master open, 2 tempo 100, 3 accel., 4-7 four quarter notes, 8 tempo 120, 9 master close, 10 bar
  auto staff = MakeStaff(Bar(BarMasterRepeatOpen), Tempo(100), Variance(VarAccelerando));
  for (int i = 0; i < 4; ++i)
    Append(*staff, std::make_unique<TMusicNote>(0, DurQuarter, 0, AccNone));
  Append(*staff, Tempo(120), Bar(BarMasterRepeatClose));
  std::vector<std::string> tempos;
  for (const TMidiMessage& event : Play(*staff))
    if (event.message.GetClass() == MidiClassTempo)
      tempos.push_back(Describe(event));
  ASSERT_EQ(tempos.size(), 42u);
  for (int pass = 0; pass < 2; ++pass) {
    const int t0 = 768 * pass;
    EXPECT_EQ(tempos[21 * pass], std::to_string(t0) + " tempo 100");
    EXPECT_EQ(tempos[21 * pass + 1], std::to_string(t0 + 38) + " tempo 101");
    EXPECT_EQ(tempos[21 * pass + 19], std::to_string(t0 + 729) + " tempo 119");
  }
  EXPECT_EQ(tempos.back(), "1536 tempo 120");
}

} // namespace
