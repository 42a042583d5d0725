/*
 * Shows one partition of a score as long staff lines and turns scrolling, clicks and cursor moves
 * into changes of shared state: the active line, the scroll time, two pixel offsets, and the
 * insertion point in m_state. SelectPartition fills the layout and picks the active line. Relayout
 * then derives the horizontal origin from the scroll time, and the scroll bars, the caret and
 * Paint work from the result, so pixel positions are current only after Relayout has followed a
 * change of scroll time, width or staves. A score without staves has no active line, and the
 * scrolling and caret methods then do nothing.
 */
#include "editor/ScoreEdit.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "editor/Clipboard.h"
#include "editor/EditCommands.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/GotoDialog.h"
#include "editor/ItemDialogs.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/StaffToolCommands.h"
#include "editor/TransposeDialog.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/StaffWalk.h"
#include "platform/gdi/DC.h"
#include "platform/win/SystemMetrics.h"
#include "shell/AppOptions.h"
#include "shell/Caret.h"
#include "shell/QuavermarkFrame.h"
#include "shell/StatusBar.h"

#include <QPalette>
#include <QPoint>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Both limits are even, so clamping in ZoomedSize cannot bring back an odd size.
constexpr int kLowestNotationSize = 2;
constexpr int kHighestNotationSize = 50;

// An option that names a score colour, kept to the six colours.
int ColorOption(TOption::TIndex option) { return std::clamp(AppOptions[option], 0, 5); }

// The size stored in the score is clamped before fonts are made from it, so an out of range value
// still gives fonts between the two limits.
int ScreenNotationSize(const TMusicScore& score) {
  return std::clamp(score.GetScreenNotationSize(), kLowestNotationSize, kHighestNotationSize);
}

// The window background of the ScoreWinColor option: white, light grey, grey, dark grey or black.
void ApplyBackground(QWidget& widget) {
  static const QColor backgrounds[] = {QColor(255, 255, 255), QColor(192, 192, 192), QColor(128, 128, 128),
                                       QColor(64, 64, 64), QColor(0, 0, 0)};
  QPalette palette = widget.palette();
  // The option is clamped to 0 to 4 because it indexes the table directly, which has five entries.
  palette.setColor(QPalette::Window, backgrounds[std::clamp(AppOptions[TOption::ScoreWinColor], 0, 4)]);
  widget.setPalette(palette);
}

} // namespace

TMusicStatusBar* GetFrameStatusBar() {
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  return frame ? &frame->GetStatusBar() : nullptr;
}

int ZoomedSize(int present, int wanted) {
  // From 20, a wanted 21 becomes 22 and a wanted 19 becomes 18, so a step of one still changes the
  // size. A wanted 1 from 10 becomes 0 and is then raised to 2. An odd size equal to the present
  // one goes up.
  if (wanted % 2 != 0)
    wanted += wanted < present ? -1 : 1;
  return std::clamp(wanted, kLowestNotationSize, kHighestNotationSize);
}

// Ten items of room are held back, so a staff with ten or fewer free places already reads 100%. If
// kMaxItems were 1000, a room of 510 would give 100 - 500 * 100 / 1000 = 50. The division drops
// the fraction, which rounds the share in use upwards.
int StaffCapacityPercent(const TMusicStaff& staff) {
  const int room = staff.GetRoom();
  return 100 - std::max(room - 10, 0) * 100 / TMusicStaff::kMaxItems;
}

