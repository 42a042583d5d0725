/*
 * Keeps the stack of staff lines that a score view shows, and passes layout, colour and drawing on
 * to the visible ones. The first m_visibleCount entries of m_lines are in view; the rest are
 * spares that AddStaff takes up again. Choosing staves restacks them, which sets the y of each
 * visible line and the total height, and a layout then fills those lines with items before they
 * are drawn. Printing can start with LayoutPrintFrom and go on with LayoutNextSystem while
 * HasMoreToPrint holds, because each line keeps its own next start.
 */
#include "drawing/ScoreDrawInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "drawing/MusicFonts.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"

TScoreDrawInfo::TScoreDrawInfo(TMusicScore& score, TMusicFonts& fonts, int lines) : m_score(score), m_fonts(fonts) {
  const int made = std::clamp(lines, 0, kMaxStaves);
  for (int i = 0; i < made; ++i)
    m_lines.push_back(std::make_unique<TStaffDrawInfo>(*this, i));
}

TScoreDrawInfo::~TScoreDrawInfo() = default;

void TScoreDrawInfo::ClearStaves() {
  m_visibleCount = 0;
  StackStaves();
}

void TScoreDrawInfo::AddStaff(int scoreStaffIndex) {
  if (IsFull())
    return;
  if (m_visibleCount >= GetAllocatedCount()) {
    // With 3 lines made and in use this makes 5; with 31 it makes 32, not 33.
    const int grown = std::min(m_visibleCount + 2, int(kMaxStaves));
    for (int i = GetAllocatedCount(); i < grown; ++i)
      m_lines.push_back(std::make_unique<TStaffDrawInfo>(*this, i));
  }
  m_lines[static_cast<size_t>(m_visibleCount)]->SetStaff(scoreStaffIndex);
  ++m_visibleCount;
  // Must follow the count, since stacking covers only the visible lines.
  StackStaves();
}

void TScoreDrawInfo::AddStaffListToHeight(const int* list, int length, int first, int heightLimit) {
  ClearStaves();
  for (int i = std::max(first, 0); list && i < length; ++i) {
    // The height is tested before adding: with a limit of 100 and staves 60 high, two are added
    // and the height ends at 120.
    if (m_totalHeight >= heightLimit || IsFull())
      break;
    AddStaff(list[i]);
  }
}

TStaffDrawInfo* TScoreDrawInfo::GetStaffInfo(int line) const {
  return line >= 0 && line < m_visibleCount ? m_lines[static_cast<size_t>(line)].get() : nullptr;
}

TMusicStaff* TScoreDrawInfo::GetStaff(int line) const {
  const TStaffDrawInfo* info = GetStaffInfo(line);
  return info ? info->GetStaff() : nullptr;
}

int TScoreDrawInfo::IndexOfStaff(const TMusicStaff* staff) const {
  for (int i = 0; i < m_visibleCount; ++i) {
    // Without the null test, a null argument would match a line that has no staff.
    if (staff && m_lines[static_cast<size_t>(i)]->GetStaff() == staff)
      return i;
  }
  return -1;
}

int TScoreDrawInfo::GetStaffY(int line) const {
  const TStaffDrawInfo* info = GetStaffInfo(line);
  return info ? info->GetY() : 0;
}

bool TScoreDrawInfo::HasOrchestralStaff() const {
  for (int i = 0; i < m_visibleCount; ++i) {
    const TMusicStaff* staff = m_lines[static_cast<size_t>(i)]->GetStaff();
    if (staff && staff->GetStyle() == TStaffStyle::Orchestral)
      return true;
  }
  return false;
}

void TScoreDrawInfo::SetColor(int index) {
  m_color = index;
  for (int i = 0; i < m_visibleCount; ++i)
    m_lines[static_cast<size_t>(i)]->SetColor(index);
}

