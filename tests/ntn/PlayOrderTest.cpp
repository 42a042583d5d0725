// Play order through bar-line repeats, special endings and flow directions, as the staff walk driver takes
// it in playback and in the tool walks: the notes a walk visits, in order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StaffFixture.h"
#include "ntn/FlowDirection.h"
#include "ntn/SpecialEnding.h"
#include "ntn/StaffWalk.h"

namespace {

// Notes are named by their staff position: position 1 is "A", 2 is "B" ...
std::unique_ptr<TNotatedItem> N(char name) { return Note(name - 'A' + 1); }

std::unique_ptr<TNotatedItem> Repeat(TBarLineStyle style, int count = 1) {
  return std::make_unique<TBarLineData>(style, count);
}

std::unique_ptr<TNotatedItem> Ending(uint32_t mask) {
  auto ending = std::make_unique<TSpecialEnding>();
  ending->SetEndings(mask);
  return ending;
}

std::unique_ptr<TNotatedItem> Flow(int kind) { return std::make_unique<TFlowDirection>(kind); }

struct TPlayed {
  std::string notes; // the notes visited, by name
  TWalkEnd end = TWalkEnd::Running;
};

TPlayed Walk(TMusicStaff& staff, int mode, uint64_t stepLimit = TStaffWalk::kDefaultStepLimit) {
  TMusicRunningData running;
  if (mode == WalkAudit)
    running.SetAuditMode();
  else if (mode == WalkTranspose)
    running.SetTransposeMode();
  TStaffWalk walk(staff, running);
  walk.SetStepLimit(stepLimit);
  TPlayed played;
  walk.RunWhile([&] {
    TNotatedItem* item = staff.GetItem(walk.GetIndex());
    if (item->HasPitch() && played.notes.size() < 200)
      played.notes += static_cast<char>('A' + item->GetPosition() - 1);
    return true;
  });
  played.end = walk.GetEnd();
  return played;
}

// The staff's items in one line, for a failing random case: "0:bar0 1:end3 2:flow7 3:note".
std::string Dump(const TMusicStaff& staff) {
  std::string dump;
  for (int i = 0; i < staff.GetItemCount(); ++i) {
    const TNotatedItem* item = staff.GetItem(i);
    dump += std::to_string(i) + ":";
    switch (item->GetItemType()) {
    case ItemBarLine:
      dump += "bar" + std::to_string(static_cast<const TBarLineData*>(item)->GetStyle());
      break;
    case ItemSpecialEnding:
      dump += "end" + std::to_string(static_cast<const TSpecialEnding*>(item)->GetEndings());
      break;
    case ItemFlowDirection:
      dump += "flow" + std::to_string(static_cast<const TFlowDirection*>(item)->GetKind());
      break;
    default:
      dump += "note";
      break;
    }
    dump += " ";
  }
  return dump;
}

struct TOrderCase {
  const char* name;
  std::function<std::unique_ptr<TMusicStaff>()> make;
  const char* playback;
  const char* audit;
};

TEST(PlayOrder, RepeatsEndingsAndJumps) {
  const TOrderCase cases[] = {
      {"local repeat of count 3 plays three times; tool walks take it once",
       [] {
         return MakeStaff(N('A'), Repeat(BarLocalRepeatOpen), N('B'), N('C'), Repeat(BarLocalRepeatClose, 3), N('D'));
       },
       "ABCBCBCD", "ABCD"},
      {"local repeat close of count 1 never repeats",
       [] { return MakeStaff(Repeat(BarLocalRepeatOpen), N('A'), Repeat(BarLocalRepeatClose, 1), N('B')); }, "AB",
       "AB"},
      {"master repeat plays twice in every walk",
       [] { return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), N('B'), Repeat(BarMasterRepeatClose), N('C')); },
       "ABABC", "ABABC"},
      {"a repeat close without an open goes back to item 1",
       [] { return MakeStaff(N('A'), Repeat(BarMasterRepeatClose), N('B')); }, "AAB", "AAB"},
      {"a master repeat goes back to a section close as to an open",
       [] { return MakeStaff(N('A'), Repeat(BarSectionClose), N('B'), Repeat(BarMasterRepeatClose), N('C')); }, "ABBC",
       "ABBC"},
      {"a local repeat inside a master repeat plays fully on each master pass",
       [] {
         return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), Repeat(BarLocalRepeatOpen), N('B'),
                          Repeat(BarLocalRepeatClose, 2), N('C'), Repeat(BarMasterRepeatClose), N('D'));
       },
       "ABBCABBCD", "ABCABCD"},
      {"endings 1 and 2: pass 1 plays ending 1, pass 2 skips it past the repeat close into ending 2",
       [] {
         return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), Ending(1), N('B'), Repeat(BarMasterRepeatClose),
                          Ending(2), N('C'), Bar(), N('D'));
       },
       "ABACD", "ABACD"},
      {"three endings",
       [] {
         return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), Ending(1), N('B'), Repeat(BarMasterRepeatClose),
                          Ending(2), N('C'), Repeat(BarMasterRepeatClose), Ending(4), N('D'));
       },
       "ABACAD", "ABACAD"},
      {"a skipped ending goes on at the next double bar line",
       [] { return MakeStaff(Ending(2), N('A'), Bar(BarDouble), N('B')); }, "B", "B"},
      {"an ending for every pass repeats until the master pass reaches 8",
       [] {
         return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), Ending(0x7F), N('B'), Repeat(BarMasterRepeatClose),
                          N('C'));
       },
       "ABABABABABABABAC", "ABABABABABABABAC"},
      {"D.C. al Fine: back to the start with repeats suspended, only the default ending plays, Fine ends",
       [] {
         return MakeStaff(Repeat(BarMasterRepeatOpen), N('A'), Ending(1), N('B'), Repeat(BarMasterRepeatClose),
                          Ending(2 | TSpecialEnding::kDefaultEnding), N('C'), Flow(FlowFine), N('D'),
                          Flow(FlowDaCapoAlFine), N('E'));
       },
       "ABACDAC", "ABACDAC"},
      {"D.C. is taken once", [] { return MakeStaff(N('A'), Flow(FlowDaCapo), N('B')); }, "AAB", "AAB"},
      {"D.S. al Coda: to the Segno, then at To Coda to the Coda",
       [] {
         return MakeStaff(N('A'), Flow(FlowSegno), N('B'), Flow(FlowToCoda), N('C'), Flow(FlowDalSegnoAlCoda),
                          Flow(FlowCoda), N('D'));
       },
       "ABCBD", "ABCBD"},
      {"after the jump, To Coda lets a master repeat play again",
       [] {
         return MakeStaff(N('A'), Flow(FlowToCoda), N('B'), Flow(FlowDaCapoAlCoda), Flow(FlowCoda),
                          Repeat(BarMasterRepeatOpen), N('C'), Repeat(BarMasterRepeatClose));
       },
       "ABACC", "ABACC"},
      {"To Coda without a Coda goes on after the first D.C. or D.S. mark",
       [] { return MakeStaff(N('A'), Flow(FlowToCoda), N('B'), Flow(FlowDaCapo), N('C')); }, "ABAC", "ABAC"},
      {"a D.S. without a Segno and a To Coda without a target are ignored",
       [] { return MakeStaff(N('A'), Flow(FlowToCoda), N('B'), Flow(FlowDalSegno), N('C')); }, "ABC", "ABC"},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto staff = c.make();
    const TPlayed playback = Walk(*staff, WalkPlay);
    EXPECT_EQ(playback.notes, c.playback);
    EXPECT_EQ(playback.end, TWalkEnd::Finished);
    for (int mode : {WalkAudit, WalkTranspose}) {
      const TPlayed tool = Walk(*staff, mode);
      EXPECT_EQ(tool.notes, c.audit);
      EXPECT_EQ(tool.end, TWalkEnd::Finished);
    }
  }
}