std::string StaffStatusText(const TMusicStaff& staff) {
  char text[300];
  // A partition and name too long for the buffer are cut at 299 characters; snprintf still ends
  // the text with a null.
  std::snprintf(text, sizeof text, "[%d%%] %s:%s", StaffCapacityPercent(staff), staff.GetPartition().c_str(),
                staff.GetName().c_str());
  return text;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TScoreEdit, TWindow)
  EV_COMMAND_RANGE(CM_ZOOMIN, CM_ZOOM, CmZoom),
  // The editing commands (ScoreEditCommands.cpp).
  EV_COMMAND_RANGE(CmdCut, CmdClear, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdCut, CmdClear, CeEditCommand),
  EV_COMMAND(CmdLyrics, CmLyrics),
  EV_COMMAND_ENABLE(CmdLyrics, CeEditCommand),
  EV_COMMAND_RANGE(CmdGoto, CmdRedo, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdGoto, CmdRedo, CeEditCommand),
  EV_COMMAND_RANGE(CmdAutoBeam, CmdAuditStaff, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdAutoBeam, CmdAuditStaff, CeEditCommand),
  EV_COMMAND_RANGE(CmdAuditBarLines, CmdAuditStems, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdAuditBarLines, CmdAuditStems, CeEditCommand),
  EV_COMMAND_RANGE(CmdNatural, CmdOctaveDown, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdNatural, CmdOctaveDown, CeEditCommand),
  EV_COMMAND_RANGE(CmdInsertNote, CmdInsertBar, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(CmdInsertNote, CmdInsertBar, CeEditCommand),
  EV_COMMAND_RANGE(TItemPrototypes::kFirstCommand, TItemPrototypes::kLastCommand, CmEditCommand),
  EV_COMMAND_ENABLE_RANGE(TItemPrototypes::kFirstCommand, TItemPrototypes::kLastCommand, CeEditCommand),
END_RESPONSE_TABLE;
// clang-format on

TScoreEdit::TScoreEdit(TMusicScore& score, TUndoActionMgr& undo, TWindow* parent, unsigned id, const std::string& text,
                       const TRect& rect)
    : TWindow(parent, text), m_score(score), m_undo(undo), m_state(score, undo, *this),
      m_fonts(std::make_unique<TMusicFonts>(ScreenNotationSize(score))),
      m_layout(std::make_unique<TScoreDrawInfo>(score, *m_fonts, 5)), m_clientWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_clientHeight(GetSystemMetrics(SM_CYSCREEN)), m_initialRect(rect) {
  SetId(id);
  // The array has no initializer of its own, and 0 would be an item index, so each line has to be
  // set to -1 for "none".
  m_playHighlight.fill(-1);
  const int s = GetStaffSize();
  // The caret is sized from the staff space: with s = 12 the arguments are 6, 6, 6 and 13.
  m_caret = std::make_unique<TQMXCaret>(s / 2, s / 2, s / 3 + 2, s + 1);
  m_leftMargin = 3 * s;
  m_noteEntry = std::make_unique<TNoteEntry>(m_state, TEntryState::Shared(), TItemPrototypes::Shared());
  m_commands = std::make_unique<TEditCommands>(m_state, TEntryState::Shared());
  UpdateEntryState();
}

// Defined here and not in the header because the unique_ptr members hold types that the header
// only declares, and deleting them needs the full types.
TScoreEdit::~TScoreEdit() = default;

TMusicStaff* TScoreEdit::GetActiveStaff() const {
  TStaffDrawInfo* line = GetActiveLine();
  return line ? line->GetStaff() : nullptr;
}

// Checks the index against the present layout, since m_activeLine is -1 for an empty score and may
// be too large after the layout is refilled with fewer lines. Callers test the pointer instead of
// the index.
TStaffDrawInfo* TScoreEdit::GetActiveLine() const {
  if (m_activeLine < 0 || m_activeLine >= m_layout->GetVisibleCount())
    return nullptr;
  return m_layout->GetStaffInfo(m_activeLine);
}

int TScoreEdit::GetStaffSize() const { return m_fonts->GetStaffSpace(); }

int TScoreEdit::GetPlayHighlight(int line) const {
  return line >= 0 && line < kMaxLines ? m_playHighlight[static_cast<size_t>(line)] : -1;
}

int TScoreEdit::FirstShownItem() const {
  TStaffDrawInfo* line = GetActiveLine();
  return line ? line->FindItemIndex(m_scrollTime) : 0;
}

// The time at which the item starts, in the unit of m_scrollTime, not a pixel position. It is the
// counterpart of FindItemIndex and turns an item index into an argument for ScrollToTime.
int TScoreEdit::ItemTime(int itemIndex) const {
  TStaffDrawInfo* line = GetActiveLine();
  return line ? line->FindItemX(itemIndex) : 0;
}

// --- window

QWidget* TScoreEdit::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TWindow::CreateWidget(parentWidget);
  widget->setFocusPolicy(Qt::StrongFocus);
  // Moves without a button come too: one of them is how a drag whose release went elsewhere ends.
  widget->setMouseTracking(true);
  // Qt fills the widget with its palette's Window colour only when this is set, so the background
  // chosen by ApplyBackground depends on it.
  widget->setAutoFillBackground(true);
  ApplyBackground(*widget);
  // The bars are children of the widget, which deletes them; m_hBar and m_vBar only point at them.
  // Both stay null until the widget is created, and the layout code tests for that.
  m_hBar = new QScrollBar(Qt::Horizontal, widget);
  m_vBar = new QScrollBar(Qt::Vertical, widget);
  for (QScrollBar* bar : {m_hBar, m_vBar}) {
    // Only a released thumb moves the view: dragging it scrolls nothing.
    bar->setTracking(false);
    bar->setFocusPolicy(Qt::NoFocus);
    const bool horizontal = bar == m_hBar;
    // Qt emits actionTriggered when the slider position has already taken the step but the value
    // has not. Resetting the position to the value cancels the bar's own step, and the scroll
    // handlers then set the bar through UpdateScrollBars.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, widget, [this, bar, horizontal](int action) {
      TScrollCode code;
      switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        code = TScrollCode::LineUp;
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        code = TScrollCode::LineDown;
        break;
      case QAbstractSlider::SliderPageStepSub:
        code = TScrollCode::PageUp;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        code = TScrollCode::PageDown;
        break;
      // Other actions, among them the slider moves of a drag, are left alone here; the release is
      // handled by the connection below.
      default:
        return;
      }
      // The bar moves only where the view puts it.
      bar->setSliderPosition(bar->value());
      horizontal ? EvHScroll(code) : EvVScroll(code);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, widget, [this, bar, horizontal] {
      // With tracking off, the value may not yet hold the place where the thumb was dropped, so
      // the slider position is read instead.
      const int position = bar->sliderPosition();
      horizontal ? EvHScroll(TScrollCode::ThumbPosition, position) : EvVScroll(TScrollCode::ThumbPosition, position);
    });
  }
  widget->setGeometry(m_initialRect.left, m_initialRect.top, m_initialRect.right - m_initialRect.left,
                      m_initialRect.bottom - m_initialRect.top);
  return widget;
}

