/*
 * Builds one staff's line of placements and answers questions about it. A layout sets the start
 * cursor, fills entries one after another from a walking cursor, and then widens notes for their
 * lyrics once the count is known. The line can afterwards be cut by ticks, by count or back to a
 * bar line, and the next start is recomputed with each cut that changes it. Printing goes from one
 * start item to the next, keeping the context search and lyric cursors between lines as long as
 * the starts increase. Carried entries take up room but do not count as drawn, which is what the
 * next start depends on.
 */
#include "drawing/StaffDrawInfo.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/SongNote.h"
#include "ntn/StaffContext.h"

namespace {

// FillEntry casts an item of kind PlaceNote to TSongNote, so an item type may be note-like only if
// it derives from that class.
int KindOf(const TNotatedItem& item) {
  switch (item.GetItemType()) {
  case ItemClef:
    return PlaceClef;
  case ItemKeySignature:
    return PlaceKey;
  case ItemTimeSignature:
    return PlaceTimeSig;
  case ItemBarLine:
    return PlaceBarLine;
  default:
    return item.IsNoteLike() ? PlaceNote : PlaceOther;
  }
}

bool IsSign(const TItemPlacement& entry) { return entry.IsClef() || entry.IsKey() || entry.IsTimeSig(); }

} // namespace

// Room for kCapacity entries is reserved at once, so the vector can grow during a build without
// moving entries to which references are held.
TStaffDrawInfo::TStaffDrawInfo(TScoreDrawInfo& owner, int visibleIndex) : m_owner(owner), m_visibleIndex(visibleIndex) {
  m_placements.reserve(kCapacity);
}

// Defined here because the header only forward-declares TStaffContextSearch, and deleting it
// through the unique_ptr needs the complete type.
TStaffDrawInfo::~TStaffDrawInfo() = default;

// Whatever belongs to the former staff is dropped: the line, the cursors, the print state and the
// play highlight. With no staff the line stays usable but empty, and the score index is -1.
void TStaffDrawInfo::SetStaff(int scoreStaffIndex) {
  m_staff = m_owner.GetScore().GetStaff(scoreStaffIndex);
  m_scoreStaffIndex = m_staff ? scoreStaffIndex : -1;
  m_y = 0;
  m_count = 0;
  m_nextStart = 0;
  m_start.SetStaff(m_staff);
  m_start.Reset();
  m_context = m_staff ? std::make_unique<TStaffContextSearch>(*m_staff) : nullptr;
  m_playItem = -1;
  ForgetPrinting();
  ResetLyricCursors();
}

// With the last start at -1 the next printed line cannot count as a continuation, so its search
// and lyrics begin at the front of the staff.
void TStaffDrawInfo::ForgetPrinting() {
  m_resuming = false;
  m_lastPrintStart = -1;
  m_lastItemCount = -1;
  for (std::optional<TLyric>& cursor : m_lyricResume)
    cursor.reset();
  if (m_context)
    m_context->Restart();
}

// With an unchanged item count, starts of 0, 42 and 87 give false, true and true; going back to
// 42, or repeating 87, gives false. The reset has to come before the two fields are stored, since
// it clears them.
bool TStaffDrawInfo::ContinuesPrinting(int start) {
  const int items = m_staff ? m_staff->GetItemCount() : -1;
  const bool continues = m_lastPrintStart >= 0 && start > m_lastPrintStart && items == m_lastItemCount;
  if (!continues)
    ForgetPrinting();
  m_lastPrintStart = start;
  m_lastItemCount = items;
  return continues;
}

// An existing cursor is attached again rather than allocated anew, as this runs for every layout.
void TStaffDrawInfo::ResetLyricCursors() {
  const TStaffLyrics* lyrics = m_staff ? m_staff->GetLyrics() : nullptr;
  for (int i = 0; i < kMaxLyricLines; ++i) {
    const TLyricText* line = lyrics && lyrics->GetCount() > i ? lyrics->GetLine(i) : nullptr;
    std::unique_ptr<TLyric>& cursor = m_lyrics[static_cast<size_t>(i)];
    if (!line) {
      cursor.reset();
    } else if (cursor) {
      cursor->Attach(*line, 0);
    } else {
      cursor = std::make_unique<TLyric>(*line, 0);
    }
  }
}

