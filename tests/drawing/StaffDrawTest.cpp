// Drawing a staff line: the slant and the place of beam lines, the beams of mixed values, ties that run to
// the line's end, lyric rows, and what items draw through the canvas, on a recording device context.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "drawing/ScoreColors.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/Lyrics.h"
#include "ntn/TempoData.h"
#include "ntn/TextExpression.h"

namespace {

class StaffDrawTest : public TLayoutFixture {
protected:
  // A beam group of eighths on the positions, after a quarter and a bar line.
  void BeamGroup(std::vector<int> positions, int code = DurEighth) {
    auto items = Items(LayoutNote(), LayoutBar());
    for (size_t i = 0; i < positions.size(); ++i) {
      auto note = std::make_unique<TMusicNote>(positions[i], code);
      note->SetBeamState(i == 0 ? GroupFirst : i + 1 == positions.size() ? GroupLast : GroupMiddle);
      items.push_back(std::move(note));
    }
    AddStaff(std::move(items));
    m_layout.LayoutPrintFrom({0}, 100000);
  }
  TGroupShape Shape(TGroupKind kind = GroupBeam) {
    TGroupShape shape;
    int end = 0;
    EXPECT_TRUE(Line().ShapeGroup(kind, Line().PlacementOfItem(3), 0, shape, end));
    return shape;
  }
  int Space() const { return m_fonts.GetStaffSpace(); }
  // The y at which a text was written (top-left aligned), or -1.
  int TextY(const std::string& text) const {
    for (const std::string& line : m_dc.Lines()) {
      int x = 0, y = 0;
      if (std::sscanf(line.c_str(), "TextOut %d,%d", &x, &y) == 2 && line.find("\"" + text + "\"") != std::string::npos)
        return y;
    }
    return -1;
  }
};

TEST_F(StaffDrawTest, BeamSlantFollowsStepsAndFlattensOtherwise) {
  struct TCase {
    std::vector<int> positions;
    bool slanted;
  };
  const TCase cases[] = {{{4, 3, 2, 1}, true}, {{4, 3, 2, -3}, false}, {{4, 2, 3, 1}, false}, {{1, 2, 3, 4}, true}};
  for (const TCase& c : cases) {
    m_score.DetachStaff(0);
    m_layout.ClearStaves();
    BeamGroup(c.positions);
    const TGroupShape shape = Shape();
    EXPECT_EQ(shape.t != shape.u, c.slanted) << c.positions[3];
  }
}

TEST_F(StaffDrawTest, BeamLineStandsAboveTheHighestNote) {
  BeamGroup({4, 3, 2, 1});
  m_fonts.SetOriginY(Line().GetY());
  const TGroupShape shape = Shape();
  ASSERT_EQ(shape.direction, 1);
  // Rising to the right: the right end keeps 3 + 1 staff spaces from the highest note.
  EXPECT_EQ(shape.u, Line().GetY() + (1 * Space()) / 2 - 4 * Space());
  EXPECT_GT(shape.t, shape.u);
  for (const TGroupShape::TPoint& point : shape.points)
    EXPECT_LT(shape.BeamY(point.x), point.y);
}

TEST_F(StaffDrawTest, SteepGroupIsLimitedToFortyFiveDegrees) {
  BeamGroup({6, -6});
  const TGroupShape shape = Shape();
  ASSERT_NE(shape.t, shape.u);
  EXPECT_LE(std::abs(shape.t - shape.u), std::abs(shape.xn - shape.x0));
}

TEST(BeamPlan, HalfBeamsForMixedValues) {
  auto shape = [](std::vector<int> beams) {
    TGroupShape s;
    for (size_t i = 0; i < beams.size(); ++i)
      s.points.push_back({static_cast<int>(i) * 100, 0, beams[i], true});
    return s;
  };
  // Eighth, sixteenth, sixteenth: one beam over all, a second from the second stem to the third.
  EXPECT_EQ(PlanBeams(shape({1, 2, 2})), (std::vector<TBeamSegment>{{0, 100, 1}, {100, 200, 2}}));
  // Eighth, sixteenth, eighth: the sixteenth's second beam runs half way back toward the first note.
  EXPECT_EQ(PlanBeams(shape({1, 2, 1})), (std::vector<TBeamSegment>{{0, 50, 1}, {50, 100, 2}, {100, 200, 1}}));
  // Sixteenth, eighth: a half second beam from the first stem toward the second.
  EXPECT_EQ(PlanBeams(shape({2, 1})), (std::vector<TBeamSegment>{{0, 50, 2}, {50, 100, 1}}));
  // A rest inside keeps the beams running over it.
  TGroupShape withRest = shape({2, 0, 2});
  withRest.points[1].pitched = false;
  EXPECT_EQ(PlanBeams(withRest), (std::vector<TBeamSegment>{{0, 100, 2}, {100, 200, 2}}));
}

TEST_F(StaffDrawTest, LongGroupsAreDrawnWhole) {
  std::vector<int> positions;
  for (int i = 0; i < 30; ++i)
    positions.push_back(i % 2);
  BeamGroup(positions, DurSixteenth);
  const TGroupShape shape = Shape();
  EXPECT_EQ(shape.points.size(), 30u);
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{}, 0, 0);
  EXPECT_FALSE(m_dc.Lines().empty());
}