TEST(PlayOrder, FineEndsTheWalkOnlyAfterAJump) {
  auto staff = MakeStaff(N('A'), Flow(FlowFine), N('B'), Flow(FlowDaCapoAlFine));
  TMusicRunningData running;
  TStaffWalk walk(*staff, running);
  std::vector<int> visited;
  walk.Run([&](TNotatedItem&, int index) { visited.push_back(index); });
  // 0 bar, 1 A, 2 Fine, 3 B, 4 D.C., then 0 1 2 and the closing bar line.
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 5}));
}

TEST(PlayOrder, HostileOrdersEnd) {
  // Two local repeat closes after one open: each resets the pass for the other, so playback would loop;
  // it comes back to a state it has been in and ends there, and the tool walks, which take no local
  // repeat, finish.
  auto locals = MakeStaff(Repeat(BarLocalRepeatOpen), N('A'), Repeat(BarLocalRepeatClose, 2),
                          Repeat(BarLocalRepeatClose, 3), N('B'));
  const TPlayed looped = Walk(*locals, WalkPlay, 10000);
  EXPECT_EQ(looped.end, TWalkEnd::Looped);
  EXPECT_LT(looped.notes.size(), 20u) << looped.notes;
  EXPECT_EQ(Walk(*locals, WalkAudit).notes, "AB");

  // A local repeat close that jumps back to a section open at item 1, which sets the master pass back
  // each time, so the master repeat close after it never reaches its count.
  auto sections = MakeStaff(Repeat(BarSectionOpen), N('A'), Repeat(BarLocalRepeatClose, 3), N('B'),
                            Repeat(BarMasterRepeatClose), N('C'));
  const TPlayed sectionLoop = Walk(*sections, WalkPlay, 10000);
  EXPECT_EQ(sectionLoop.end, TWalkEnd::Looped);
  EXPECT_LT(sectionLoop.notes.size(), 40u) << sectionLoop.notes;

  // A Coda before its To Coda: the jump to it is taken once, so the walk goes on and ends.
  auto codaFirst = MakeStaff(Flow(FlowCoda), N('A'), Flow(FlowToCoda), N('B'), Flow(FlowDaCapoAlCoda), N('C'));
  for (int mode : {WalkPlay, WalkAudit}) {
    const TPlayed played = Walk(*codaFirst, mode);
    EXPECT_EQ(played.notes, "ABAABC");
    EXPECT_EQ(played.end, TWalkEnd::Finished);
  }

  // A D.S. that jumps forward to its Segno and a D.C. after it: each jump once.
  auto forward = MakeStaff(N('A'), Flow(FlowDalSegno), N('B'), Flow(FlowSegno), N('C'), Flow(FlowDaCapo), N('D'));
  EXPECT_EQ(Walk(*forward, WalkPlay).notes, "ACD");
}

