// A score of real items laid out on staff lines, measured on a recording device context.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "ntn/BarLineData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "platform/gdi/RecordingDC.h"

// Supplies small item factories and a fixture that joins a score, its fonts, a recording context
// and a layout. A test passes items to AddStaff, which moves them into a staff, hands the staff to
// the score and shows it in the layout; the test then reads the result through Line().
inline std::unique_ptr<TNotatedItem> LayoutNote(int position = 0, int code = DurQuarter, int accidental = AccNone) {
  return std::make_unique<TMusicNote>(position, code, 0, accidental);
}

inline std::unique_ptr<TNotatedItem> LayoutBar(TBarLineStyle style = BarSingle) {
  return std::make_unique<TBarLineData>(style);
}

inline std::unique_ptr<TNotatedItem> LayoutBeamed(int state, int code = DurEighth) {
  auto note = std::make_unique<TMusicNote>(0, code);
  note->SetBeamState(state);
  return note;
}

class TLayoutFixture : public ::testing::Test {
protected:
  explicit TLayoutFixture(int size = 12)
      : m_score(TSongInfo{}), m_fonts(size), m_paint(m_fonts, m_dc), m_layout(m_score, m_fonts, 5) {}

  // A new staff of the score: item 0, the items, the closing bar line; audited, then made visible.
  TMusicStaff& AddStaff(std::vector<std::unique_ptr<TNotatedItem>> items) {
    auto staff = std::make_unique<TMusicStaff>();
    // The last index is that of the closing bar line, so inserting there pushes it back and keeps
    // the items in their given order.
    for (auto& item : items)
      staff->PutItem(std::move(item), staff->GetLastIndex());
    staff->Audit();
    // Taken before the move: ownership passes to the score, but the staff itself stays at its
    // address.
    TMusicStaff& added = *staff;
    m_score.AddStaff(std::move(staff));
    m_layout.AddStaff(m_score.GetLastStaffIndex());
    return added;
  }

  template <class... TItems> static std::vector<std::unique_ptr<TNotatedItem>> Items(TItems&&... items) {
    std::vector<std::unique_ptr<TNotatedItem>> list;
    (list.push_back(std::forward<TItems>(items)), ...);
    return list;
  }

  TStaffDrawInfo& Line(int i = 0) { return *m_layout.GetStaffInfo(i); }
  int Head() const { return m_fonts.GlyphWidth(GlyphFilledHead); }

  // How many entries, carried or not, hold the item.
  static int EntriesOf(const TStaffDrawInfo& line, int item, bool carried) {
    int found = 0;
    for (int e = 0; e < line.GetCount(); ++e) {
      const TItemPlacement& p = line.GetPlacement(e);
      found += !p.IsLineStart() && p.GetItemIndex() == item && p.IsCarried() == carried ? 1 : 0;
    }
    return found;
  }

  TMusicScore m_score;
  TRecordingDC m_dc;
  TMusicFonts m_fonts;
  // Declared after m_dc and m_fonts because its construction uses both. Members are destroyed in
  // reverse order, so painting ends while the fonts and the context still exist.
  TMusicFontsPaintScope m_paint;
  TScoreDrawInfo m_layout;
};
