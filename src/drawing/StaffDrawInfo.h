// One staff line: the part of one staff shown beside the other visible staves, in the editor one long
// line around the scroll position, on paper one line of a system.
//
// A line is an array of placements, one per item on it, built anew by each layout: LayoutFromTime for the
// editor, LayoutFromItem for print. It carries the opening bar line, the clef and the key into the start
// of a printed line, leaves lead space after clefs, keys, time signatures and bar lines, widens notes for
// their lyric syllables, and answers the offset and hit queries of the editor and the questions items ask
// while they measure and draw (TItemLine).
//
// A line holds at most kCapacity entries. A bar that needs more continues on the next line: a printed
// line always holds a drawn item while its staff has items left, and each line keeps its own next start,
// so a layout loop over the lines always advances and a line whose staff has ended stays ended.
#pragma once

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "ntn/ItemLine.h"
#include "ntn/ItemPlacement.h"
#include "ntn/Lyrics.h"
#include "ntn/NtnIdx.h"
#include "ntn/SongNote.h"
#include "platform/gdi/GdiObjects.h"

class TMusicFonts;
class TNotatedItem;
class TScoreDrawInfo;
class TStaffContextSearch;

class TMusicRunningData;

// The x range a drawing call must cover: items left of it are skipped (unless their marks reach into it)
// and drawing stops right of it. The editor passes the update rectangle, printing 0 to the largest int.
struct TDrawBand {
  int end = 0;
  int left = 0;
  int right = INT_MAX;
};

// The stems and the beam line (or triplet bracket) of a beamed or triplet group, as the line draws them.
struct TGroupShape {
  struct TPoint {
    int x = 0, y = 0; // where the stem starts: at the head, or two positions beyond a rest
    int beams = 0;    // the note's beam count; a rest has none of its own
    bool pitched = true;
  };
  TGroupKind kind = TGroupKind::Beam; // beams, or a triplet bracket
  int direction = 1;                  // +1 stems up, -1 down
  bool sameGroups = true;
  std::vector<TPoint> points;
  // The beam line from (x0, t) to (xn, u).
  int x0 = 0, t = 0, xn = 0, u = 0;
  int BeamY(int x) const;
};

// One run of beams from x1 to x2 along the beam line, `count` deep.
struct TBeamSegment {
  int x1, x2, count;
  friend bool operator==(const TBeamSegment&, const TBeamSegment&) = default;
};

// The beams of a beam group: consecutive notes joined with their common count, a note with more beams than
// both neighbours given a half-length beam toward the previous note, a single note of a higher count before
// a lower one a half-length beam toward the next. A rest keeps the count of the beams running over it.
std::vector<TBeamSegment> PlanBeams(const TGroupShape& shape);

class TStaffDrawInfo : public TItemLine {
public:
  static constexpr int kCapacity = 150;
  static constexpr int kMaxLyricLines = 8;
  // The offsets of items that lie after and before the line.
  static constexpr int kAfterLine = INT_MAX;
  static constexpr int kBeforeLine = INT_MIN + 1;

  TStaffDrawInfo(TScoreDrawInfo& owner, int visibleIndex);
  TStaffDrawInfo(const TStaffDrawInfo&) = delete;
  TStaffDrawInfo& operator=(const TStaffDrawInfo&) = delete;
  ~TStaffDrawInfo() override;

  // Binds the staff of that score index (none for an index outside the score): the line is emptied, the
  // start cursor reset to item 0 and the lyric cursors rebound.
  void SetStaff(int scoreStaffIndex);
  // Cursor i onto lyric line i of the staff at syllable 0, for the first kMaxLyricLines lines; the
  // others are dropped. Every layout calls it, so the cursors follow the staff's lyric lines as they are.
  void ResetLyricCursors();
  void SetY(int y) { m_y = y; }
  int GetY() const { return m_y; }
  void SetColor(int index) { m_color = index; }
  int GetColor() const { return m_color; }
  int GetVisibleIndex() const { return m_visibleIndex; }

