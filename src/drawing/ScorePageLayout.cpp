// Time alignment of a system and the fitting of a printed system to its width.
#include <algorithm>
#include <climits>
#include <vector>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "ntn/BarLineData.h"
#include "ntn/MusicStaff.h"

namespace {

// The alignment gives up after this many passes in a row that find no new column.
constexpr int kStuckPasses = 100;

} // namespace

// Merges the visible lines in time order. A pass takes the entries at the earliest time and, among
// those, the kind with the lowest value, sets them at one column and moves their cursors on. Times
// compare between staves because the opening entry of a printed line carries the start tick as its
// own ticks. Entry widths only grow here.
void TScoreDrawInfo::LayoutSystem() {
  struct TCursor {
    int entry = -1;
    long long time = 0;
    int x = 0;
    int passed = 0;
  };
  std::vector<TCursor> cursors(static_cast<size_t>(m_visibleCount));
  for (int i = 0; i < m_visibleCount; ++i)
    cursors[static_cast<size_t>(i)].entry = m_lines[static_cast<size_t>(i)]->GetCount() > 0 ? 0 : -1;
  const int head = m_fonts.GlyphWidth(GlyphFilledHead);
  const int accidental = m_fonts.GetAccidentalWidth();
  // The start values differ, so the first pass is not taken for one that found no new column.
  int column = INT_MIN + 2, previousColumn = INT_MIN + 1, stuck = 0;
  for (;;) {
    if (column == previousColumn) {
      if (++stuck > kStuckPasses)
        break;
    } else {
      previousColumn = column;
      stuck = 0;
    }
    long long earliest = LLONG_MAX;
    int kind = INT_MAX;
    for (int i = 0; i < m_visibleCount; ++i) {
      const TCursor& c = cursors[static_cast<size_t>(i)];
      if (c.entry < 0)
        continue;
      const int entryKind = m_lines[static_cast<size_t>(i)]->GetPlacement(c.entry).GetKind();
      if (c.time < earliest || (c.time == earliest && entryKind < kind)) {
        earliest = c.time;
        kind = entryKind;
      }
    }
    if (earliest == LLONG_MAX)
      break;
    // Cursors at this time count whatever their kind, and the column never moves back to the left.
    for (const TCursor& c : cursors) {
      if (c.entry >= 0 && c.time == earliest)
        column = std::max(column, c.x);
    }
    auto atColumn = [&](int i) -> TItemPlacement* {
      const TCursor& c = cursors[static_cast<size_t>(i)];
      if (c.entry < 0 || c.time != earliest)
        return nullptr;
      TItemPlacement& p = m_lines[static_cast<size_t>(i)]->GetPlacement(c.entry);
      return p.GetKind() == kind ? &p : nullptr;
    };
    if (kind == PlaceNote) {
      int most = 0;
      for (int i = 0; i < m_visibleCount; ++i) {
        if (const TItemPlacement* p = atColumn(i))
          most = std::max(most, p->GetAccidentalSpace());
      }
      // Notes of one column share the largest accidental space among them, so their heads line up.
      // The width is measured again with that space but never reduced.
      for (int i = 0; i < m_visibleCount; ++i) {
        TItemPlacement* p = atColumn(i);
        if (!p || p->GetAccidentalSpace() >= most)
          continue;
        p->SetAccidentalSpace(most);
        TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
        if (const TNotatedItem* item = line.GetStaff()->GetItem(p->GetItemIndex())) {
          const int width = item->Measure(line, *p) + item->GetSpacing(line, *p);
          p->SetWidth(std::max(width, p->GetWidth()));
        }
      }
    }
    int nextColumn = column;
    for (int i = 0; i < m_visibleCount; ++i) {
      TCursor& c = cursors[static_cast<size_t>(i)];
      if (c.entry < 0)
        continue;
      TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
      // Cursors at later times are pushed as well, so nothing later stands left of the column. The
      // gap goes into the entry before: with the column at 120 and the cursor at 105, that entry
      // gains 15. A line that has placed nothing yet has no such entry.
      if (c.x < column && c.passed >= 1) {
        line.GetPlacement(c.entry - 1).AddWidth(column - c.x);
        c.x = column;
      }
      const TItemPlacement* p = atColumn(i);
      if (!p)
        continue;
      if (kind == PlaceNote)
        nextColumn =
            std::max(nextColumn, c.x + (p->GetHeadColumns() + 1) * head + p->GetAccidentalSpace() * accidental);
      c.time += p->GetTicks();
      c.x += p->GetWidth();
      ++c.passed;
      c.entry = c.entry + 1 < line.GetCount() ? c.entry + 1 : -1;
    }
    column = nextColumn;
  }
  // The counts differ only when the loop gave up; the lines then keep just what was aligned.
  for (int i = 0; i < m_visibleCount; ++i)
    m_lines[static_cast<size_t>(i)]->SetCount(cursors[static_cast<size_t>(i)].passed);
}