void TScoreDrawInfo::StackStaves() {
  const int space = m_fonts.GetStaffSpace();
  int height = 0;
  for (int i = 0; i < m_visibleCount; ++i) {
    TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    const TMusicStaff* staff = line.GetStaff();
    // Boundaries are half staff spaces. With a space of 8, an upper boundary of -10 and a lower
    // one of 8, the first staff has its middle line at 40 and the next staff starts at 72.
    // Multiplying before halving keeps the half space of an odd boundary: 7 gives 28, not 24.
    height += staff ? (std::abs(staff->GetUpperBoundary()) * space) / 2 : 0;
    line.SetY(height);
    height += staff ? (std::abs(staff->GetLowerBoundary()) * space) / 2 : 0;
  }
  m_totalHeight = height;
}

void TScoreDrawInfo::LayoutEditView(int ticks, int width) {
  // Set before the lines are laid out, because items read it while they measure.
  m_editView = true;
  for (int i = 0; i < m_visibleCount; ++i)
    m_lines[static_cast<size_t>(i)]->LayoutFromTime(ticks, width);
}

void TScoreDrawInfo::LayoutPrintFrom(const std::vector<int>& startItems, int width) {
  m_editView = false;
  for (int i = 0; i < m_visibleCount; ++i) {
    // A line without an entry in the list starts at item 0.
    const int start = static_cast<size_t>(i) < startItems.size() ? startItems[static_cast<size_t>(i)] : 0;
    m_lines[static_cast<size_t>(i)]->LayoutFromItem(start, width);
  }
}

void TScoreDrawInfo::LayoutNextSystem(int width) {
  m_editView = false;
  for (int i = 0; i < m_visibleCount; ++i) {
    TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    line.LayoutFromItem(line.GetNextStart(), width);
  }
}

std::vector<int> TScoreDrawInfo::GetNextStartItems() const {
  std::vector<int> starts;
  for (int i = 0; i < m_visibleCount; ++i)
    starts.push_back(m_lines[static_cast<size_t>(i)]->GetNextStart());
  return starts;
}

bool TScoreDrawInfo::HasMoreToPrint() const {
  for (int i = 0; i < m_visibleCount; ++i) {
    if (!m_lines[static_cast<size_t>(i)]->IsEnded())
      return true;
  }
  return false;
}

int TScoreDrawInfo::GetNameWidth() {
  const int space = m_fonts.GetStaffSpace();
  int widest = 0;
  for (int i = 0; i < m_visibleCount; ++i) {
    const TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    if (!line.GetStaff())
      continue;
    int width = m_fonts.BoldTextWidth(line.GetStaff()->GetName());
    // A grand staff half also needs room for its brace: with a space of 8, a name 50 wide takes
    // 82, and the margin below makes it 106.
    if (line.IsUpperGrandStaff() || line.IsLowerGrandStaff())
      width += 4 * space;
    widest = std::max(widest, width);
  }
  return widest + 3 * space;
}

void TScoreDrawInfo::DrawStaffNames(int x, int y, int width) {
  m_fonts.SetColor(m_color);
  for (int i = 0; i < m_visibleCount; ++i) {
    const TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    // A staff that has ended shows no name beside the empty line it leaves.
    if (!line.GetStaff() || line.GetCount() == 0)
      continue;
    const std::string& name = line.GetStaff()->GetName();
    m_fonts.SetOriginY(y + line.GetY());
    m_fonts.DrawBoldText(x + (width - m_fonts.BoldTextWidth(name)) / 2, 0, name);
  }
}

int TScoreDrawInfo::DrawStaves(const TDrawBand& band, int x, int y) {
  bool braceOpen = false;
  int braceTop = 0;
  for (int i = 0; i < m_visibleCount; ++i) {
    TStaffDrawInfo& line = *m_lines[static_cast<size_t>(i)];
    line.DrawStaffLine(band, x, y);
    // A grand staff whose half has ended is braced no more.
    const bool drawn = line.GetCount() > 0;
    if (line.IsUpperGrandStaff() && drawn) {
      braceOpen = true;
      braceTop = y + line.PositionToY(-4);
    } else if (line.IsLowerGrandStaff() && drawn && braceOpen) {
      m_fonts.SetColor(m_color);
      m_fonts.DrawBrace(x, braceTop, y + line.PositionToY(4));
      braceOpen = false;
    } else {
      // Any other line between the two halves, or an ended half, drops the open brace, so a brace
      // never spans a staff in between.
      braceOpen = false;
    }
  }
  return m_visibleCount;
}