void TScoreEdit::SetupWindow() {
  TWindow::SetupWindow();
  // The view starts on the partition of the first staff. For a score without staves the name is
  // empty, and SelectPartition then leaves the view without an active line.
  const std::string first = m_score.GetStaffCount() > 0 ? m_score.GetStaff(0)->GetPartition() : std::string();
  SelectPartition(first);
}

// Stores the whole window size first, so the client size is also right when there are no bars or
// they are hidden. With bars 16 pixels thick in a window of 800 by 600, the client size becomes
// 784 by 584 and the corner where the bars meet belongs to neither.
void TScoreEdit::PlaceScrollBars(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
  if (!m_hBar)
    return;
  const int barW = m_vBar->sizeHint().width(), barH = m_hBar->sizeHint().height();
  m_hBar->setVisible(m_scrollBarsShown);
  m_vBar->setVisible(m_scrollBarsShown);
  if (!m_scrollBarsShown)
    return;
  m_hBar->setGeometry(0, height - barH, std::max(width - barW, 0), barH);
  m_vBar->setGeometry(width - barW, 0, barW, std::max(height - barH, 0));
  m_clientWidth = std::max(width - barW, 0);
  m_clientHeight = std::max(height - barH, 0);
}

// Empty rectangles are ignored, so callers can pass on the result of SelectionRect without testing
// it.
void TScoreEdit::InvalidateRect(const TRect& rect) {
  if (QWidget* widget = GetWidget(); widget && rect.right > rect.left && rect.bottom > rect.top)
    widget->update(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// --- layout and painting

void TScoreEdit::Relayout() {
  TStaffDrawInfo* line = GetActiveLine();
  if (!line)
    return;
  // Snaps the scroll time to the start of the item it falls in, so the view begins at an item and
  // not in the middle of one.
  const int first = line->FindItemIndex(m_scrollTime);
  m_scrollTime = line->FindItemX(first);
  {
    // The fonts are in measuring mode only inside this block, and both layout steps have to run
    // within it.
    const TMusicFontsMeasureScope scope(*m_fonts);
    m_layout->LayoutEditView(m_scrollTime, m_clientWidth);
    m_layout->LayoutSystem();
  }
  // Puts the first shown item at the left margin: with a margin of 36 and an item offset of 40 the
  // origin is -4, and 40 - 4 = 36. Window x is an item offset plus this origin wherever the layout
  // is turned into pixels.
  m_xOrigin = m_leftMargin - (line->IsItemDrawn(first) ? line->GetItemOffset(first) : 0);
}

void TScoreEdit::Refresh() {
  // Comes first because the scroll bars, the painting and the caret all use the layout and origin
  // it sets.
  Relayout();
  UpdateScrollBars();
  Invalidate();
  UpdateCaret();
}

void TScoreEdit::EvSize(const TSize& size) {
  // Taken before PlaceScrollBars overwrites the height. When a scrolled view grows taller, the
  // staves move down to use the new room: an offset of -100 with 60 more pixels becomes -40, and
  // it stops at 0.
  const int oldHeight = m_clientHeight;
  PlaceScrollBars(size.cx, size.cy);
  if (m_clientHeight > oldHeight && m_yOffset < 0)
    m_yOffset = std::min(m_yOffset + (m_clientHeight - oldHeight), 0);
  Refresh();
}

void TScoreEdit::Paint(TDC& dc, bool erase, const TRect& rect) {
  const TMusicFontsPaintScope scope(*m_fonts, dc);
  m_layout->DrawStaves(TDrawBand{m_clientWidth, rect.left, rect.right}, m_xOrigin, m_yOffset);
  for (int i = 0; i < m_layout->GetVisibleCount() && i < kMaxLines; ++i) {
    const int item = m_playHighlight[static_cast<size_t>(i)];
    // Besides -1 this also leaves out item 0. The highlighted item is drawn over the staves
    // already painted, with the running state kept for its line.
    if (item > 0)
      m_layout->GetStaffInfo(i)->DrawItem(item, m_xOrigin, m_yOffset, ColorOption(TOption::NotePlayColor),
                                          m_playRunning[static_cast<size_t>(i)].get());
  }
  if (IsSelectionVisible()) {
    // The band is cut to the repainted rectangle because inversion depends on what is already
    // there: only freshly drawn pixels may be inverted, and inverting the same pixels twice would
    // undo it.
    const TRect band = SelectionRect(m_state.GetAnchor(), m_state.GetInsertionPoint());
    const TRect clipped{std::max(band.left, rect.left), std::max(band.top, rect.top), std::min(band.right, rect.right),
                        std::min(band.bottom, rect.bottom)};
    if (clipped.right > clipped.left && clipped.bottom > clipped.top)
      dc.InvertRect(clipped);
  }
}

// The two indices may come in either order. The right edge is the left edge of the item at the
// higher index, so indices 3 and 6 cover items 3, 4 and 5. The inactive look shows no selection,
// so the result is empty then.
TRect TScoreEdit::SelectionRect(int a, int b) const {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff || a == b || !m_activeLook)
    return {};
  int lo = std::min(a, b), hi = std::max(a, b);
  const int firstDrawn = line->FirstDrawnItem(), lastDrawn = line->LastDrawnItem();
  if (hi < firstDrawn || lo > lastDrawn)
    return {};
  // Ends outside the drawn items are pulled in to the first or last drawn one, because only drawn
  // items have a usable offset.
  lo = std::max(lo, firstDrawn);
  hi = std::min(hi, lastDrawn);
  if (!line->IsItemDrawn(lo) || !line->IsItemDrawn(hi))
    return {};
  return TRect{line->GetItemOffset(lo) + m_xOrigin, line->PositionToY(staff->GetUpperBoundary()) + m_yOffset,
               line->GetItemOffset(hi) + m_xOrigin, line->PositionToY(staff->GetLowerBoundary()) + m_yOffset};
}

bool TScoreEdit::IsSelectionVisible() const {
  TStaffDrawInfo* line = GetActiveLine();
  if (!line || !m_state.HasSelection() || !IsLineInView(m_activeLine))
    return false;
  const int first = line->FirstDrawnItem(), last = line->LastDrawnItem();
  const int anchor = m_state.GetAnchor(), point = m_state.GetInsertionPoint();
  const auto between = [&](int i) { return i >= first && i <= last; };
  // The last test catches a selection larger than the view: with items 10 to 20 drawn, anchor 5
  // and point 30, neither end is drawn but item 10 lies between them.
  return between(anchor) || between(point) || (first >= std::min(anchor, point) && first < std::max(anchor, point));
}

// --- scrolling

void TScoreEdit::UpdateScrollBars() {
  TMusicStaff* staff = GetActiveStaff();
  if (!m_scrollBarsShown)
    return;
  // The horizontal bar counts items, from 0 to the staff's last index, while the vertical one
  // counts pixels. EvHScroll and EvVScroll read thumb positions in these same units.
  m_hRange = staff ? staff->GetLastIndex() : 0;
  m_hPos = FirstShownItem();
  m_vRange = ScrollRangeV();
  m_vPos = std::abs(m_yOffset);
  if (m_hBar) {
    // Setting the range and value here is the view reporting its own state, so the bars must not
    // signal it as a change.
    const QSignalBlocker hb(m_hBar), vb(m_vBar);
    m_hBar->setRange(0, m_hRange);
    m_hBar->setValue(m_hPos);
    m_vBar->setRange(0, m_vRange);
    // The page step matches the half window that EvVScroll scrolls for a page.
    m_vBar->setPageStep(std::max(m_clientHeight / 2, 1));
    m_vBar->setValue(m_vPos);
  }
}

// Makes the item at the given time the first one shown, moving by at least a note where there is
// one in that direction. Pixels still valid are shifted and not redrawn, which needs one item that
// is drawn both before and after the new layout.
void TScoreEdit::ScrollToTime(int ticks) {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff || ticks == m_scrollTime)
    return;
  m_caret->Hide();
  const int oldFirst = line->FindItemIndex(m_scrollTime);
  int newFirst = line->FindItemIndex(std::max(ticks, 0));
  const int direction = ticks > m_scrollTime ? 1 : -1;
  // A time that still falls in the same item would not move the view, so the search goes on to the
  // next note in that direction. This lets the one tick steps of LineUp and LineDown move by
  // notes.
  if (newFirst == oldFirst) {
    const int next = staff->FindNextNote(oldFirst + direction, direction);
    newFirst = std::clamp(next, 0, staff->GetLastIndex());
  }
  m_scrollTime = line->FindItemX(newFirst);
  // Going forward, the new first item is probably on screen already; going back, the old first
  // item probably stays there. That item measures the shift: if it stood at x 236 and now stands
  // at 36, the pixels move by -200.
  const int kept = direction > 0 ? newFirst : oldFirst;
  const bool keptDrawn = line->IsItemDrawn(kept);
  // Must be read before Relayout, which replaces both the item offsets and the origin.
  const int oldX = keptDrawn ? line->GetItemOffset(kept) + m_xOrigin : 0;
  Relayout();
  UpdateScrollBars();
  QWidget* widget = GetWidget();
  if (keptDrawn && line->IsItemDrawn(kept) && widget) {
    const int dx = line->GetItemOffset(kept) + m_xOrigin - oldX;
    widget->scroll(dx, 0, QRect(0, 0, m_clientWidth, m_clientHeight));
  } else {
    Invalidate();
  }
  UpdateCaret();
  m_caret->Show();
}