TLyric* TStaffDrawInfo::GetLyricCursor(int line) const {
  return line >= 0 && line < kMaxLyricLines ? m_lyrics[static_cast<size_t>(line)].get() : nullptr;
}

// --- Building

void TStaffDrawInfo::BeginLayout() {
  // The count stays 0 until EndLayout, so an item that asks for its distance to a bar or the clef
  // before it while being measured gets the answer of an empty line.
  m_count = 0;
  for (std::optional<TLyric>& cursor : m_lyricLineStart)
    cursor.reset();
  m_building = true;
  // The staff's lyric lines may have changed since it was bound; cursors into removed lines would dangle.
  ResetLyricCursors();
}

// The count and the flag are set before the lyrics are spaced, because SpaceLyrics walks the
// finished entries.
void TStaffDrawInfo::EndLayout(int count) {
  m_count = count;
  m_building = false;
  if (m_staff && m_staff->GetLyrics() && m_count > 0)
    SpaceLyrics();
}

// The vector never shrinks. Entries past the count are left over from longer lines, so a caller
// has to fill an entry before reading it.
TItemPlacement& TStaffDrawInfo::EntryAt(int entry) {
  if (static_cast<size_t>(entry) >= m_placements.size())
    m_placements.resize(static_cast<size_t>(entry) + 1);
  return m_placements[static_cast<size_t>(entry)];
}

// The carried flag outlives the reset because the item's measuring may depend on it; callers set
// it first. Only notes receive ticks, so tick sums over a line are note durations plus the start
// tick of its first entry.
void TStaffDrawInfo::FillEntry(int entry, const TNotatedItem& item, const TRelNtnIdx& cursor) {
  TItemPlacement& placement = EntryAt(entry);
  const bool carried = placement.IsCarried();
  placement.Reset();
  placement.SetCarried(carried);
  placement.SetItemIndex(cursor.GetIndex());
  placement.SetKind(KindOf(item));
  if (placement.IsBarLine()) {
    placement.SetValue(cursor.GetBars());
  } else if (placement.IsNote()) {
    const auto& note = static_cast<const TSongNote&>(item);
    placement.SetTicks(note.GetDuration());
    placement.SetAccidentalSpace(note.GetAccidentalColumns());
    placement.SetHeadColumns(note.GetHeadColumns());
    if (note.StartsSyllable())
      placement.SetValue(cursor.GetNotes() + 1);
  }
  // Measure first, then the spacing: both see the fields above.
  const int measure = item.Measure(*this, placement);
  placement.SetWidth(measure + item.GetSpacing(*this, placement));
}

// The room is added to the entry before, since it lies between the two. With a head of 8, a clef,
// a key and a note widen the clef by 8 and the key by 16. A bar line followed by a clef, key or
// time signature gets none.
void TStaffDrawInfo::ApplyLeadSpace(int entry) {
  if (entry <= 0)
    return;
  const TItemPlacement& added = GetPlacement(entry);
  TItemPlacement& previous = GetPlacement(entry - 1);
  const int head = GetCanvas().GlyphWidth(GlyphFilledHead);
  if (IsSign(previous) || (previous.IsBarLine() && !IsSign(added)))
    previous.AddWidth(added.IsNote() ? 2 * head : head);
}

// The flag is cleared first because FillEntry keeps it, and the entry may still hold that of an
// earlier line.
void TStaffDrawInfo::FillPlacement(int entry, const TRelNtnIdx& cursor) {
  const TNotatedItem* item = cursor.GetItem();
  if (!item)
    return;
  EntryAt(entry).SetCarried(false);
  FillEntry(entry, *item, cursor);
  ApplyLeadSpace(entry);
}

