// The editing control of a score window: the staves of one partition, each one long line laid out around
// the scroll time, one active staff with the insertion point, the selection and the caret, horizontal
// scrolling by musical time and vertical scrolling by pixels, the status text, the active and inactive
// looks, zoom, and the play highlight.
//
// The selection and the play highlight are state: every change invalidates what it touches and Paint draws
// them (the selection inverted over the drawn staves, the played items in the play colour), so nothing is
// ever drawn outside a paint.
#pragma once

#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "platform/owl/Window.h"

#include <array>
#include <memory>
#include <string>

class QScrollBar;
class TMusicFonts;
class TMusicRunningData;
class TMusicScore;
class TMusicStaff;
class TMusicStatusBar;
class TNoteEntry;
class TEditCommands;
class TQMXCaret;
class TScoreDrawInfo;
class TStaffDrawInfo;
class TStaffWalk;
class TUndoActionMgr;
enum class TPopupButton;

// The scroll bar actions the control answers (thumb tracking is not one of them).
enum class TScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, EndScroll };

// Zoom commands.
inline constexpr unsigned CM_ZOOMIN = 48;
inline constexpr unsigned CM_ZOOMOUT = 49;
inline constexpr unsigned CM_ZOOM = 50;

// The main frame's status bar, null while there is no frame.
TMusicStatusBar* GetFrameStatusBar();

// The new screen notation size for a zoom from `present` to `wanted`: an odd size moves one further from
// the present one, then the result is kept within 2 to 50.
int ZoomedSize(int present, int wanted);
// "[%d%%] %s:%s": the share of the staff's capacity in use, its partition and its name.
std::string StaffStatusText(const TMusicStaff& staff);
// The percentage of that text.
int StaffCapacityPercent(const TMusicStaff& staff);

class TScoreEdit : public TWindow, public TEditHost {
public:
  static constexpr int kMaxLines = 32;
  static constexpr int kGroupHeightLimit = 25000;
  static constexpr int kLowestCaretPosition = -30;
  static constexpr int kHighestCaretPosition = 30;

  TScoreEdit(TMusicScore& score, TUndoActionMgr& undo, TWindow* parent, unsigned id, const std::string& text,
             const TRect& rect);
  ~TScoreEdit() override;

  // --- state
  TMusicScore& GetScore() const { return m_score; }
  TEditState& GetState() { return m_state; }
  const TEditState& GetState() const { return m_state; }
  TMusicStaff* GetActiveStaff() const;
  int GetActiveLineIndex() const { return m_activeLine; }
  TStaffDrawInfo* GetActiveLine() const;
  TScoreDrawInfo& GetLayout() const { return *m_layout; }
  const std::string& GetPartitionName() const { return m_partition; }
  // The staff size s in pixels: the staff space of the screen fonts.
  int GetStaffSize() const;
  bool HasActiveLook() const { return m_activeLook; }
  int GetScrollTime() const { return m_scrollTime; }
  int GetXOrigin() const { return m_xOrigin; }
  int GetVerticalOffset() const { return m_yOffset; }
  int GetClientWidth() const { return m_clientWidth; }
  int GetClientHeight() const { return m_clientHeight; }
  int GetLeftMargin() const { return m_leftMargin; }
  TQMXCaret& GetCaret() const { return *m_caret; }
  // The item each visible line shows in the play colour, -1 for none.
  int GetPlayHighlight(int line) const;
  // The horizontal and vertical scroll bars' range maximum and position as last set.
  int GetHScrollMax() const { return m_hRange; }
  int GetHScrollPos() const { return m_hPos; }
  int GetVScrollMax() const { return m_vRange; }
  int GetVScrollPos() const { return m_vPos; }
  bool AreScrollBarsShown() const { return m_scrollBarsShown; }
  // The first item shown on the active line.
  int FirstShownItem() const;

  // --- layout and painting
  void Relayout();
  void Refresh() override;
  void EvSize(const TSize& size) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  // The rectangle of the items between the insertion indices a and b on the active line (window
  // coordinates); empty when there is nothing to show.
  TRect SelectionRect(int a, int b) const;
  bool IsSelectionVisible() const;

  // --- scrolling
  void ScrollToTime(int ticks);
  void EvHScroll(TScrollCode code, int position = 0);
  void ScrollVertically(int delta);
  void EvVScroll(TScrollCode code, int position = 0);
  bool IsLineInView(int line) const;
  void EnsureActiveStaffVisible() override;
  // The bar of the item (or of the next note after it) comes into view.
  void ScrollToShowBar(int index) override;

  // --- caret and selection
  int GetCaretX() const;
  int GetCaretY() const;
  TPoint GetCaretPoint() const { return {GetCaretX(), GetCaretY()}; }
  void UpdateCaret();
  void EnsureCaretVisible() override;
  void SetCursor(int index, bool extend = false);
  void MoveCursorBy(int delta, bool extend = false);
  // x in window coordinates, y in layout coordinates (window y minus the vertical offset).
  void MoveCaretToPoint(int x, int y, bool extend);
  void MoveCaretVertically(int delta, bool keepSelection);
  void ClickAt(int x, int y);
  void SelectLine(int line);
  bool SelectStaff(int staffIndex) override;

  // --- partitions, colours, looks, status
  void SelectPartition(const std::string& name) override;
  void RebuildStaffViews() override;
  void ApplyColors();
  void SetActiveLook(bool active);
  void ShowStatus() override;

  // --- zoom (48 in, 49 out, 50 the dialog)
  void CmZoom(unsigned command);

  // --- play
  // The running state walked to the insertion point, or to the start of its bar.
  void RunToCaret(TMusicRunningData& running) const;
  void RunToBarStart(TMusicRunningData& running) const;
  void StartPlayHighlight(int tick);
  void ShowPlayPosition(int tick);
  void EndPlayHighlight();