// Works on lines already built: aligns them, cuts them at a common tick, then spreads or takes
// back the difference to the width. The result is the width reached, which can stay below or above
// the one asked for.
int TScoreDrawInfo::LayoutPage(int width) {
  LayoutSystem();
  // The common end: the tick at which the last bar ends that every staff completes within the width.
  long long limit = LLONG_MAX;
  for (int i = 0; i < m_visibleCount; ++i) {
    TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    int x = 0;
    bool complete = false;
    long long carried = 0, open = 0;
    for (int e = 0; e < line.GetCount(); ++e) {
      const TItemPlacement& p = line.GetPlacement(e);
      if (complete && x + p.MeasureItem(line) > width) {
        line.SetCount(e);
        break;
      }
      (p.IsCarried() ? carried : open) += p.GetTicks();
      // Bar lines with no ticks since the last one close nothing. After a carried start tick of
      // 960, two notes of 480 and a bar line, the end is 1920.
      if (p.IsBarLine() && open != 0) {
        complete = true;
        carried += open;
        open = 0;
      }
      x += p.GetWidth();
    }
    // Without a whole bar the line's full tick sum counts; a line with no open ticks sets no
    // limit.
    if (!complete)
      carried = open != 0 ? carried + open : 0;
    if (carried > 0)
      limit = std::min(limit, carried);
  }
  struct TFit {
    TStaffDrawInfo* line;
    int width = 0;
    int pointer = 0; // -1 once past the line's end
    long long time = 0;
  };
  std::vector<TFit> fits;
  int system = 0;
  for (int i = 0; i < m_visibleCount; ++i) {
    TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    // The order matters: carrying looks at the last entry, which trimming decides, and it changes
    // that entry's width, so the widths are summed afterwards.
    line.CutAtTicks(static_cast<int>(std::min<long long>(limit, INT_MAX)));
    line.TrimToLastBar();
    line.CarryOpeningBarToNextSystem();
    int lineWidth = 0;
    for (int e = 0; e < line.GetCount(); ++e)
      lineWidth += line.GetPlacement(e).GetWidth();
    system = std::max(system, lineWidth);
    if (line.FirstDrawnItem() >= 0)
      fits.push_back({&line, lineWidth, 0, 0});
  }
  // The last system keeps its natural width.
  if (system < width && !fits.empty() && m_visibleCount > 0) {
    // The top visible staff alone decides this. Equal widths switch off both stretching and
    // squeezing below.
    const TStaffDrawInfo& first = *m_lines[0];
    if (first.GetStaff() && first.LastDrawnItem() == first.GetStaff()->GetLastIndex())
      width = system;
  }
  // Only an overrun of less than a fifth is squeezed: for a width of 1000, a system of 1100 is,
  // one of 1200 is not.
  bool squeeze = system > width && width * 12 > system * 10;
  auto eligible = [](const TItemPlacement& p) { return p.IsNote() || p.IsBarLine(); };
  while (!fits.empty() && (system < width || squeeze)) {
    long long earliest = LLONG_MAX;
    for (TFit& f : fits) {
      if (f.pointer < 0)
        continue;
      if (f.pointer == 0)
        f.pointer = 1;
      while (f.pointer < f.line->GetCount() && !eligible(f.line->GetPlacement(f.pointer)))
        ++f.pointer;
      if (f.pointer >= f.line->GetCount())
        f.pointer = -1;
      else
        earliest = std::min(earliest, f.time);
    }
    bool stop = false;
    for (TFit& f : fits) {
      if (f.pointer < 0)
        continue;
      TItemPlacement& before = f.line->GetPlacement(f.pointer - 1);
      if (squeeze) {
        // Brings the line to one less than the system width, which also widens a line that is
        // shorter still. If an entry would fall below 10, squeezing ends for the whole system.
        const int d = f.width - system + 1;
        if (before.GetWidth() - d < 10) {
          squeeze = false;
          stop = true;
          break;
        }
        before.AddWidth(-d);
        f.width -= d;
      } else {
        before.AddWidth(1);
        f.width += 1;
      }
      // Only lines at the earliest time step on; the others widen the same gap again. Two notes of
      // 480 against one of 960 thus gain the same room over the same time.
      if (f.time <= earliest) {
        f.time += f.line->GetPlacement(f.pointer).GetTicks();
        ++f.pointer;
      }
    }
    if (stop)
      break;
    int widest = 0;
    for (const TFit& f : fits)
      widest = std::max(widest, f.width);
    const bool stretching = !squeeze;
    if ((stretching && widest >= width) || (squeeze && widest <= width)) {
      system = widest;
      break;
    }
    const bool allGone = std::all_of(fits.begin(), fits.end(), [](const TFit& f) { return f.pointer < 0; });
    // The lines have run out of entries before the width is reached, so the next round starts
    // again from the left.
    if (allGone) {
      for (TFit& f : fits) {
        f.pointer = 0;
        f.time = 0;
      }
    } else if (widest == system) {
      break;
    }
    system = widest;
  }
  // What a line still lacks goes in front of its last entry, so that the closing bar lines end at
  // one x.
  for (TFit& f : fits) {
    if (f.pointer >= 0 && f.width < system && f.line->GetCount() >= 2) {
      f.line->GetPlacement(f.line->GetCount() - 2).AddWidth(system - f.width);
      f.width = system;
    }
  }
  return system;
}