// The item comes from the index, but its bar and note counts come from the cursor at the line
// start. FillEntry stores the cursor's index, so the real one is written over it afterwards.
void TStaffDrawInfo::FillCarriedPlacement(int entry, int itemIndex, const TRelNtnIdx& cursor) {
  const TNotatedItem* item = m_staff ? m_staff->GetItem(itemIndex) : nullptr;
  if (!item)
    return;
  // Carried before the item measures, so that it sees it.
  EntryAt(entry).SetCarried(true);
  FillEntry(entry, *item, cursor);
  GetPlacement(entry).SetItemIndex(itemIndex);
  ApplyLeadSpace(entry);
}

// Moves the start cursor, so any printing state is dropped first. The first entry is a marker
// without an item that carries the start tick; real items begin at entry 1.
void TStaffDrawInfo::LayoutFromTime(int ticks, int width) {
  ForgetPrinting();
  BeginLayout();
  if (!m_staff) {
    EndLayout(0);
    return;
  }
  m_start.SeekTime(ticks);
  const int target = m_start.GetIndex();
  // Start at the bar line before the second note before the time, so that the items just before it are
  // on the line too.
  m_start.MoveToNote(-1);
  m_start.MoveToNote(-1);
  m_start.MoveToType(ItemBarLine, -1);

  TItemPlacement& marker = EntryAt(0);
  marker.Reset();
  marker.SetKind(PlaceLineStart);
  marker.SetCarried(true);
  marker.SetItemIndex(m_start.GetIndex());
  marker.SetTicks(m_start.GetTicks());
  int count = 1;

  const int last = m_staff->GetLastIndex();
  TRelNtnIdx walker = m_start;
  int total = 0;
  int barsPast = 0;
  for (;;) {
    const int entry = count;
    FillPlacement(entry, walker);
    ++count;
    TItemPlacement& placement = GetPlacement(entry);
    // Items up to the one at the asked time do not use up the width, since they are there only as
    // lead-in.
    if (walker.GetIndex() > target)
      total += placement.GetWidth();
    // Bar lines are counted only once the width is exceeded; the test order keeps earlier ones out
    // of the count.
    if (total > width && walker.GetBarLine() && ++barsPast == 3)
      break;
    if (count >= kCapacity)
      break;
    // Nothing follows the staff's last item, so it keeps its bare width without spacing.
    if (walker.GetIndex() >= last) {
      placement.SetWidth(walker.GetItem()->Measure(*this, placement));
      break;
    }
    walker.Next();
  }
  EndLayout(count);
}

// Called only for a start above 0, as item 0 is then entered as the carried opening bar line.
// Returns the number of entries made; the total takes in the clef and key but not the opening bar
// line.
int TStaffDrawInfo::StartPrintedLine(int start, int& total, int& skipClef, int& skipKey) {
  const TRelNtnIdx& walker = m_start;
  int count = 0;
  // The opening bar line, carried, with the start tick.
  FillCarriedPlacement(0, 0, walker);
  TItemPlacement& opening = GetPlacement(0);
  // The start tick makes tick sums along the line absolute, which lets the system layout compare
  // staves that start at different ticks.
  opening.SetTicks(walker.GetTicks());
  const TBarLineData* bar = walker.GetBarLine();
  // The value is 0 when the line starts on a bar line that counts as a bar, otherwise one less
  // than the cursor's bar count: 9 gives 8.
  opening.SetValue(bar && bar->CountsAsBar() ? 0 : walker.GetBars() - 1);
  count = 1;

  // The clef and key in force at the first note after the start.
  TSimpleNtnIdx probe = walker;
  probe.MoveToNote(+1);
  int clef = -1, timeSig = -1, key = -1;
  m_context->Find(probe.GetIndex(), clef, timeSig, key);
  // The search also finds the time signature, but it is not repeated at the line start. With the
  // start at 40, a clef at 3 is carried, while a key at 41 is entered as itself and passed over
  // later. Index 0 or below means there is none.
  for (int index : {clef, key}) {
    if (index <= 0)
      continue;
    if (index >= start) {
      TRelNtnIdx at = walker;
      at.SetIndex(index);
      FillPlacement(count, at);
      (index == clef ? skipClef : skipKey) = index;
    } else {
      FillCarriedPlacement(count, index, walker);
    }
    total += GetPlacement(count).GetWidth();
    ++count;
  }
  return count;
}