  // --- the editing logic's host
  void Beep(TEditBeep kind) override;
  bool EditItem(TNotatedItem& item) override;
  bool PersistentNoteTools() const override;
  TWindow* GetWindow() const override { return const_cast<TScoreEdit*>(this); }
  void InvalidateAll() override { Invalidate(); }
  bool AskTranspose(TTransposeChoice& choice) override;
  bool WarnTransposeConflict(TTransposeConflicts& conflicts) override;
  bool AskGotoMeasure(int& value, int minimum, int maximum) override;
  int GetCaretScreenY() const override;

  void EvSetFocus() override;
  void EvKillFocus() override;

  // --- mouse (ScoreEditMouse.cpp, ScoreEditPopup.cpp)
  // The timer that scrolls a drag on while the pointer is past the left or right edge.
  static constexpr unsigned kAutoScrollTimer = 1;
  static constexpr unsigned kAutoScrollPeriod = 30; // milliseconds
  // A press makes the line under it active and puts the insertion point there (with Shift, extends the
  // selection to it), then a drag selection runs until the release: moves extend the selection, and
  // while the pointer is past the left or right edge the timer extends it by one item a tick, scrolling
  // the view. Each event is handled and returns; no handler waits for the next one.
  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const TPoint& point) override;
  void EvLButtonDblClk(unsigned modKeys, const TPoint& point) override;
  void EvTimer(unsigned id) override;
  // Set while a drag selection runs; the other buttons do nothing meanwhile.
  bool IsMouseTracking() const { return m_mouseTracking; }
  // Ends a drag selection (release, capture taken, focus lost, window gone): the timer stops and the
  // capture is released. Nothing happens when none runs.
  void EndMouseTracking();
  // Selects the bar at the insertion point with its opening bar line (in the first bar from item 1).
  void SelectBar();
  // The popups of "DynamicMenus": the middle button shows popup 0 at the mouse; the right button popup
  // 2 with a selection, popup 1 without (after moving the insertion point there when RtMouseSetsInsPt
  // is on, and then at the new caret point).
  void EvMButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvRButtonDown(unsigned modKeys, const TPoint& point) override;
  // Popup 2 with a selection, popup 1 without, at the caret, chosen with the left button (the "`" and
  // "~" keys); the caret is brought into view first.
  void PopupMenuAtCaret();

  // --- keys and commands (ScoreEditKeys.cpp, ScoreEditCommands.cpp)
  TNoteEntry& GetNoteEntry() const { return *m_noteEntry; }
  // The shared entry state after the selection or its items may have changed.
  void UpdateEntryState();
  // The control's commands: note entry and insertion, the clipboard, Goto, undo and redo, the staff tools;
  // and their state for menus and tool bars.
  void CmEditCommand(unsigned id);
  void CeEditCommand(TCommandEnabler& ce);
  void CmLyrics();
  // The keys that the accelerator table has not taken (arrows, Home, End, Page Up, Page Down, Delete) and
  // the typed characters (Backspace, Ctrl+Backspace; with a selection the entry characters only beep).
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;
  // Every note of the selected items by delta staff positions, as one undo step; nothing without a
  // selection, a beep when a note would leave the staff positions.
  void ShiftSelectedNotes(int delta);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  void CleanupWindow() override;

private:
  bool ActivateLine(int line, int x, int y, bool keepCaretX);
  void ColorLines();
  void UpdateScrollBars();
  // The scroll bars along the edges of a window of that size; the client size is what they leave.
  void PlaceScrollBars(int width, int height);
  void InvalidateRect(const TRect& rect);
  void InvalidateItem(int line, int itemIndex);
  void ReplaceCaret();
  int ItemTime(int itemIndex) const;
  int ScrollRangeV() const;
  void NotifyPartitionMenu() const;

  TMusicScore& m_score;
  TUndoActionMgr& m_undo;
  TEditState m_state;
  std::unique_ptr<TMusicFonts> m_fonts;
  std::unique_ptr<TQMXCaret> m_caret;
  std::unique_ptr<TScoreDrawInfo> m_layout;
  bool m_activeLook = false;
  std::string m_partition;
  int m_scrollTime = 0;
  std::array<int, kMaxLines> m_playHighlight;
  std::array<std::unique_ptr<TMusicRunningData>, kMaxLines> m_playRunning;
  std::array<std::unique_ptr<TStaffWalk>, kMaxLines> m_playWalk;
  int m_activeLine = -1;
  bool m_scrollBarsShown = true;
  int m_xOrigin = 0;
  int m_yOffset = 0;
  int m_clientWidth;
  int m_clientHeight;
  int m_leftMargin;
  int m_hRange = 0, m_hPos = 0, m_vRange = 0, m_vPos = 0;
  TRect m_initialRect;
  QScrollBar* m_hBar = nullptr;
  QScrollBar* m_vBar = nullptr;

  // --- mouse
  void DragTo(const TPoint& point);
  void StopAutoScroll();
  // -1 past the left edge, 1 past the right edge, 0 between them.
  int DragEdge(int x) const;
  void ShowDynamicMenu(int submenu, const TPoint& point, TPopupButton button);
  bool m_mouseTracking = false;
  bool m_autoScrolling = false;
  TPoint m_dragPoint;

  // --- keys and commands
  // The line of the index made active at the caret's x, at its middle line.
  void MoveToLine(int line);
  // The score window learns that an edit marked the score modified.
  void NotifyModified();
  std::unique_ptr<TNoteEntry> m_noteEntry;
  std::unique_ptr<TEditCommands> m_commands;

public:
  DECLARE_RESPONSE_TABLE(TScoreEdit);
};