TEST_F(StaffDrawTest, BeamedTripletShowsItsNumberBeyondTheBeam) {
  auto items = Items(LayoutNote(), LayoutBar());
  for (int i = 0; i < 3; ++i) {
    auto note = std::make_unique<TMusicNote>(2, DurEighth);
    const int state = i == 0 ? GroupFirst : i == 2 ? GroupLast : GroupMiddle;
    note->SetBeamState(state);
    note->SetTripletState(state);
    items.push_back(std::move(note));
  }
  AddStaff(std::move(items));
  m_layout.LayoutPrintFrom({0}, 100000);
  m_fonts.SetOriginY(Line().GetY());
  const TGroupShape shape = Shape();
  EXPECT_TRUE(shape.sameGroups);
  TGroupShape triplet;
  int end = 0;
  EXPECT_FALSE(Line().ShapeGroup(GroupTriplet, Line().PlacementOfItem(3), 0, triplet, end))
      << "the beam drawing numbers it";
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{}, 0, 0);
  const int y = TextY("3");
  ASSERT_GE(y, 0) << m_dc.Dump();
  // Centred 1.5 staff spaces above the (flat) beam line.
  ASSERT_EQ(shape.t, shape.u);
  EXPECT_LT(y, shape.t - Space());
  EXPECT_GT(y, shape.t - 3 * Space());
}

TEST_F(StaffDrawTest, TieToTheNextLineRunsToTheLastEntry) {
  // 0 bar, 1 note tied out, 2 bar, 3 note tied in, 4 closing bar; the line is cut after item 2.
  auto tied = std::make_unique<TMusicNote>(0, DurQuarter, AttrMask(AttrTieOut));
  AddStaff(Items(std::move(tied), LayoutBar(), std::make_unique<TMusicNote>(0, DurQuarter), LayoutNote()));
  m_layout.LayoutPrintFrom({0}, 100000);
  TStaffDrawInfo& line = Line();
  ASSERT_TRUE(line.GetStaff()->GetItem(3)->GetNote(0)->HasAttribute(AttrTieIn));
  int distance = 0;
  const int entry = line.PlacementOfItem(1);
  EXPECT_TRUE(line.FindTiePartnerAfter(entry, 0, distance));
  line.CutAtTicks(192);
  ASSERT_EQ(line.LastDrawnItem(), 2);
  EXPECT_FALSE(line.FindTiePartnerAfter(entry, 0, distance));
  const TItemPlacement& own = line.GetPlacement(entry);
  EXPECT_EQ(distance, own.GetWidth() - own.MeasureItem(line));
  // The tied note of the next line draws the tie from the line's start (the carried bar line's left edge).
  m_layout.LayoutPrintFrom({3}, 100000);
  int before = 0;
  EXPECT_FALSE(Line().FindTiePartnerBefore(Line().PlacementOfItem(3), 0, before));
  EXPECT_EQ(before, Line().GetPlacement(0).GetWidth());
}