// The continuation test comes first: it may reset the context search that StartPrintedLine uses,
// and its result tells SpaceLyrics where to begin. A start at the staff's last item gives no line,
// which is how a staff ends.
bool TStaffDrawInfo::LayoutFromItem(int start, int width) {
  m_resuming = ContinuesPrinting(start);
  BeginLayout();
  if (!m_staff || !m_staff->GetItem(start) || start >= m_staff->GetLastIndex()) {
    EndLayout(0);
    m_nextStart = m_staff ? m_staff->GetLastIndex() : 0;
    return false;
  }
  m_start.SetIndex(start);
  int total = 0;
  int skipClef = -1, skipKey = -1;
  int count = start > 0 ? StartPrintedLine(start, total, skipClef, skipKey) : 0;

  const int last = m_staff->GetLastIndex();
  const bool editView = IsEditView();
  TRelNtnIdx walker = m_start;
  bool barSeen = false;
  int ticksSinceBar = 0;
  for (;;) {
    const TNotatedItem& item = *walker.GetItem();
    const int index = walker.GetIndex();
    // The entry is filled before it is known whether it stays, because the tests below need its
    // kind. Lead space has to wait, as it would widen the entry before for good.
    EntryAt(count).SetCarried(false);
    FillEntry(count, item, walker);
    TItemPlacement& placement = GetPlacement(count);
    bool stays = editView || item.TakesSpace(*this);
    // The handed-back clef and key stand before the first note, so from that note on there is
    // nothing left to skip.
    if (skipClef >= 0 || skipKey >= 0) {
      if (placement.IsNote())
        skipClef = skipKey = -1;
      else if (index == skipClef || index == skipKey)
        stays = false;
    }
    if (!stays) {
      // The next item overwrites the entry.
      if (index >= last)
        break;
      walker.Next();
      continue;
    }
    // Lead space only for entries that stay, so an item left out leaves no room behind it.
    ApplyLeadSpace(count);
    ++count;
    // Only a bar line with ticks before it completes a bar, so the one at the start of the line
    // does not allow the line to end.
    if (placement.IsBarLine() && ticksSinceBar != 0) {
      barSeen = true;
      ticksSinceBar = 0;
    }
    ticksSinceBar += placement.GetTicks();
    const int measure = item.Measure(*this, placement);
    if (index >= last)
      break;
    walker.Next();
    if (count >= kCapacity)
      break;
    // The spacing after an item may overhang. With a width of 1000 and a total of 980, an item
    // measuring 15 with 30 of spacing still fits; the total becomes 1010 and the next item ends
    // the line, provided a bar is complete and no group goes on past it. That item stays on the
    // line for the caller to cut.
    if (total + measure > width && barSeen && m_staff->FindGroupLimit(index, +1) <= index)
      break;
    total += placement.GetWidth();
  }
  if (count > 0) {
    // A closing bar line needs no room behind it. A carried one is the start of the line and keeps
    // its spacing.
    TItemPlacement& closing = GetPlacement(count - 1);
    if (closing.IsBarLine() && !closing.IsCarried())
      closing.SetWidth(closing.MeasureItem(*this));
  }
  EndLayout(count);
  const int lastDrawn = LastDrawnItem();
  // With nothing drawn the next start is the staff's last item, which IsEnded takes as the end.
  m_nextStart = lastDrawn >= 0 ? lastDrawn + 1 : last;
  return lastDrawn >= 0;
}