void TScoreEdit::EvHScroll(TScrollCode code, int position) {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff)
    return;
  switch (code) {
  case TScrollCode::LineUp:
    ScrollToTime(m_scrollTime - 1);
    break;
  case TScrollCode::LineDown:
    ScrollToTime(m_scrollTime + 1);
    break;
  case TScrollCode::PageUp: {
    // The search starts 10 ticks before the scroll time, so that paging back again does not stop
    // at the bar line where the view already begins. A negative search result becomes item 0.
    const int from = line->FindItemIndex(std::max(m_scrollTime - 10, 0));
    ScrollToTime(ItemTime(std::max(staff->FindBar(from, -1), 0)));
    break;
  }
  case TScrollCode::PageDown: {
    const int from = line->FindItemIndex(m_scrollTime + 10);
    ScrollToTime(ItemTime(std::clamp(staff->FindBar(from, 1), 0, staff->GetLastIndex())));
    break;
  }
  case TScrollCode::ThumbPosition:
    // The thumb position is an item index, as set by UpdateScrollBars, and has to be turned into a
    // time.
    ScrollToTime(ItemTime(std::clamp(position, 0, staff->GetLastIndex())));
    break;
  default:
    break;
  }
}

int TScoreEdit::ScrollRangeV() const {
  // The range is never less than the present offset. With a total height of 500, a client height
  // of 600 and an offset of -50 it is 50 and not -100, so a view already scrolled is not forced to
  // jump.
  return std::max(m_layout->GetTotalHeight() - m_clientHeight, std::abs(m_yOffset));
}