  // Building. Each starts from an empty line.
  // The editor's line around the tick time: from the bar line before the second note before the time,
  // every item, up to the third bar line past the width.
  void LayoutFromTime(int ticks, int width);
  // A printed line from the start item: at least one whole bar, ending with the first item whose own
  // width passes the width after that, never inside a beam or triplet group. False when the line holds
  // no drawn item (the staff has ended).
  bool LayoutFromItem(int start, int width);
  // Shorten a built line: before the first entry at which the sum of ticks passes the limit; back to its
  // last bar line.
  void CutAtTicks(int limit);
  void TrimToLastBar();
  // Shortens the line to that many entries (never lengthens it).
  void SetCount(int count);
  // A system that would end with an opening bar line (section open, local or master repeat open) ends
  // with the staff's closing bar line carried there, drawn single, and the opening bar line starts the
  // next system; the last bar line of the line loses its spacing.
  void CarryOpeningBarToNextSystem();
  // Widens notes whose lyric syllables need more room than the line gives them.
  void SpaceLyrics();
  // Fill the entry from a cursor on an item (the cursor's sums are those at the item), with its lead space.
  void FillPlacement(int entry, const TRelNtnIdx& cursor);
  // The same for the staff's item at the index, as an entry carried to the line start.
  void FillCarriedPlacement(int entry, int itemIndex, const TRelNtnIdx& cursor);

  // Where the next printed line of this staff starts: after the last drawn item; the staff's end once
  // the staff has ended.
  int GetNextStart() const { return m_nextStart; }
  bool IsEnded() const;

  // The line.
  int GetCount() const { return m_count; }
  const TItemPlacement& GetPlacement(int entry) const { return m_placements[static_cast<size_t>(entry)]; }
  TItemPlacement& GetPlacement(int entry) { return m_placements[static_cast<size_t>(entry)]; }
  // The last entry; null for an empty line.
  const TItemPlacement* LastPlacement() const;
  const TRelNtnIdx& GetStartCursor() const { return m_start; }
  // The lyric cursor of line i; null when the staff has no such line.
  TLyric* GetLyricCursor(int line) const;

  // The staff and its place among the visible staves.
  TMusicStaff* GetStaff() const override { return m_staff; }
  int GetScoreStaffIndex() const { return m_scoreStaffIndex; }
  TMusicFonts& GetFonts() const;
  TItemCanvas& GetCanvas() override;
  bool IsEditView() const override;
  // First and last among the visible lines with entries (a printed staff that has ended has none).
  bool IsFirstStaff() const override;
  bool IsLastStaff() const override;
  bool HasOrchestralStaff() const override;
  int GetBarNumberStyle() const override;
  int GetBarNumberStart() const override;
  bool IsUpperGrandStaff() const;
  bool IsLowerGrandStaff() const;
  // Whether the staff's bar lines join the visible staff below (direction < 0) or above (> 0).
  bool IsJoined(int direction) const;

  // Vertical places.
  int PositionToY(int position) const;
  // Truncates toward zero: a quarter space above the middle line is position 0.
  int YToPosition(int y) const;
  TRect GetExtent() const;

  // Items on the line. Entries that are line-start markers hold no item.
  int FirstDrawnItem() const;
  int LastDrawnItem() const;
  int PlacementOfItem(int itemIndex) const;
  // The left edge of the item's first entry (carried entries included); kAfterLine or kBeforeLine when
  // the item has no entry. Check IsItemDrawn before doing arithmetic with it.
  int GetItemOffset(int itemIndex) const;
  // The item's right edge without its spacing; the same sentinels.
  int GetItemAnchorX(int itemIndex) const;
  bool IsItemDrawn(int itemIndex) const;
  // The item of the first entry at or right of the offset; the last drawn item when none.
  int ItemAtX(int offset) const;
  int FindItemIndex(int ticks) const;
  int FindItemX(int itemIndex) const;
  int DistanceToBar(int entry, int direction) const;
  bool FindPrevClef(int entry, int& kind) const;