// An empty line keeps the next start it has, so a staff that has ended does not begin again.
void TStaffDrawInfo::UpdateNextStart() {
  if (m_count == 0)
    return;
  const int lastDrawn = LastDrawnItem();
  // A line cut back to its carried entries starts again where it started.
  m_nextStart = lastDrawn >= 0 ? lastDrawn + 1 : m_start.GetIndex();
}

void TStaffDrawInfo::SetCount(int count) {
  m_count = std::clamp(count, 0, m_count);
  UpdateNextStart();
}

// Assumes the line already ends where the system will. If item 45 opens a section, its entry
// becomes the carried last item of the staff; the last drawn item is then 44 and the next line
// starts at 45. The width is measured after the exchange, as it has to fit the bar line now shown.
void TStaffDrawInfo::CarryOpeningBarToNextSystem() {
  if (m_count == 0 || !m_staff)
    return;
  TItemPlacement& last = GetPlacement(m_count - 1);
  if (!last.IsBarLine())
    return;
  if (const auto* bar = dynamic_cast<const TBarLineData*>(ItemOf(last)); bar && !last.IsCarried()) {
    const int style = bar->GetStyle();
    if (style == BarSectionOpen || style == BarLocalRepeatOpen || style == BarMasterRepeatOpen) {
      last.SetItemIndex(m_staff->GetLastIndex());
      last.SetCarried(true);
    }
  }
  last.SetWidth(last.MeasureItem(*this));
  UpdateNextStart();
}

bool TStaffDrawInfo::IsEnded() const { return !m_staff || m_nextStart >= m_staff->GetLastIndex(); }

// An entry that lands exactly on the limit stays, and so do entries without ticks after it: for
// ticks 0, 480, 480, 0, 480 and a limit of 960 four entries remain, the bar line included. The
// first entry is kept even when its own ticks pass the limit.
void TStaffDrawInfo::CutAtTicks(int limit) {
  long long sum = 0;
  for (int entry = 0; entry < m_count; ++entry) {
    sum += GetPlacement(entry).GetTicks();
    if (sum > limit) {
      if (entry > 0)
        m_count = entry;
      UpdateNextStart();
      return;
    }
  }
}

// Entry 0 is not looked at, since a bar line there only opens the line.
void TStaffDrawInfo::TrimToLastBar() {
  for (int entry = m_count - 1; entry >= 1; --entry) {
    if (GetPlacement(entry).IsBarLine()) {
      m_count = entry + 1;
      UpdateNextStart();
      return;
    }
  }
  // A line with no bar line after its start holds part of a bar too long for one line: it stays as it
  // is, so the bar goes on on the next line instead of the line losing every item.
}