// A positive delta moves the view down and makes the offset more negative: from -100 a delta of 30
// gives -130, and the pixels move by 100 - 130 = -30. The offset stays between minus the range and
// 0.
void TScoreEdit::ScrollVertically(int delta) {
  const int old = m_yOffset;
  m_yOffset = std::clamp(old - delta, -ScrollRangeV(), 0);
  // Runs before the early return, so the bars match the view even when the offset did not change.
  UpdateScrollBars();
  if (m_yOffset == old)
    return;
  m_caret->Hide();
  if (QWidget* widget = GetWidget())
    widget->scroll(0, std::abs(old) - std::abs(m_yOffset), QRect(0, 0, m_clientWidth, m_clientHeight));
  UpdateCaret();
  m_caret->Show();
}

void TScoreEdit::EvVScroll(TScrollCode code, int position) {
  const int s = GetStaffSize();
  switch (code) {
  case TScrollCode::LineUp:
    ScrollVertically(-s);
    break;
  case TScrollCode::LineDown:
    ScrollVertically(s);
    break;
  case TScrollCode::PageUp:
    ScrollVertically(-(m_clientHeight / 2));
    break;
  case TScrollCode::PageDown:
    ScrollVertically(m_clientHeight / 2);
    break;
  case TScrollCode::ThumbPosition:
    // The thumb gives an absolute position, so the present one is subtracted: position 250 at
    // offset -100 is a delta of 150 and leads to -250.
    ScrollVertically(position - std::abs(m_yOffset));
    break;
  default:
    break;
  }
}

// Judges by the line's own y and keeps two staff spaces clear at top and bottom: with s = 12 and a
// height of 600, y has to lie between 24 and 576, both excluded.
bool TScoreEdit::IsLineInView(int line) const {
  if (line < 0 || line >= m_layout->GetVisibleCount())
    return false;
  const int s = GetStaffSize();
  const int y = m_layout->GetStaffInfo(line)->GetY() + m_yOffset;
  return 2 * s < y && y < m_clientHeight - 2 * s;
}

void TScoreEdit::EnsureActiveStaffVisible() {
  TStaffDrawInfo* line = GetActiveLine();
  if (!line || IsLineInView(m_activeLine))
    return;
  // Asks for the top of the line's extent at the top of the window; ScrollVertically limits the
  // move to the scroll range.
  ScrollVertically(line->GetExtent().top + m_yOffset);
}

void TScoreEdit::ScrollToShowBar(int index) {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff)
    return;
  int first = std::clamp(index, 0, staff->GetLastIndex());
  // An item that is not a note or similar is replaced by the next note, so that the bar searched
  // for is the one holding that note.
  if (TNotatedItem* item = staff->GetItem(first); item && !item->IsNoteLike())
    first = std::clamp(staff->FindNextNote(first, 1), 0, staff->GetLastIndex());
  const int bar = std::clamp(staff->FindBar(first, 1), 0, staff->GetLastIndex());
  const auto inside = [&](int i) {
    if (!line->IsItemDrawn(i))
      return false;
    const int x = line->GetItemOffset(i) + m_xOrigin;
    return x > 0 && x < m_clientWidth;
  };
  // Nothing moves when both the note and the bar line after it are inside the window. Otherwise
  // the view starts at the bar line before the note, or at item 0.
  if (inside(bar) && inside(first))
    return;
  ScrollToTime(ItemTime(std::max(staff->FindBar(first, -1), 0)));
}

// --- caret