TEST_F(StaffDrawTest, SlurFromThePreviousLineStartsAtTheCarriedClef) {
  // 0 bar, 1 bass clef, 2 note slurred out, 3 bar, 4 note slurred in, 5 closing bar; the second line
  // starts at item 4 with the bar line and the clef carried before it.
  auto out = std::make_unique<TMusicNote>(0, DurQuarter, AttrMask(AttrSlurOut));
  auto in = std::make_unique<TMusicNote>(0, DurQuarter, AttrMask(AttrSlurIn));
  AddStaff(Items(std::make_unique<TClefData>(ClefBass), std::move(out), LayoutBar(), std::move(in)));
  m_layout.LayoutPrintFrom({4}, 100000);
  const TStaffDrawInfo& line = Line();
  int clefEntry = -1, clefX = 0, x = 0;
  for (int e = 0; e < line.GetCount(); ++e) {
    const TItemPlacement& placement = line.GetPlacement(e);
    if (!placement.IsLineStart() && placement.GetItemIndex() == 1 && placement.IsCarried()) {
      clefEntry = e;
      clefX = x;
    }
    x += placement.GetWidth();
  }
  ASSERT_GE(clefEntry, 0) << "the clef is carried to the line start";
  const TItemPlacement& clef = line.GetPlacement(clefEntry);
  const int clefRight = clefX + clef.MeasureItem(Line());
  ASSERT_LT(clefRight, line.GetItemOffset(4)) << "the clef ends before the note";
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{}, 0, 0);
  int arcs = 0;
  for (const std::string& text : m_dc.Lines()) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(text.c_str(), "Arc %d,%d,%d,%d", &left, &top, &right, &bottom) == 4) {
      ++arcs;
      EXPECT_EQ(left, clefRight) << text;
      EXPECT_GT(right, line.GetItemOffset(4)) << "it ends at the slurred note's head: " << text;
    }
  }
  EXPECT_GT(arcs, 0) << m_dc.Dump();
}

TEST_F(StaffDrawTest, LyricRowsStandAboveTheLowerBoundary) {
  TMusicStaff& staff = AddStaff(Items(LayoutNote(), LayoutNote()));
  auto lyrics = std::make_unique<TStaffLyrics>();
  for (const char* first : {"one", "two", "three"}) {
    auto text = std::make_unique<TLyricText>();
    text->AddSyllable(kLyricFirst, first);
    text->AddSyllable(kLyricHyphen, "x");
    lyrics->Add(std::move(text));
  }
  staff.SetLyrics(std::move(lyrics));
  m_layout.GetStaffInfo(0)->SetStaff(0);
  m_layout.StackStaves();
  m_layout.LayoutPrintFrom({0}, 100000);
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{}, 0, 0);
  const int y = Line().GetY();
  const int half = Space() / 2;
  const int one = TextY("one"), two = TextY("two"), three = TextY("three");
  ASSERT_GE(one, 0);
  // The first line highest, four positions apart; the last at b - 2 = 10, the text centred on it.
  EXPECT_EQ(two - one, 4 * half);
  EXPECT_EQ(three - two, 4 * half);
  EXPECT_LT(three, y + 10 * half);
  EXPECT_GT(three, y + 6 * half);
  EXPECT_NE(TextY("-"), -1) << "the hyphen between the syllables";
}

TEST_F(StaffDrawTest, PlayHighlightIsPaintedFromTheLinesState) {
  // 0 bar, 1-3 notes with a syllable each on two lyric lines, 4 closing bar.
  TMusicStaff& staff = AddStaff(Items(LayoutNote(), LayoutNote(2), LayoutNote(4)));
  auto lyrics = std::make_unique<TStaffLyrics>();
  for (const auto& words : {std::vector<const char*>{"one", "two", "three"}, {"uno", "dos", "tres"}}) {
    auto text = std::make_unique<TLyricText>();
    for (const char* word : words)
      text->AddSyllable(text->GetSyllableCount() == 0 ? kLyricFirst : kLyricWord, word);
    lyrics->Add(std::move(text));
  }
  staff.SetLyrics(std::move(lyrics));
  Line().SetStaff(0);
  m_layout.StackStaves();
  m_layout.LayoutPrintFrom({0}, 100000);
  const std::string red = " color=" + GetScoreColor(2).Hex();
  // The texts written in the play colour, and whether anything else was.
  auto painted = [&](bool& linesInColour) {
    m_dc.Clear();
    Line().DrawStaffLine(TDrawBand{}, 0, 0);
    std::vector<std::string> texts;
    linesInColour = false;
    for (const std::string& line : m_dc.Lines()) {
      if (line.rfind("TextOut", 0) == 0 && line.find(red) != std::string::npos)
        texts.push_back(line.substr(line.find('"')));
      if (line.rfind("LineTo", 0) == 0 && line.find(GetScoreColor(2).Hex()) != std::string::npos)
        linesInColour = true;
    }
    return texts;
  };
  bool stem = false;
  EXPECT_TRUE(painted(stem).empty()) << "nothing is highlighted at first";
  Line().SetPlayHighlight(2, 2, 2);
  EXPECT_EQ(Line().GetPlayHighlight(), 2);
  const std::vector<std::string> texts = painted(stem);
  // The note's head, then its syllable of the second verse; the other notes and syllables keep the
  // line's colour.
  ASSERT_EQ(texts.size(), 2u) << m_dc.Dump();
  EXPECT_EQ(texts[1].substr(0, 5), "\"dos\"");
  EXPECT_TRUE(stem) << "the stem is drawn in the play colour too";
  TRect rect;
  ASSERT_TRUE(Line().GetItemRect(2, 10, 100, rect));
  EXPECT_EQ(rect.left, 10 + Line().GetItemOffset(2));
  EXPECT_EQ(rect.right, 10 + Line().GetItemOffset(3));
  EXPECT_LT(rect.top, 100 + Line().GetY());
  EXPECT_GT(rect.bottom, 100 + Line().GetY());
  EXPECT_FALSE(Line().GetItemRect(99, 0, 0, rect));
  Line().ClearPlayHighlight();
  EXPECT_TRUE(painted(stem).empty());
  EXPECT_FALSE(stem);
}