// For each lyric line, remembers the entry of the last syllable and adds up widths until the next
// one, then widens that entry if the text needs more. A later lyric line sees the widths left by
// earlier ones, so a note ends up with room for its longest text, not for the sum of them.
void TStaffDrawInfo::SpaceLyrics() {
  TItemCanvas& canvas = GetCanvas();
  const bool joined = IsJoined(-1);
  const int hyphen = canvas.BoldTextWidth("-");
  for (int line = 0; line < kMaxLyricLines; ++line) {
    const TLyric* lyric = m_lyrics[static_cast<size_t>(line)].get();
    std::optional<TLyric>& resume = m_lyricResume[static_cast<size_t>(line)];
    if (!lyric)
      continue;
    TLyric cursor = m_resuming && resume ? *resume : *lyric;
    std::optional<TLyric>& lineStart = m_lyricLineStart[static_cast<size_t>(line)];
    lineStart.reset();
    int pending = -1;
    std::string_view pendingText;
    int run = 0;
    for (int entry = 0; entry <= m_count; ++entry) {
      const bool atEnd = entry == m_count;
      const TItemPlacement* placement = atEnd ? nullptr : &GetPlacement(entry);
      // The line's end also closes the room, and so does a bar line that joins the staff below.
      if (pending >= 0 && (atEnd || placement->GetSyllable() > 0 || (joined && placement->IsBarLine()))) {
        // The syllable needs its text and a hyphen: 30 and 4 against a run of 26 adds 8.
        const int extra = canvas.BoldTextWidth(pendingText) + hyphen - run;
        if (extra > 0)
          GetPlacement(pending).AddWidth(extra);
        pending = -1;
      }
      if (atEnd)
        break;
      const int syllable = placement->GetSyllable();
      if (syllable > 0) {
        run = 0;
        // Syllables count from 1 on the entries, where 0 means none, and from 0 in the lyric
        // cursor. When the text has run out, the rest of the line needs no room.
        cursor.SeekSyllable(syllable - 1);
        if (!cursor.HasSyllable() || cursor.GetSyllable() != syllable - 1)
          break;
        pending = entry;
        pendingText = cursor.GetText();
        // Kept as a copy, because the cursor itself moves on to the later syllables.
        if (!lineStart)
          lineStart = cursor;
      }
      run += placement->GetWidth();
    }
    // The syllables of a later line lie after this one's.
    resume = cursor;
  }
}

// --- The staff and its neighbours

TMusicFonts& TStaffDrawInfo::GetFonts() const { return m_owner.GetFonts(); }

TItemCanvas& TStaffDrawInfo::GetCanvas() { return m_owner.GetFonts(); }

bool TStaffDrawInfo::IsEditView() const { return m_owner.IsEditView(); }

// A printed staff that has ended leaves an empty line in its system: the staves around it are first or
// last, and join no bar line to it, as if it were not there.
bool TStaffDrawInfo::IsFirstStaff() const {
  for (int i = m_visibleIndex - 1; i >= 0; --i) {
    if (m_owner.GetStaffInfo(i)->GetCount() > 0)
      return false;
  }
  return true;
}

bool TStaffDrawInfo::IsLastStaff() const {
  for (int i = m_visibleIndex + 1; i < m_owner.GetVisibleCount(); ++i) {
    if (m_owner.GetStaffInfo(i)->GetCount() > 0)
      return false;
  }
  return true;
}

bool TStaffDrawInfo::HasOrchestralStaff() const { return m_owner.HasOrchestralStaff(); }

int TStaffDrawInfo::GetBarNumberStyle() const { return m_owner.GetScore().GetBarNumberStyle(); }

int TStaffDrawInfo::GetBarNumberStart() const { return m_owner.GetScore().GetBarNumberStart(); }

// Looks only at the line directly next to this one, above for a positive direction. A neighbour
// with no entries gives false; it is not passed over as in IsFirstStaff and IsLastStaff.
bool TStaffDrawInfo::IsNeighbourOrchestral(int direction) const {
  if (direction == 0)
    return false;
  const int index = m_visibleIndex + (direction > 0 ? -1 : 1);
  const TStaffDrawInfo* neighbour =
      index >= 0 && index < m_owner.GetVisibleCount() ? m_owner.GetStaffInfo(index) : nullptr;
  return neighbour && neighbour->GetCount() > 0 && neighbour->GetStaff() &&
         neighbour->GetStaff()->GetStyle() == TStaffStyle::Orchestral;
}

bool TStaffDrawInfo::IsUpperGrandStaff() const {
  return m_staff && m_staff->GetStyle() == TStaffStyle::UpperGrandStaff;
}

bool TStaffDrawInfo::IsLowerGrandStaff() const {
  return m_staff && m_staff->GetStyle() == TStaffStyle::LowerGrandStaff;
}