int TScoreEdit::GetCaretX() const {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff)
    return 0;
  const int point = m_state.GetInsertionPoint();
  // With this option the caret stands one staff space to the right of the note before the
  // insertion point, not at the item that follows.
  if (AppOptions[TOption::SmartInsertionPt]) {
    TNotatedItem* before = staff->GetItem(point - 1);
    if (before && before->IsNoteLike() && line->IsItemDrawn(point - 1)) {
      const TMusicFontsMeasureScope scope(*m_fonts);
      return line->GetItemAnchorX(point - 1) + m_xOrigin + GetStaffSize();
    }
  }
  // An insertion point that is not drawn gives a marker value and not a real position: -1 when it
  // lies before the drawn part, four client widths when it lies after. EnsureCaretVisible tells
  // the cases apart by these values.
  if (!line->IsItemDrawn(point))
    return line->GetItemOffset(point) == TStaffDrawInfo::kBeforeLine ? -1 : m_clientWidth * 4;
  return line->GetItemOffset(point) + m_xOrigin;
}

int TScoreEdit::GetCaretY() const {
  TStaffDrawInfo* line = GetActiveLine();
  return line ? line->PositionToY(m_state.GetCaretPosition()) + m_yOffset : 0;
}

void TScoreEdit::UpdateCaret() {
  if (IsLineInView(m_activeLine)) {
    m_caret->SetX(GetCaretX());
    m_caret->SetY(GetCaretY());
  } else {
    // Parks the caret outside the window while its line is out of view.
    m_caret->SetX(-100);
    m_caret->SetY(-100);
  }
}

// Scrolls until the caret is between the left and right margins. Up to two passes scroll just far
// enough for a caret slightly past the right edge; after that, or when it is far off, the whole
// bar is brought in. The number of passes is limited, so a bar wider than the window cannot keep
// it looping.
void TScoreEdit::EnsureCaretVisible() {
  TStaffDrawInfo* line = GetActiveLine();
  TMusicStaff* staff = GetActiveStaff();
  if (!line || !staff)
    return;
  const int m = 2 * GetSystemMetrics(SM_CXBORDER);
  const int right = m_clientWidth - m;
  EnsureActiveStaffVisible();
  bool toItemBefore = false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int x = GetCaretX();
    if (x < m) {
      toItemBefore = true;
      break;
    }
    if (x <= right)
      return;
    if (x < 2 * m_clientWidth && attempt < 2) {
      // The overshoot decides how much goes off at the left. With right at 798 and the caret at
      // 900 it is 102 pixels, so the item after the one at window x 102 becomes the first. The
      // second operand of max makes sure that the time advances.
      const int at = line->ItemAtX(x - right - m_xOrigin);
      const int t = std::max(ItemTime(std::min(at + 1, staff->GetLastIndex())) + 1, m_scrollTime + 1);
      ScrollToTime(t);
    } else {
      ScrollToShowBar(m_state.GetInsertionPoint());
      // Skips the remaining small steps, so at most one more pass follows.
      attempt = std::max(attempt, 2);
    }
  }
  // The last resort, also used when the caret is left of the window: the item before the insertion
  // point becomes the first one shown.
  if (toItemBefore || GetCaretX() > right)
    ScrollToTime(ItemTime(std::max(m_state.GetInsertionPoint() - 1, 0)));
}

// --- selection and insertion point

void TScoreEdit::SetCursor(int index, bool extend) {
  TMusicStaff* staff = GetActiveStaff();
  if (!staff)
    return;
  EnsureActiveStaffVisible();
  // The insertion point never goes before item 1, even on a staff whose last index is 0.
  index = std::clamp(index, 1, std::max(staff->GetLastIndex(), 1));
  // Noted before the state changes, because a selection that is about to be dropped also counts.
  const bool entryChanges = extend || m_state.HasSelection();
  m_caret->Hide();
  // What the selection covered before: the band that changes is repainted.
  const TRect before = SelectionRect(m_state.GetAnchor(), m_state.GetInsertionPoint());
  if (extend)
    m_state.SetInsertionPoint(index, m_state.GetAnchor());
  else
    m_state.SetCursor(index);
  EnsureCaretVisible();
  const TRect after = SelectionRect(m_state.GetAnchor(), m_state.GetInsertionPoint());
  // When one edge of the band stays, only the strip between the old and new other edge is
  // repainted: from 100..200 to 100..260 it is 200..260. Otherwise both bands are repainted in
  // full.
  if (extend && before.right > before.left && after.right > after.left && before.left == after.left) {
    InvalidateRect({std::min(before.right, after.right), after.top, std::max(before.right, after.right), after.bottom});
  } else if (extend && before.right > before.left && after.right > after.left && before.right == after.right) {
    InvalidateRect({std::min(before.left, after.left), after.top, std::max(before.left, after.left), after.bottom});
  } else {
    InvalidateRect(before);
    InvalidateRect(after);
  }
  UpdateCaret();
  m_caret->Show();
  if (entryChanges)
    UpdateEntryState();
}

void TScoreEdit::MoveCursorBy(int delta, bool extend) { SetCursor(m_state.GetInsertionPoint() + delta, extend); }