  // Drawing (StaffLineDraw.cpp), inside a painting scope of the fonts, after the owner set y. y is the
  // top of the stacked staves; x the line's left edge.
  void DrawStaffLine(const TDrawBand& band, int x, int y);
  // Redraws one item in a score colour, with its syllable of the running state's verse, then takes the
  // line's colour again; nothing when the item has no entry.
  void DrawItem(int itemIndex, int x, int y, int color, const TMusicRunningData* running);
  // The play highlight, as state the next paint draws: the item being played is drawn in the colour,
  // with its syllable of the verse (0 for the first lyric line), wherever the line is painted. The
  // player's position moves it; the caller then invalidates the item's old and new rectangles
  // (GetItemRect) and the paint shows them. Binding another staff clears it.
  void SetPlayHighlight(int itemIndex, int color, int verse);
  void ClearPlayHighlight() { m_playItem = -1; }
  int GetPlayHighlight() const { return m_playItem; }
  // Where the item's entries stand when the line is drawn with its left edge at x and y the top of the
  // stacked staves: from the item's left edge to the end of its last entry, over the staff's height.
  // False when the item has no entry on the line.
  bool GetItemRect(int itemIndex, int x, int y, TRect& rect) const;
  // Draws the slur through the entry's note; the index of the note that ends it.
  int DrawSlurThrough(const TDrawBand& band, int entry, int x);
  // The beams and stems (kind 0) or the triplet bracket (kind 1) of the group starting at the entry.
  void DrawGroup(TGroupKind kind, const TDrawBand& band, int entry, int x);
  // The shape of the group of that kind starting at the entry drawn at x; false when there is nothing to
  // draw (fewer than two notes, or a triplet that coincides with a beam group).
  bool ShapeGroup(TGroupKind kind, int entry, int x, TGroupShape& shape, int& groupEnd) const;
  // Where each entry's mark stands when the line is drawn: 0, or how far (pixels, down positive) it is
  // moved clear of a mark it would run into on its side of the staff. The whole line is considered,
  // whatever part of it is drawn, so every paint puts a mark in the same place.
  const std::vector<int>& PlaceMarks();
  void DrawLyrics(const TDrawBand& band, int x);
  void DrawSyllable(int syllable, int verse, int x);
  bool FindTiePartnerBefore(int entry, int position, int& distance) const;
  bool FindTiePartnerAfter(int entry, int position, int& distance) const;

  // What the items ask of their entry.
  bool IsLastPlacement(const TItemPlacement& placement) const override;
  int DistanceToBar(const TItemPlacement& placement, int direction) const override;
  bool FindPrevClef(const TItemPlacement& placement, int& kind) const override;
  bool FindTiePartnerBefore(const TItemPlacement& placement, int position, int& distance) const override;
  bool FindTiePartnerAfter(const TItemPlacement& placement, int position, int& distance) const override;
  bool IsNeighbourOrchestral(int direction) const override;

private:
  // Starts a build: an empty line, the lyric cursors rebound.
  void BeginLayout();
  // After a line was shortened: the next start follows its last drawn item.
  void UpdateNextStart();
  void EndLayout(int count);
  TItemPlacement& EntryAt(int entry);
  // Steps 1 to 3 of filling an entry; no lead space.
  void FillEntry(int entry, const TNotatedItem& item, const TRelNtnIdx& cursor);
  void ApplyLeadSpace(int entry);
  // The entry's number, or -1 for a placement not of this line.
  int EntryOf(const TItemPlacement& placement) const;
  TNotatedItem* ItemOf(const TItemPlacement& placement) const;
  // The carried entries of a printed line from the start s: the opening bar line, then the clef and the
  // key in force. Real clefs and keys standing between s and the first note are entered as ordinary
  // entries and their indexes handed back, so the main loop skips them.
  int StartPrintedLine(int start, int& total, int& skipClef, int& skipKey);

  TScoreDrawInfo& m_owner;
  int m_visibleIndex;
  int m_scoreStaffIndex = -1;
  TMusicStaff* m_staff = nullptr;
  int m_y = 0;
  std::vector<TItemPlacement> m_placements;
  int m_count = 0;
  bool m_building = false;
  int m_color = 0;
  std::vector<int> m_markShifts;
  int m_playItem = -1;
  int m_playColor = 0;
  int m_playVerse = 0;
  int m_nextStart = 0;
  TRelNtnIdx m_start;
  std::array<std::unique_ptr<TLyric>, kMaxLyricLines> m_lyrics;

  // A printed line that continues the one before it (a greater start item, the staff unchanged in size)
  // resumes the clef and key search and the lyric cursors where that line left them, so printing a staff
  // line after line walks the staff and its lyrics once. Any other layout starts them afresh.
  bool ContinuesPrinting(int start);
  void ForgetPrinting();
  std::unique_ptr<TStaffContextSearch> m_context;
  std::array<std::optional<TLyric>, kMaxLyricLines> m_lyricResume;
  // Each lyric cursor at the first syllable of the line as last laid out, where its drawing starts.
  std::array<std::optional<TLyric>, kMaxLyricLines> m_lyricLineStart;
  bool m_resuming = false;
  int m_lastPrintStart = -1;
  int m_lastItemCount = -1;
};