// A grand staff joins only toward its partner, an orchestral staff both ways, and the outermost
// staff with entries never outward.
bool TStaffDrawInfo::IsJoined(int direction) const {
  if (!m_staff || direction == 0)
    return false;
  if (direction < 0 ? IsLastStaff() : IsFirstStaff())
    return false;
  switch (m_staff->GetStyle()) {
  case TStaffStyle::UpperGrandStaff:
    return direction < 0;
  case TStaffStyle::LowerGrandStaff:
    return direction > 0;
  case TStaffStyle::Orchestral:
    return true;
  default:
    return false;
  }
}

// A position is half a staff space and 0 lies at the line's y: with a space of 8, position 3 is 12
// below it.
int TStaffDrawInfo::PositionToY(int position) const { return position * (GetFonts().GetStaffSpace() / 2) + m_y; }

int TStaffDrawInfo::YToPosition(int y) const { return ((y - m_y) * 2) / GetFonts().GetStaffSpace(); }

// The right edge is the largest int, so the rectangle must be clipped before anything is added to
// it.
TRect TStaffDrawInfo::GetExtent() const {
  const int half = GetFonts().GetStaffSpace() / 2;
  TRect rect;
  rect.left = 0;
  rect.right = INT_MAX;
  rect.top = m_y - half * (m_staff ? std::abs(m_staff->GetUpperBoundary()) : 0);
  rect.bottom = m_y + half * (m_staff ? std::abs(m_staff->GetLowerBoundary()) : 0);
  return rect;
}

// --- Items on the line

const TItemPlacement* TStaffDrawInfo::LastPlacement() const {
  return m_count > 0 ? &GetPlacement(m_count - 1) : nullptr;
}

// A result of -1 means the line holds nothing of its own, only carried entries or the marker; the
// page layout leaves such a line out of the fitting.
int TStaffDrawInfo::FirstDrawnItem() const {
  for (int entry = 0; entry < m_count; ++entry) {
    const TItemPlacement& placement = GetPlacement(entry);
    if (!placement.IsLineStart() && !placement.IsCarried())
      return placement.GetItemIndex();
  }
  return -1;
}

int TStaffDrawInfo::LastDrawnItem() const {
  for (int entry = m_count - 1; entry >= 0; --entry) {
    const TItemPlacement& placement = GetPlacement(entry);
    if (!placement.IsLineStart() && !placement.IsCarried())
      return placement.GetItemIndex();
  }
  return -1;
}

// Carried entries count here, unlike in the two methods above, so a repeated clef is found at the
// line start.
int TStaffDrawInfo::PlacementOfItem(int itemIndex) const {
  for (int entry = 0; entry < m_count; ++entry) {
    const TItemPlacement& placement = GetPlacement(entry);
    if (!placement.IsLineStart() && placement.GetItemIndex() == itemIndex)
      return entry;
  }
  return -1;
}

int TStaffDrawInfo::GetItemOffset(int itemIndex) const {
  int offset = 0;
  for (int entry = 0; entry < m_count; ++entry) {
    const TItemPlacement& placement = GetPlacement(entry);
    if (!placement.IsLineStart() && placement.GetItemIndex() == itemIndex)
      return offset;
    offset += placement.GetWidth();
  }
  // An item past the start that was left out for taking no space is reported as after the line
  // too, although its neighbours may be on it.
  return itemIndex > m_start.GetIndex() ? kAfterLine : kBeforeLine;
}

int TStaffDrawInfo::GetItemAnchorX(int itemIndex) const {
  const int offset = GetItemOffset(itemIndex);
  const int entry = PlacementOfItem(itemIndex);
  const TNotatedItem* item = m_staff ? m_staff->GetItem(itemIndex) : nullptr;
  if (offset == kAfterLine || offset == kBeforeLine || entry < 0 || !item)
    return offset == kBeforeLine ? kBeforeLine : kAfterLine;
  // The cast is needed because measuring takes a line it may change, while this query is const.
  return offset + item->Measure(const_cast<TStaffDrawInfo&>(*this), GetPlacement(entry));
}

bool TStaffDrawInfo::IsItemDrawn(int itemIndex) const {
  if (!m_staff)
    return false;
  const int offset = GetItemOffset(itemIndex);
  return offset != kAfterLine && offset != kBeforeLine;
}