void TScoreEdit::MoveCaretToPoint(int x, int y, bool extend) {
  TStaffDrawInfo* line = GetActiveLine();
  if (!line)
    return;
  const int index = line->ItemAtX(x - m_xOrigin);
  const int position = std::clamp(line->YToPosition(y), kLowestCaretPosition, kHighestCaretPosition);
  // While a selection is being extended, a pointer that stays on the same item and position causes
  // no work. Without extending, the cursor is set even at the same place.
  if (!extend || position != m_state.GetCaretPosition() || index != m_state.GetInsertionPoint()) {
    // Set before SetCursor, which ends by placing the caret at this position.
    m_state.SetCaretPosition(position);
    SetCursor(index, extend);
  }
}

void TScoreEdit::MoveCaretVertically(int delta, bool keepSelection) {
  // Both branches bring the caret into view. Moving by 0 without extending sets the cursor again
  // where it is, with no selection kept.
  if (keepSelection)
    EnsureCaretVisible();
  else
    MoveCursorBy(0, false);
  m_state.SetCaretPosition(std::clamp(m_state.GetCaretPosition() + delta, kLowestCaretPosition, kHighestCaretPosition));
  UpdateCaret();
}

bool TScoreEdit::ActivateLine(int lineIndex, int x, int y, bool keepCaretX) {
  TStaffDrawInfo* line = m_layout->GetStaffInfo(lineIndex);
  if (!line || lineIndex >= m_layout->GetVisibleCount())
    return false;
  // The cursor is first set on the old line, without extending, while that line is still the
  // active one. This may scroll the view, which is why caretX is worked out only afterwards.
  if (TStaffDrawInfo* old = GetActiveLine(); old && IsLineInView(m_activeLine))
    MoveCaretToPoint(keepCaretX ? GetCaretX() : x, old->GetY(), false);
  const int caretX = keepCaretX ? GetCaretX() : x;
  m_activeLine = lineIndex;
  m_caret->Hide();
  // The state has to name the new staff before the cursor is set, since the insertion index counts
  // items of that staff.
  m_state.SetActiveStaff(line->GetScoreStaffIndex());
  m_state.SetCursor(std::max(line->ItemAtX(caretX - m_xOrigin), 1));
  m_state.SetCaretPosition(keepCaretX ? 0
                                      : std::clamp(line->YToPosition(y), kLowestCaretPosition, kHighestCaretPosition));
  ColorLines();
  Invalidate();
  EnsureActiveStaffVisible();
  ShowStatus();
  UpdateCaret();
  m_caret->Show();
  UpdateScrollBars();
  EnsureCaretVisible();
  if (TMusicStaff* staff = GetActiveStaff(); staff && m_state.GetInsertionPoint() == staff->GetLastIndex())
    Invalidate();
  UpdateEntryState();
  return true;
}

void TScoreEdit::ClickAt(int x, int y) {
  const int count = m_layout->GetVisibleCount();
  if (count == 0)
    return;
  // A y that falls in no line's extent counts as the last line. As in MoveCaretToPoint, y is a
  // layout coordinate, because it is compared with extents that do not include the vertical
  // offset.
  int hit = count - 1;
  for (int i = 0; i < count; ++i) {
    const TRect band = m_layout->GetStaffInfo(i)->GetExtent();
    if (y >= band.top && y <= band.bottom) {
      hit = i;
      break;
    }
  }
  if (hit == m_activeLine)
    MoveCaretToPoint(x, y, false);
  else
    ActivateLine(hit, x, y, false);
}

void TScoreEdit::SelectLine(int line) {
  if (line == m_activeLine || line < 0 || line >= m_layout->GetVisibleCount())
    return;
  // The two zeros are not used, because keeping the caret's x also puts it at position 0.
  ActivateLine(line, 0, 0, true);
}

// Switches to the staff's partition when the layout does not show it. The result is false for an
// index without a staff, or when the staff is still not among the lines after the switch; a staff
// already active gives true.
bool TScoreEdit::SelectStaff(int staffIndex) {
  TMusicStaff* staff = m_score.GetStaff(staffIndex);
  if (!staff)
    return false;
  if (m_layout->IndexOfStaff(staff) < 0)
    SelectPartition(staff->GetPartition());
  const int line = m_layout->IndexOfStaff(staff);
  if (line < 0)
    return false;
  SelectLine(line);
  return true;
}

// --- partitions, colours and looks

void TScoreEdit::ColorLines() {
  // All lines get the inactive colour first and the active one is then recoloured; the other order
  // would wipe out the active colour. Without the active look no line stands out.
  m_layout->SetColor(ColorOption(TOption::InactiveStaffColor));
  if (m_activeLook)
    if (TStaffDrawInfo* line = GetActiveLine())
      line->SetColor(ColorOption(TOption::ActiveStaffColor));
}

void TScoreEdit::NotifyPartitionMenu() const {
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  if (!frame)
    return;
  bool more = false;
  const std::vector<std::string> names = CollectPartitions(m_score, more);
  const auto found = std::find(names.begin(), names.end(), m_partition);
  // The menu gets the partition's place in the collected names, or -1 when it is not among them.
  frame->UpdatePartitionMenu(&m_score, found == names.end() ? -1 : static_cast<int>(found - names.begin()));
}

