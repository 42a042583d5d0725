// The editing control's zoom, the play start walks and the play highlight.
#include "editor/ScoreEdit.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "editor/ZoomDialog.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/StaffWalk.h"
#include "shell/Caret.h"
#include "shell/DocumentWindow.h"

#include <algorithm>

void TScoreEdit::ReplaceCaret() {
  const bool attached = m_caret->IsAttached();
  m_caret->Detach();
  const int s = GetStaffSize();
  m_caret = std::make_unique<TQMXCaret>(s / 2, s / 2, s / 3 + 2, s + 1);
  if (attached)
    m_caret->Attach(*this);
}

void TScoreEdit::CmZoom(unsigned command) {
  // The size in use: a size outside 2 to 50 in the file is shown (and zoomed from) as the nearest one.
  const int present = std::clamp(m_score.GetScreenNotationSize(), 2, 50);
  int wanted = present;
  if (command == CM_ZOOMIN) {
    wanted = present + 4;
  } else if (command == CM_ZOOMOUT) {
    wanted = present - 4;
  } else {
    int32_t typed = present;
    if (!RunZoomDialog(this, typed))
      return;
    wanted = typed;
  }
  const int size = ZoomedSize(present, wanted);
  if (size == present)
    return;
  m_fonts->SetSize(size);
  m_score.SetScreenNotationSize(size);
  ReplaceCaret();
  m_leftMargin = 3 * GetStaffSize();
  m_yOffset = 0;
  RebuildStaffViews();
  // The size is part of the score.
  m_state.SetModified(true);
  if (auto* window = dynamic_cast<TQMXMDIChild*>(GetParent()))
    window->SetModified(true);
  Refresh();
}

// --- the play start

void TScoreEdit::RunToCaret(TMusicRunningData& running) const {
  if (TMusicStaff* staff = GetActiveStaff()) {
    staff->ResetRunningData(running);
    staff->RunTo(m_state.GetInsertionPoint(), running);
  }
}

void TScoreEdit::RunToBarStart(TMusicRunningData& running) const {
  if (TMusicStaff* staff = GetActiveStaff()) {
    staff->ResetRunningData(running);
    // The bar line strictly before the insertion point opens its bar (item 0 in the first bar).
    staff->RunTo(std::max(staff->FindBar(m_state.GetInsertionPoint(), -1), 0), running);
  }
}

// --- the play highlight

void TScoreEdit::InvalidateItem(int line, int itemIndex) {
  TStaffDrawInfo* info = m_layout->GetStaffInfo(line);
  if (!info || !info->IsItemDrawn(itemIndex))
    return;
  const TRect band = info->GetExtent();
  const int left = info->GetItemOffset(itemIndex) + m_xOrigin;
  const int s = GetStaffSize();
  // The item's marks (accidentals, ties, syllables) may reach a little beyond its own width.
  InvalidateRect({left - 2 * s, band.top + m_yOffset - 2 * s, info->GetItemAnchorX(itemIndex) + m_xOrigin + 2 * s,
                  band.bottom + m_yOffset + 6 * s});
}

void TScoreEdit::StartPlayHighlight(int tick) {
  EnsureActiveStaffVisible();
  m_playHighlight.fill(0);
  for (int i = 0; i < kMaxLines; ++i) {
    TMusicStaff* staff = i < m_layout->GetVisibleCount() ? m_layout->GetStaff(i) : nullptr;
    const auto slot = static_cast<size_t>(i);
    m_playWalk[slot].reset();
    if (!staff) {
      m_playRunning[slot].reset();
      continue;
    }
    m_playRunning[slot] = std::make_unique<TMusicRunningData>();
    staff->ResetRunningData(*m_playRunning[slot]);
    m_playWalk[slot] = std::make_unique<TStaffWalk>(*staff, *m_playRunning[slot]);
  }
  ShowPlayPosition(tick);
}

void TScoreEdit::ShowPlayPosition(int tick) {
  for (int i = 0; i < m_layout->GetVisibleCount() && i < kMaxLines; ++i) {
    const auto slot = static_cast<size_t>(i);
    const int old = m_playHighlight[slot];
    TStaffWalk* walk = m_playWalk[slot].get();
    TMusicStaff* staff = m_layout->GetStaff(i);
    if (old < 0 || !walk || !staff)
      continue;
    TMusicRunningData& running = *m_playRunning[slot];
    walk->RunWhile([&] {
      const TNotatedItem* item = staff->GetItem(walk->GetIndex());
      return item && running.GetTime() + item->GetDuration() <= tick;
    });
    const int now = walk->HasEnded() ? -1 : walk->GetIndex();
    if (now == old)
      continue;
    if (old > 0)
      InvalidateItem(i, old);
    if (now < 0) {
      // Play has passed the staff's end: nothing of it is highlighted any more.
      m_playHighlight[slot] = -1;
      continue;
    }
    if (i == m_activeLine)
      ScrollToShowBar(now);
    m_playHighlight[slot] = now;
    InvalidateItem(i, now);
  }
}

void TScoreEdit::EndPlayHighlight() {
  for (int i = 0; i < kMaxLines; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (m_playHighlight[slot] > 0)
      InvalidateItem(i, m_playHighlight[slot]);
    m_playHighlight[slot] = -1;
    m_playWalk[slot].reset();
  }
}
