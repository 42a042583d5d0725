// Dynamic levels and dynamic variances: velocities, volumes, the velocity ramp a crescendo starts and the
// volume ramp it emits.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "StaffFixture.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/StaffWalk.h"

namespace {

// A volume below 0 means the level has none. The override flag has to go with the number, because
// the audit drops a volume that is set without it.
std::unique_ptr<TDynamicLevelData> Level(int level, int volume = -1) {
  auto mark = std::make_unique<TDynamicLevelData>(-8, level);
  if (volume >= 0) {
    mark->SetOverrideVolume(true);
    mark->SetVolume(volume);
  }
  return mark;
}

std::unique_ptr<TNotatedItem> Variance(int kind) { return std::make_unique<TDynamicVariance>(-11, kind); }

// Audits every item, then walks the staff as the staff audit does, so that the variances find their ramps.
void AuditStaff(TMusicStaff& staff, TMusicRunningData& running) {
  // This loop has to finish before the walk starts. A level's velocity is 0 until its own audit
  // fills it in, and a variance needs the velocity of a level that comes after it.
  for (int i = 0; i < staff.GetItemCount(); ++i)
    staff.GetItem(i)->Audit(staff, i);
  running.SetAuditMode();
  TStaffWalk walk(staff, running);
  walk.Run([&](TNotatedItem& item, int index) { item.UpdateRunningData(running, staff, index); });
}

TDynamicVariance* VarianceAt(const TMusicStaff& staff, int index) {
  // The cast is unchecked, so the index must be that of a variance. In the staffs built here that
  // is 2: the opening bar line, a level, then the variance.
  return static_cast<TDynamicVariance*>(staff.GetItem(index));
}

TEST(DynamicLevel, VelocityTable) {
  const int expected[] = {10, 30, 45, 60, 75, 92, 108, 127};
  for (int level = DynPPP; level <= DynFFF; ++level)
    EXPECT_EQ(DynamicLevelVelocity(level), expected[level]);
  // Levels outside the table are held to its ends and not read past it.
  EXPECT_EQ(DynamicLevelVelocity(12), 127);
  EXPECT_EQ(DynamicLevelVelocity(-1), 10);
}

TEST(DynamicLevel, AuditWalkAndEmission) {
  TMusicStaff staff;
  auto mf = Level(DynMF);
  mf->SetVolume(50); // without the override the audit drops it
  mf->Audit(staff, 1);
  // Without a velocity override the audit takes the number from the table: mf is entry 4, which is
  // 75.
  EXPECT_EQ(mf->GetVelocity(), 75);
  EXPECT_EQ(mf->GetVolume(), -1);

  TMusicRunningData running;
  // A ramp is set going first, so that the check after AdvanceTime can tell that the level ended
  // it.
  running.SetRamp(10, 100, 768);
  ASSERT_TRUE(running.IsCrescendo());
  mf->AdvanceTime(running);
  EXPECT_EQ(running.GetVelocity(), 75);
  EXPECT_FALSE(running.IsCrescendo()); // a level ends the ramp
  TEventFixture plain;
  // A level without a volume emits nothing; its velocity acts through the running data alone.
  mf->EmitMidi(running, plain.buffer);
  EXPECT_TRUE(plain.Events().empty());

  auto loud = Level(DynMF, 90);
  // With the override set, the audit keeps 99 and does not replace it with the table's 75.
  loud->SetOverrideVelocity(true);
  loud->SetVelocity(99);
  loud->Audit(staff, 1);
  EXPECT_EQ(loud->GetVelocity(), 99);
  running.SetChannel(3);
  running.SetPort(1);
  running.AddTime(200);
  TEventFixture fixture;
  loud->EmitMidi(running, fixture.buffer);
  EXPECT_EQ(Describe(fixture.Events()), (std::vector<std::string>{"200 cc ch=3 port=1 7=90"}));

  // Velocity 0 leaves the running velocity as it was.
  TDynamicLevelData none(-8, DynFF);
  none.AdvanceTime(running);
  EXPECT_EQ(running.GetVelocity(), 75);
}

TEST(DynamicVariance, CrescendoWithoutVolumesRampsTheVelocityOnly) {
  // 0 bar, 1 p, 2 cresc., 3-6 four quarters, 7 f, 8 bar
  auto staff = MakeStaff(Level(DynP), Variance(VarCrescendo), Note(0), Note(0), Note(0), Note(0), Level(DynF));
  TMusicRunningData running;
  AuditStaff(*staff, running);
  TDynamicVariance* cresc = VarianceAt(*staff, 2);
  // Four quarters of 192 ticks lie between the crescendo and the next level. The ramp's ends are
  // the velocities of the levels on either side, 45 for p and 92 for f, and -1 marks that there is
  // no volume ramp.
  EXPECT_EQ(cresc->GetSpan(), 768);
  EXPECT_EQ(cresc->GetStartVelocity(), 45);
  EXPECT_EQ(cresc->GetEndVelocity(), 92);
  EXPECT_EQ(cresc->GetStartVolume(), -1);

  TMusicRunningData play;
  // Passing the crescendo starts the velocity ramp; the added 768 ticks then bring the time to its
  // end, close to 92.
  cresc->AdvanceTime(play);
  EXPECT_TRUE(play.IsCrescendo());
  play.AddTime(768);
  EXPECT_GT(play.GetVelocity(), 85);
  TEventFixture fixture;
  cresc->EmitMidi(play, fixture.buffer);
  EXPECT_TRUE(fixture.Events().empty());
}

TEST(DynamicVariance, VolumesRampWithMainVolumeChanges) {
  auto staff = MakeStaff(Level(DynP, 80), Variance(VarCrescendo), Note(0, DurWhole), Level(DynF, 100));
  TMusicRunningData running;
  AuditStaff(*staff, running);
  TDynamicVariance* cresc = VarianceAt(*staff, 2);
  ASSERT_EQ(cresc->GetSpan(), 768);
  EXPECT_EQ(cresc->GetStartVolume(), 80);
  EXPECT_EQ(cresc->GetEndVolume(), 100);

  TMusicRunningData play;
  play.AddTime(1000);
  TEventFixture fixture;
  cresc->EmitMidi(play, fixture.buffer);
  const std::vector<TMidiMessage> events = fixture.Events();
  // From 80 to 100 there are 20 steps of one, and the two ends are left out, which leaves 19
  // events.
  ASSERT_EQ(events.size(), 19u); // 81 to 99: the levels themselves bring 80 and 100
  // One step takes 768 / 20 = 38.4 ticks. Each time is worked out from the start and then cut to a
  // whole tick, so the fractions don't pile up: step 1 is at 1038, step 5 at 1192 and step 19 at
  // 1729.
  for (int i = 1; i <= 19; ++i)
    EXPECT_EQ(Describe(events[i - 1]),
              std::to_string(1000 + static_cast<int>(i * 38.4)) + " cc ch=0 port=0 7=" + std::to_string(80 + i));

  // The same with falling volumes.
  auto falling = MakeStaff(Level(DynF, 100), Variance(VarDecrescendo), Note(0, DurHalf), Level(DynP, 97));
  AuditStaff(*falling, running);
  TEventFixture down;
  // The play state still stands at tick 1000, as emitting does not move it. From 100 to 97 is
  // three steps over a half note of 384 ticks, 128 each; 99 and 98 are sent here, and 97 is left
  // to the level.
  VarianceAt(*falling, 2)->EmitMidi(play, down.buffer);
  EXPECT_EQ(Describe(down.Events()),
            (std::vector<std::string>{"1128 cc ch=0 port=0 7=99", "1256 cc ch=0 port=0 7=98"}));
}

TEST(DynamicVariance, RampRules) {
  // A span of 0 means there is nothing to ramp. An end velocity of 0 means no velocity ramp and a
  // start volume of -1 no volume ramp, each while the span may still serve the other. The cases
  // without a usable next level, and the diminuendo, come out with zeros throughout.
  struct {
    const char* name;
    std::function<std::unique_ptr<TMusicStaff>()> make;
    int span, startVelocity, endVelocity, startVolume;
  } cases[] = {
      {"equal velocities and no volumes: nothing to ramp",
       [] { return MakeStaff(Level(DynP), Variance(VarCrescendo), Note(0), Level(DynP)); }, 0, 0, 45, -1},
      {"equal velocities with a volume ramp keep the span but no velocity ramp",
       [] { return MakeStaff(Level(DynP, 40), Variance(VarCrescendo), Note(0), Level(DynP, 60)); }, 192, 0, 45, 40},
      {"equal volumes are no volume ramp",
       [] { return MakeStaff(Level(DynP, 40), Variance(VarCrescendo), Note(0), Level(DynF, 40)); }, 192, 45, 92, -1},
      {"a diminuendo has no playback effect",
       [] { return MakeStaff(Level(DynF), Variance(VarDiminuendo), Note(0), Level(DynP)); }, 0, 0, 0, 0},
      {"no level after it", [] { return MakeStaff(Level(DynF), Variance(VarCrescendo), Note(0)); }, 0, 0, 0, 0},
      {"nothing between it and the next level",
       [] { return MakeStaff(Level(DynF), Variance(VarCrescendo), Level(DynP)); }, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto staff = c.make();
    // All five numbers differ from what the cases expect, so a value that the audit failed to
    // overwrite would be seen.
    VarianceAt(*staff, 2)->SetRamp(1, 2, 3, 4, 5); // a stale ramp goes away
    TMusicRunningData running;
    AuditStaff(*staff, running);
    const TDynamicVariance* variance = VarianceAt(*staff, 2);
    EXPECT_EQ(variance->GetSpan(), c.span) << c.name;
    EXPECT_EQ(variance->GetStartVelocity(), c.startVelocity) << c.name;
    EXPECT_EQ(variance->GetEndVelocity(), c.endVelocity) << c.name;
    EXPECT_EQ(variance->GetStartVolume(), c.startVolume) << c.name;
  }
}

TEST(DynamicVariance, AStartLevelWithoutVelocityRampsFromTheRunningVelocity) {
  auto start = Level(DynP);
  // The override keeps the audit from putting the table's 45 in place of the 0. A level with
  // velocity 0 leaves the running one as it was, so the crescendo starts from the default of the
  // new running data and still ends at 108, the velocity of ff.
  start->SetOverrideVelocity(true);
  start->SetVelocity(0);
  auto staff = MakeStaff(std::move(start), Variance(VarCrescendo), Note(0), Level(DynFF));
  TMusicRunningData running;
  AuditStaff(*staff, running);
  EXPECT_EQ(VarianceAt(*staff, 2)->GetStartVelocity(), TMusicRunningData::DefaultVelocity);
  EXPECT_EQ(VarianceAt(*staff, 2)->GetEndVelocity(), 108);
}

} // namespace

namespace {

TEST(DynamicVariance, ACrescendoRaisesTheVelocityOfTheNotesUnderIt) {
  // 0 bar, 1 p, 2 cresc., 3-6 four quarter notes, 7 f, 8 a quarter note, 9 bar
  auto staff = MakeStaff(Level(DynP), Variance(VarCrescendo));
  for (int i = 0; i < 4; ++i)
    Append(*staff, std::make_unique<TMusicNote>(0, DurQuarter, 0, AccNone));
  Append(*staff, Level(DynF), std::make_unique<TMusicNote>(0, DurQuarter, 0, AccNone));
  TMusicRunningData audit;
  // The ramp has to be found before playback. It is stored in the crescendo itself, so the
  // playback below can use running data of its own, starting again from time 0.
  AuditStaff(*staff, audit);

  TEventFixture fixture;
  TMusicRunningData running;
  TStaffWalk walk(*staff, running);
  // The callback just emits; the walk moves the running data along from item to item, which is
  // what makes the velocity rise between the notes.
  walk.Run([&](TNotatedItem& item, int) { item.EmitMidi(running, fixture.buffer); });
  std::vector<int> velocities;
  // A note-on with velocity 0 is a note-off in MIDI, so counting those would mix note ends into
  // the list.
  for (const TMidiMessage& event : fixture.Events())
    if (event.message.IsNoteOn() && event.message.GetData2() > 0)
      velocities.push_back(event.message.GetData2());
  ASSERT_EQ(velocities.size(), 5u);
  EXPECT_EQ(velocities.front(), 45);
  // The four notes start 0, 192, 384 and 576 ticks into the 768-tick ramp, so each must be louder
  // than the one before, and the fourth is still on the ramp, not past its end.
  for (size_t i = 1; i < 4; ++i)
    EXPECT_GT(velocities[i], velocities[i - 1]);
  EXPECT_LE(velocities[3], 92);
  EXPECT_EQ(velocities[4], 92); // the level ends the ramp at its own velocity
}

} // namespace