// Shows a partition from its start with the cursor at item 1. An empty name keeps the present
// partition, names are cut to 10 characters, and a name that selects nothing falls back to the
// partition of the first staff.
void TScoreEdit::SelectPartition(const std::string& name) {
  if (!name.empty())
    m_partition = name.substr(0, 10);
  m_scrollTime = 0;
  bool found = m_score.SelectGroup(*m_layout, m_partition, kGroupHeightLimit);
  if (!found && m_score.GetStaffCount() > 0) {
    m_partition = m_score.GetStaff(0)->GetPartition().substr(0, 10);
    found = m_score.SelectGroup(*m_layout, m_partition, kGroupHeightLimit);
  }
  if (!found || m_layout->GetVisibleCount() == 0) {
    // A score without staves shows nothing and has no active line.
    m_activeLine = -1;
    m_state.SetActiveStaff(-1);
    Invalidate();
    return;
  }
  m_activeLine = 0;
  // The active staff is set before the cursor, and both before Refresh, which places the caret
  // from them.
  m_state.SetActiveStaff(GetActiveLine()->GetScoreStaffIndex());
  m_state.SetCursor(1);
  ColorLines();
  if (m_activeLook)
    ShowStatus();
  Refresh();
  EnsureActiveStaffVisible();
  UpdateEntryState();
  NotifyPartitionMenu();
}

// Refills the layout after the staves may have changed. Unlike SelectPartition it keeps the scroll
// time and, where it still exists, the active line index. It starts over through SelectPartition
// only when the present partition has no lines left.
void TScoreEdit::RebuildStaffViews() {
  if (!m_score.SelectGroup(*m_layout, m_partition, kGroupHeightLimit) || m_layout->GetVisibleCount() == 0) {
    const std::string first = m_score.GetStaffCount() > 0 ? m_score.GetStaff(0)->GetPartition() : std::string();
    SelectPartition(first);
    return;
  }
  // The line of that index again; line 0 when the partition no longer reaches that far.
  if (m_activeLine < 0 || m_activeLine >= m_layout->GetVisibleCount()) {
    m_activeLine = 0;
    m_state.SetActiveStaff(GetActiveLine()->GetScoreStaffIndex());
  } else if (GetActiveLine()->GetScoreStaffIndex() != m_state.GetActiveStaffIndex()) {
    // The same line index may now show another staff of the score, so the state has to follow it.
    // It is left untouched when the staff index is the same.
    m_state.SetActiveStaff(GetActiveLine()->GetScoreStaffIndex());
  }
  ColorLines();
  if (m_activeLook)
    ShowStatus();
  Refresh();
  EnsureActiveStaffVisible();
}

void TScoreEdit::ApplyColors() {
  if (QWidget* widget = GetWidget())
    ApplyBackground(*widget);
  ColorLines();
  Invalidate();
}

void TScoreEdit::SetActiveLook(bool active) {
  if (active == m_activeLook)
    return;
  m_activeLook = active;
  m_scrollBarsShown = active;
  // Showing or hiding the bars changes the client width, so the staves are laid out again further
  // down.
  if (QWidget* widget = GetWidget())
    PlaceScrollBars(widget->width(), widget->height());
  ColorLines();
  if (active) {
    UpdateScrollBars();
    UpdateEntryState();
  }
  Relayout();
  Invalidate();
}

void TScoreEdit::ShowStatus() {
  TMusicStaff* staff = GetActiveStaff();
  if (!staff)
    return;
  // The status text contains a percent sign, so it is passed as an argument and not as the format.
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetMessageText("%s", StaffStatusText(*staff).c_str());
}

void TScoreEdit::EvSetFocus() {
  m_caret->Attach(*this);
  UpdateCaret();
  ShowStatus();
  // Another program may have changed the clipboard meanwhile.
  RefreshClipAvailable();
}

void TScoreEdit::EvKillFocus() {
  // A drag cannot go on without the focus, so it ends before the caret is detached.
  EndMouseTracking();
  m_caret->Detach();
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetMessageText(" ");
}

// --- the editing logic's host

// The system beeps, which a test can count.
void TScoreEdit::Beep(TEditBeep kind) { MessageBeep(static_cast<unsigned>(static_cast<int>(kind))); }

bool TScoreEdit::EditItem(TNotatedItem& item) { return EditItemInDialog(this, item) != 0; }

bool TScoreEdit::PersistentNoteTools() const { return AppOptions[TOption::PersistentNoteTools] != 0; }

bool TScoreEdit::AskTranspose(TTransposeChoice& choice) { return RunTransposeDialog(choice); }

bool TScoreEdit::WarnTransposeConflict(TTransposeConflicts& conflicts) {
  return RunTransposeWarning(this, conflicts, GetCaretScreenY());
}

bool TScoreEdit::AskGotoMeasure(int& value, int minimum, int maximum) {
  return RunGotoDialog(this, value, minimum, maximum);
}

// GetCaretY is already a window coordinate, with the vertical offset included, so only the step
// from client to screen is left.
int TScoreEdit::GetCaretScreenY() const { return ClientToScreen({0, GetCaretY()}).y; }
