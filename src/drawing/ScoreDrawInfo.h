// The visible staves of one view of a score, each as a staff line, stacked by their boundaries and laid
// out together: the editor's view, or one system of a printed page.
#pragma once

#include <memory>
#include <vector>

#include "drawing/StaffDrawInfo.h"
#include "ntn/VisibleStaves.h"

class TMusicFonts;
class TMusicScore;
class TMusicStaff;

class TScoreDrawInfo : public TVisibleStaves {
public:
  static constexpr int kMaxStaves = 32;

  // Makes `lines` staff lines (at most kMaxStaves), none visible, laid out for the editor.
  TScoreDrawInfo(TMusicScore& score, TMusicFonts& fonts, int lines);
  TScoreDrawInfo(const TScoreDrawInfo&) = delete;
  TScoreDrawInfo& operator=(const TScoreDrawInfo&) = delete;
  ~TScoreDrawInfo() override;

  TMusicScore& GetScore() const { return m_score; }
  TMusicFonts& GetFonts() const { return m_fonts; }
  bool IsEditView() const { return m_editView; }
  // The layouts set it; items read it while they measure and draw.
  void SetEditView(bool editView) { m_editView = editView; }

  // Choosing staves; every change restacks.
  void ClearStaves() override;
  // When every made line is in use, two more are made (up to kMaxStaves); a staff beyond kMaxStaves is
  // not added.
  void AddStaff(int scoreStaffIndex) override;
  // Clears, then adds the listed staves from the first position while the list lasts, the height is below
  // the limit and the view is not full (the staff that makes the height reach the limit is still added).
  void AddStaffListToHeight(const int* list, int length, int first, int heightLimit);
  bool IsFull() const override { return m_visibleCount >= kMaxStaves; }
  int GetVisibleCount() const override { return m_visibleCount; }
  int GetAllocatedCount() const { return static_cast<int>(m_lines.size()); }
  int GetTotalHeight() const override { return m_totalHeight; }

  TStaffDrawInfo* GetStaffInfo(int line) const;
  TMusicStaff* GetStaff(int line) const;
  int IndexOfStaff(const TMusicStaff* staff) const;
  int GetStaffY(int line) const;
  // Whether some visible staff is orchestral.
  bool HasOrchestralStaff() const;
  // Every visible line gets the colour.
  void SetColor(int index);
  int GetColor() const { return m_color; }

  // The middle line of each visible staff and the total height.
  void StackStaves();

  // Layouts of every visible line: the editor's view around a tick time; printed lines from the given
  // start items; the next printed system, each line from its own next start.
  void LayoutEditView(int ticks, int width);
  void LayoutPrintFrom(const std::vector<int>& startItems, int width);
  void LayoutNextSystem(int width);
  // Each visible line's next start (its staff's end once the staff has ended).
  std::vector<int> GetNextStartItems() const;
  // Whether some visible line still has items to print (every staff is asked, not the first alone).
  bool HasMoreToPrint() const;

  // Aligns the built lines in time: entries of equal time and kind start at one x, and simultaneous notes
  // leave the same room for accidentals (ScorePageLayout.cpp).
  void LayoutSystem();
  // Aligns, then fits a printed system to the width: cut at the last bar every staff completes within it,
  // an opening repeat at the end carried to the next system, then stretched to the width (not the last
  // system) or squeezed into it when less than 20 percent too wide. The system's width.
  int LayoutPage(int width);

  // Staff names and braces.
  int GetNameWidth();
  void DrawStaffNames(int x, int y, int width);
  // Every visible line with its left edge at x, y the top of the stacked staves; a brace joins an upper
  // grand staff with the lower grand staff right after it. The number of lines drawn.
  int DrawStaves(const TDrawBand& band, int x, int y);

private:
  TMusicScore& m_score;
  TMusicFonts& m_fonts;
  std::vector<std::unique_ptr<TStaffDrawInfo>> m_lines;
  int m_visibleCount = 0;
  bool m_editView = true;
  int m_totalHeight = 0;
  int m_color = 0;
};