TEST(PlayOrder, EndingTestOfPassesBeyondSeven) {
  TSpecialEnding ending;
  ending.SetEndings(0xFFFFFFFFu);
  EXPECT_TRUE(ending.PlaysOnPass(0, true));
  EXPECT_TRUE(ending.PlaysOnPass(7, true));
  for (int pass : {8, 9, 31, 32, 33, 200, 255})
    EXPECT_FALSE(ending.PlaysOnPass(pass, true)) << pass;
  EXPECT_TRUE(ending.PlaysOnPass(200, false)); // the default ending after a jump
  ending.SetEndings(0x40);
  EXPECT_TRUE(ending.PlaysOnPass(7, true));
  EXPECT_FALSE(ending.PlaysOnPass(6, true));
  EXPECT_FALSE(ending.PlaysOnPass(1, false));
}

// Random staves of repeats, endings and jumps: every tool walk finishes, and playback either finishes or
// ends where it comes back to a state it has been in, never outside the staff.
TEST(PlayOrder, RandomOrdersOfRepeatsAndJumpsEnd) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 1000; ++round) {
    auto staff = std::make_unique<TMusicStaff>();
    const int length = 4 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      switch (random() % 4) {
      case 0:
        Append(*staff, Repeat(static_cast<TBarLineStyle>(random() % 8), static_cast<int>(random() % 5)));
        break;
      case 1:
        Append(*staff, Ending(random() % 256));
        break;
      case 2:
        Append(*staff, Flow(static_cast<int>(random() % TFlowDirection::kKindCount)));
        break;
      default:
        Append(*staff, N('A'));
        break;
      }
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(Walk(*staff, WalkAudit, 1000000).end, TWalkEnd::Finished) << Dump(*staff);
    // Every item here decides where play goes from the passes and flags alone, so a playback that does
    // not finish comes back to a state it has been in.
    const TWalkEnd end = Walk(*staff, WalkPlay, 200000).end;
    EXPECT_TRUE(end == TWalkEnd::Finished || end == TWalkEnd::Looped) << Dump(*staff);
  }
}

} // namespace