TEST_F(StaffDrawTest, MarksThatWouldRunIntoEachOtherAreStacked) {
  // 1 a tempo mark that keeps no width, 2 a dynamic right under it, 3 a note, 4 a text below the staff,
  // 5 a note.
  auto tempo = std::make_unique<TTempoData>(-12, 99);
  tempo->SetPreserveWidth(false);
  tempo->SetShowText(true);
  tempo->SetTextIndex(3);
  AddStaff(Items(std::move(tempo), std::make_unique<TDynamicLevelData>(-9, DynF), LayoutNote(),
                 std::make_unique<TTextExpression>(11, "dolce"), LayoutNote()));
  m_layout.LayoutPrintFrom({0}, 100000);
  TStaffDrawInfo& line = Line();
  const std::vector<int> shifts = line.PlaceMarks();
  const int tempoEntry = line.PlacementOfItem(1), dynamicEntry = line.PlacementOfItem(2);
  ASSERT_EQ(line.GetItemOffset(1), line.GetItemOffset(2)) << "the tempo mark keeps no room of its own";
  // The tempo mark, farther from the staff, moves further up; the dynamic keeps its place by the staff,
  // and so does the text below, which meets nothing.
  EXPECT_LT(shifts[static_cast<size_t>(tempoEntry)], 0);
  EXPECT_EQ(shifts[static_cast<size_t>(dynamicEntry)], 0);
  EXPECT_EQ(shifts[static_cast<size_t>(line.PlacementOfItem(4))], 0);
  auto inkAt = [&](int item, int shift) {
    m_fonts.SetOriginY(shift);
    const TItemPlacement& placement = line.GetPlacement(line.PlacementOfItem(item));
    return m_fonts.InkOf([&] { line.GetStaff()->GetItem(item)->Draw(line, placement, line.GetItemOffset(item)); });
  };
  const TRect before = inkAt(1, 0), dynamic = inkAt(2, 0), after = inkAt(1, shifts[static_cast<size_t>(tempoEntry)]);
  ASSERT_GT(dynamic.right, dynamic.left);
  EXPECT_TRUE(before.bottom > dynamic.top && before.left < dynamic.right) << "they met where they were";
  EXPECT_LE(after.bottom, dynamic.top) << "and no longer do";
  // Every paint draws them there: the dynamic's text and the moved tempo word do not share rows.
  m_dc.Clear();
  line.DrawStaffLine(TDrawBand{}, 0, 0);
  m_dc.Clear();
  line.DrawStaffLine(TDrawBand{0, line.GetItemOffset(3), 100000}, 0, 0);
  EXPECT_EQ(line.PlaceMarks(), shifts);
}

TEST_F(StaffDrawTest, OnlyTheBandIsDrawn) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  for (int i = 0; i < 40; ++i)
    items.push_back(LayoutNote(i % 5));
  AddStaff(std::move(items));
  m_layout.LayoutPrintFrom({0}, 100000);
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{}, 0, 0);
  const size_t whole = m_dc.Lines().size();
  m_dc.Clear();
  Line().DrawStaffLine(TDrawBand{0, 0, 100}, 0, 0);
  EXPECT_LT(m_dc.Lines().size(), whole / 4);
}

} // namespace