// Compares left edges: with widths 10, 20 and 30, an x of 15 gives the third entry, at 30, not the
// second, which covers it.
int TStaffDrawInfo::ItemAtX(int x) const {
  int offset = 0;
  for (int entry = 0; entry < m_count; ++entry) {
    const TItemPlacement& placement = GetPlacement(entry);
    if (!placement.IsLineStart() && offset >= x)
      return placement.GetItemIndex();
    offset += placement.GetWidth();
  }
  return LastDrawnItem();
}

int TStaffDrawInfo::FindItemIndex(int ticks) const {
  return m_staff ? m_staff->IndexAtTime(ticks, m_start.GetIndex(), m_start.GetTicks()) : 0;
}

// Yields a time from the staff, not a place in pixels; GetItemOffset gives the place.
int TStaffDrawInfo::FindItemX(int itemIndex) const {
  return m_staff ? m_staff->TimeAtIndex(itemIndex, m_start.GetIndex(), m_start.GetTicks()) : 0;
}

// Backward, the result is negative or 0 and reaches from the entry's left edge to the right edge
// of the bar line, without its spacing: a bar line of width 30 that measures 4, then a note of 20,
// gives -46. Forward, it runs to the left edge of the next bar line. Without a bar line the line's
// first or last entry is the end.
int TStaffDrawInfo::DistanceToBar(int entry, int direction) const {
  if (entry < 0 || entry >= m_count)
    return 0;
  int distance = 0;
  if (direction < 0) {
    for (int before = entry - 1; before >= 0; --before) {
      const TItemPlacement& placement = GetPlacement(before);
      distance -= placement.GetWidth();
      if (placement.IsBarLine())
        return distance + placement.MeasureItem(const_cast<TStaffDrawInfo&>(*this));
    }
    return distance;
  }
  for (int after = entry; after < m_count - 1; ++after) {
    if (after > entry && GetPlacement(after).IsBarLine())
      break;
    distance += GetPlacement(after).GetWidth();
  }
  return distance;
}

// Entry 0 is left out, and the kind is not touched when no clef is found. A clef carried to the
// line start counts.
bool TStaffDrawInfo::FindPrevClef(int entry, int& kind) const {
  for (int before = std::min(entry, m_count) - 1; before >= 1; --before) {
    const TItemPlacement& placement = GetPlacement(before);
    if (!placement.IsClef())
      continue;
    if (const auto* clef = dynamic_cast<const TClefData*>(ItemOf(placement))) {
      kind = clef->GetKind();
      return true;
    }
  }
  return false;
}

// Finds the number from the address, so the caller has to pass the line's own entry; a copy gives
// -1. Entries past the count still get a number, which is why callers compare it with the count.
int TStaffDrawInfo::EntryOf(const TItemPlacement& placement) const {
  if (m_placements.empty())
    return -1;
  const TItemPlacement* first = m_placements.data();
  if (&placement < first || &placement >= first + m_placements.size())
    return -1;
  return static_cast<int>(&placement - first);
}

TNotatedItem* TStaffDrawInfo::ItemOf(const TItemPlacement& placement) const {
  return m_staff && !placement.IsLineStart() ? m_staff->GetItem(placement.GetItemIndex()) : nullptr;
}

bool TStaffDrawInfo::IsLastPlacement(const TItemPlacement& placement) const {
  // While a line is built, every entry has more to come after it.
  return !m_building && m_count > 0 && EntryOf(placement) == m_count - 1;
}

int TStaffDrawInfo::DistanceToBar(const TItemPlacement& placement, int direction) const {
  return DistanceToBar(EntryOf(placement), direction);
}

bool TStaffDrawInfo::FindPrevClef(const TItemPlacement& placement, int& kind) const {
  const int entry = EntryOf(placement);
  return entry >= 0 && FindPrevClef(entry, kind);
}
