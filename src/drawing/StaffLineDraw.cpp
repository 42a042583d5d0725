// Drawing a built staff line: its staff lines, lyric rows, every item, and the marks that span items
// (slurs, the stems and beams of beamed groups, triplet brackets and numbers); the tie partner finders.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "drawing/MusicFonts.h"
#include "drawing/StaffDrawInfo.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NtnIdx.h"
#include "ntn/StaffRange.h"

namespace {

// Null passes through as null, so a caller can wrap the result of ItemOf directly and needs only
// one test for both a missing item and one that is not note-like.
const TSongNote* AsNote(const TNotatedItem* item) {
  return item && item->IsNoteLike() ? static_cast<const TSongNote*>(item) : nullptr;
}

// Marks: the texts and signs placed above or below the staff by a position of their own.
bool IsMark(const TNotatedItem& item) {
  switch (item.GetItemType()) {
  case ItemTempo:
  case ItemDynamicLevel:
  case ItemTempoVariance:
  case ItemDynamicVariance:
  case ItemPerformanceStyle:
  case ItemTextExpression:
  case ItemSustainPedal:
  case ItemPatch:
  case ItemController:
  case ItemFlowDirection:
    return true;
  default:
    return false;
  }
}

// The comparisons are strict, so boxes that only share an edge do not count as overlapping.
bool Overlap(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TRect Moved(TRect r, int dy) {
  r.top += dy;
  r.bottom += dy;
  return r;
}

} // namespace

// Finds a vertical shift for every entry of the line, 0 for those that stay put. Each mark's ink
// is measured, then settled against the marks to its left. The result refers to a member that the
// next call rebuilds, so don't keep it across calls.
const std::vector<int>& TStaffDrawInfo::PlaceMarks() {
  m_markShifts.assign(static_cast<size_t>(m_count), 0);
  TMusicFonts& fonts = GetFonts();
  struct TMark {
    int entry;
    TRect box;    // where it draws, moved
    int side;     // -1 above the staff, +1 below
    int distance; // of its own position from the middle line
    int naturalTop;
  };
  std::vector<TMark> marks;
  const int originY = fonts.GetOriginY();
  // Only differences of height are kept, so a fixed origin will do for measuring. It must be put
  // back before returning: DrawStaffLine sets its origin before calling and relies on it
  // afterwards for every item that has no shift.
  fonts.SetOriginY(0);
  const int gap = std::max(1, fonts.GetStaffSpace() / 4);
  // The mover clears the other on its side, away from the staff.
  const auto clear = [&](TMark& mover, const TMark& other) {
    // Above the staff, with other.top -40, gap 2 and the mover's bottom at -35, dy is -40 - 2 + 35
    // = -7, which puts the mover's bottom at -42, one gap clear of the other.
    const int dy = mover.side < 0 ? other.box.top - gap - mover.box.bottom : other.box.bottom + gap - mover.box.top;
    mover.box = Moved(mover.box, dy);
  };
  int x = 0;
  for (int e = 0; e < m_count; ++e) {
    const TItemPlacement& placement = GetPlacement(e);
    TNotatedItem* item = placement.IsLineStart() ? nullptr : ItemOf(placement);
    if (item && IsMark(*item)) {
      const TRect box = fonts.InkOf([&] { item->Draw(*this, placement, x); });
      if (box.right > box.left) {
        const int position = item->GetPosition();
        // Positions grow downward from the middle line, so a positive one lies below the staff; a
        // mark at position 0 is treated as above it.
        TMark mark{e, box, position > 0 ? 1 : -1, std::abs(position), box.top};
        // A mark that runs into one already placed on its side: the one farther from the staff moves
        // further out (the nearer keeps its place by the staff), then whatever it meets there, in turn.
        for (int pass = 0; pass < 8; ++pass) {
          // One move can cause a new overlap, so the marks are compared again until a pass moves
          // nothing. Eight passes is the limit, which guarantees an end; the marks then stay where
          // the last pass left them.
          bool moved = false;
          for (TMark& other : marks) {
            if (other.side != mark.side || !Overlap(other.box, mark.box))
              continue;
            // At equal distances the mark being placed gives way, so the one further left on the
            // line keeps its height.
            if (mark.distance >= other.distance) {
              clear(mark, other);
            } else {
              clear(other, mark);
              for (TMark& beyond : marks) {
                if (&beyond != &other && beyond.side == other.side && Overlap(beyond.box, other.box))
                  clear(other, beyond);
              }
            }
            moved = true;
          }
          if (!moved)
            break;
        }
        // Added only once it has settled: the loops above hold references into the vector, which
        // growing it could invalidate.
        marks.push_back(mark);
      }
    }
    x += placement.GetWidth();
  }
  fonts.SetOriginY(originY);
  for (const TMark& mark : marks)
    m_markShifts[static_cast<size_t>(mark.entry)] = mark.box.top - mark.naturalTop;
  return m_markShifts;
}

void TStaffDrawInfo::DrawStaffLine(const TDrawBand& band, int x, int y) {
  // A line whose staff has ended shows nothing.
  if (m_count == 0)
    return;
  TMusicFonts& fonts = GetFonts();
  fonts.SetOriginY(y + m_y);
  fonts.SetColor(m_color);
  int end = x;
  for (int e = 0; e < m_count; ++e) {
    // The staff lines run to the right edge of the first entry that crosses the band, not to the
    // band itself. With x 0, widths 50, 60 and 70 and a right edge of 100, they end at 110.
    end += GetPlacement(e).GetWidth();
    if (end > band.right)
      break;
  }
  fonts.DrawStaffLines(x, end, 0);
  if (m_staff && m_staff->GetLyrics())
    DrawLyrics(band, x);
  const std::vector<int>& shifts = PlaceMarks();
  const int originY = y + m_y;
  int lastSlurEnd = 0;
  for (int e = 0; e < m_count; ++e) {
    const TItemPlacement& placement = GetPlacement(e);
    if (placement.IsLineStart()) {
      x += placement.GetWidth();
      continue;
    }
    TNotatedItem* item = ItemOf(placement);
    if (!item)
      break;
    // Only drawing is skipped for an item left of the band. The slur and group tests below still
    // run for it, because a mark that starts at that note may reach into the band.
    bool draw = x + placement.GetWidth() >= band.left || item->DrawsBeyondWidth();
    if (const TSongNote* note = AsNote(item)) {
      // DrawSlurThrough draws the whole arc at the first slurred note met on the line and returns
      // the index of its end note. For a slur over items 5 to 8 it returns 8, so notes 6 to 8
      // don't draw the arc again.
      if ((note->HasAttribute(AttrSlurIn) || note->HasAttribute(AttrSlurOut)) && placement.GetItemIndex() > lastSlurEnd)
        lastSlurEnd = DrawSlurThrough(band, e, x);
      if (note->GetBeamState() == GroupFirst)
        DrawGroup(GroupBeam, band, e, x);
      if (note->GetTripletState() == GroupFirst)
        DrawGroup(GroupTriplet, band, e, x);
      if (note->HasAttribute(AttrTieOut) && x < band.right)
        draw = true;
    }
    // A mark moved clear of another draws at its new height.
    const int shift = shifts[static_cast<size_t>(e)];
    if (shift != 0)
      fonts.SetOriginY(originY + shift);
    // A negative m_playItem means no highlight, and carried copies of an item stay in the normal
    // colour. The colour is set back right after, since the following items draw with whatever
    // colour is current.
    if (draw && placement.GetItemIndex() == m_playItem && m_playItem >= 0 && !placement.IsCarried()) {
      fonts.SetColor(m_playColor);
      item->Draw(*this, placement, x);
      if (m_staff->GetLyrics() && placement.GetSyllable() > 0)
        DrawSyllable(placement.GetSyllable(), m_playVerse, x);
      fonts.SetColor(m_color);
    } else if (draw) {
      item->Draw(*this, placement, x);
    }
    if (shift != 0)
      fonts.SetOriginY(originY);
    x += placement.GetWidth();
    if (x > band.right)
      break;
  }
}

// Draws one item again in the given colour, with its syllable, where DrawStaffLine puts it; x is
// the left edge of the line, not of the item. The shift from PlaceMarks applies to the item alone,
// so the origin goes back to the staff before the syllable is drawn.
void TStaffDrawInfo::DrawItem(int itemIndex, int x, int y, int color, const TMusicRunningData* running) {
  TMusicFonts& fonts = GetFonts();
  fonts.SetOriginY(y + m_y);
  const int entry = PlacementOfItem(itemIndex);
  TNotatedItem* item = m_staff ? m_staff->GetItem(itemIndex) : nullptr;
  if (entry >= 0 && item) {
    const int shift = PlaceMarks()[static_cast<size_t>(entry)];
    fonts.SetOriginY(y + m_y + shift);
    fonts.SetColor(color);
    const TItemPlacement& placement = GetPlacement(entry);
    const int at = x + GetItemOffset(itemIndex);
    item->Draw(*this, placement, at);
    fonts.SetOriginY(y + m_y);
    // Without running data the verse is 0, which DrawSyllable clamps to the first row.
    if (m_staff->GetLyrics() && placement.GetSyllable() > 0)
      DrawSyllable(placement.GetSyllable(), running ? running->GetVerse() : 0, at);
  }
  fonts.SetColor(m_color);
}

// Only stores the values; they show the next time DrawStaffLine runs.
void TStaffDrawInfo::SetPlayHighlight(int itemIndex, int color, int verse) {
  m_playItem = itemIndex;
  m_playColor = color;
  m_playVerse = verse;
}

// An item may have several entries on the line: the rectangle runs from the left of the first to
// the right of the last, leaving out carried copies. Its height is that of the whole line's
// extent. When the item is not found, rect is left untouched.
bool TStaffDrawInfo::GetItemRect(int itemIndex, int x, int y, TRect& rect) const {
  int left = x, right = x, found = 0;
  for (int e = 0; e < m_count; ++e) {
    const TItemPlacement& placement = GetPlacement(e);
    const int width = placement.GetWidth();
    if (!placement.IsLineStart() && placement.GetItemIndex() == itemIndex && !placement.IsCarried()) {
      left = found++ == 0 ? x : left;
      right = x + width;
    }
    x += width;
  }
  if (found == 0)
    return false;
  const TRect extent = GetExtent();
  rect = TRect{left, y + extent.top, right, y + extent.bottom};
  return true;
}

// --- Ties

bool TStaffDrawInfo::FindTiePartnerBefore(int entry, int position, int& distance) const {
  // Distance is the gap from the right edge of the partner to this note's head. With an own
  // accidental of 6, a bar line entry of 10 and a partner 40 wide that measures 15, it is 6 + 10 +
  // 40 - 15 = 41. A false result can still carry a usable distance, to the point where the tie
  // enters the line; an entry out of range gives 0.
  distance = 0;
  if (entry < 0 || entry >= m_count || !m_staff)
    return false;
  const TItemPlacement& own = GetPlacement(entry);
  const int partner = m_staff->FindPrevTieStop(own.GetItemIndex(), position);
  auto& self = const_cast<TStaffDrawInfo&>(*this);
  if (const TSongNote* note = AsNote(ItemOf(own)))
    distance = note->GetAccidentalWidth(self, own);
  // Entry 0 is examined too: a tie from an earlier line starts at the line's start, or at the right edge
  // of the clef or key carried there, never at the note's own head.
  for (int before = entry - 1; before >= 0; --before) {
    const TItemPlacement& placement = GetPlacement(before);
    distance += placement.GetWidth();
    if (placement.IsLineStart() || placement.GetItemIndex() > partner)
      continue;
    const TNotatedItem* item = ItemOf(placement);
    if (!item)
      return false;
    if (item->IsNoteLike()) {
      distance -= item->Measure(self, placement);
      return placement.GetItemIndex() == partner;
    }
    // The partner is not on this line, so the tie starts at the right edge of what stands here.
    // Bar lines and special endings are not measured: their full width stays in the distance.
    const TItemType type = item->GetItemType();
    if (type != ItemBarLine && type != ItemSpecialEnding)
      distance -= item->Measure(self, placement);
    return false;
  }
  return false;
}

bool TStaffDrawInfo::FindTiePartnerAfter(int entry, int position, int& distance) const {
  // The mirror of FindTiePartnerBefore: from the right edge of this note to the partner's head. An
  // own width of 40 measuring 15 leaves 25; a bar line entry of 10 and a partner accidental of 6
  // make 41, the same gap seen from the other end.
  distance = 0;
  if (entry < 0 || entry >= m_count || !m_staff)
    return false;
  auto& self = const_cast<TStaffDrawInfo&>(*this);
  const TItemPlacement& own = GetPlacement(entry);
  const int partner = m_staff->FindNextTieStop(own.GetItemIndex(), position);
  distance = own.GetWidth() - own.MeasureItem(self);
  // The last entry is not examined. A tie to a later line therefore ends at that entry's left
  // edge, with false returned and the distance still set.
  for (int after = entry + 1; after < m_count - 1; ++after) {
    const TItemPlacement& placement = GetPlacement(after);
    distance += placement.GetWidth();
    if (placement.IsLineStart() || placement.GetItemIndex() < partner)
      continue;
    distance -= placement.GetWidth();
    const TSongNote* note = AsNote(ItemOf(placement));
    if (note && placement.GetItemIndex() == partner) {
      distance += note->GetAccidentalWidth(self, placement);
      return true;
    }
    return false;
  }
  return false;
}

bool TStaffDrawInfo::FindTiePartnerBefore(const TItemPlacement& placement, int position, int& distance) const {
  return FindTiePartnerBefore(EntryOf(placement), position, distance);
}

bool TStaffDrawInfo::FindTiePartnerAfter(const TItemPlacement& placement, int position, int& distance) const {
  return FindTiePartnerAfter(EntryOf(placement), position, distance);
}

// --- Lyrics

void TStaffDrawInfo::DrawLyrics(const TDrawBand& band, int x) {
  // Rows are counted and then read by index from 0, so the verses in use must fill the first slots
  // of m_lyrics.
  TMusicFonts& fonts = GetFonts();
  int rows = 0;
  for (const auto& lyric : m_lyrics)
    rows += lyric ? 1 : 0;
  const int b = m_staff ? m_staff->GetLowerBoundary() : 12;
  const int hyphen = fonts.PlainTextWidth("-");
  for (int k = rows; k >= 1; --k) {
    const TLyric* lyric = m_lyrics[static_cast<size_t>(k - 1)].get();
    if (!lyric)
      continue;
    // Rows are four positions apart, with the last one lowest. With b 12 and two rows, the second
    // verse is at 12 + 2 - 4 = 10 and the first at 12 + 2 - 8 = 6. DrawSyllable works out the same
    // heights its own way, so change both together.
    const int position = b + 2 - 4 * (rows - k + 1);
    const std::optional<TLyric>& lineStart = m_lyricLineStart[static_cast<size_t>(k - 1)];
    TLyric cursor = lineStart ? *lineStart : *lyric;
    int previousEnd = x;
    int entryX = x;
    for (int e = 0; e < m_count; ++e) {
      const TItemPlacement& placement = GetPlacement(e);
      const int syllable = placement.GetSyllable();
      if (syllable > 0) {
        // Placements number syllables from 1 and use 0 for none, while the cursor counts from 0.
        // If the cursor can't land on the wanted syllable, the verse has run out and the row ends.
        cursor.SeekSyllable(syllable - 1);
        if (!cursor.HasSyllable() || cursor.GetSyllable() != syllable - 1)
          break;
        // The hyphen is centred between the previous text and this one. With a previous end of
        // 100, a start of 140 and a hyphen 6 wide, it goes at 117, leaving 17 on both sides. For
        // the first syllable of the line the gap is counted from the line's left edge.
        if (cursor.GetSeparator() == kLyricHyphen)
          fonts.DrawPlainText(previousEnd + (entryX - previousEnd - hyphen) / 2, position, "-");
        fonts.DrawPlainText(entryX, position, cursor.GetText());
        previousEnd = entryX + fonts.PlainTextWidth(cursor.GetText());
      }
      if (entryX > band.right)
        break;
      entryX += placement.GetWidth();
    }
    // The word goes on after the last syllable reached, so its hyphen follows the text directly.
    if (cursor.PeekNext() == kLyricHyphen)
      fonts.DrawPlainText(previousEnd, position, "-");
  }
}

void TStaffDrawInfo::DrawSyllable(int syllable, int verse, int x) {
  int rows = 0;
  for (const auto& lyric : m_lyrics)
    rows += lyric ? 1 : 0;
  if (rows == 0 || syllable <= 0)
    return;
  // Verses count from 1; one outside the rows present falls back to the nearest row, so verse 3 of
  // two rows uses the second.
  const int row = std::clamp(verse - 1, 0, rows - 1);
  const int b = m_staff ? m_staff->GetLowerBoundary() : 12;
  const std::optional<TLyric>& lineStart = m_lyricLineStart[static_cast<size_t>(row)];
  // The cursor saved for the line start is a shortcut, used only when it does not lie past the
  // wanted syllable; otherwise the search starts from the beginning of the verse.
  TLyric cursor =
      lineStart && lineStart->GetSyllable() <= syllable - 1 ? *lineStart : *m_lyrics[static_cast<size_t>(row)];
  cursor.SeekSyllable(syllable - 1);
  if (cursor.HasSyllable() && cursor.GetSyllable() == syllable - 1)
    GetFonts().DrawPlainText(x, b + 2 - 4 * rows + 4 * row, cursor.GetText());
}

// --- Slurs

int TStaffDrawInfo::DrawSlurThrough(const TDrawBand&, int entry, int x) {
  // Both ends are found in the staff rather than on the line, so either may lie on another line;
  // the walks further down then cut the arc to what this line holds. The return value is the staff
  // index of the end note, or this item's own index if no end is found.
  const TItemPlacement& own = GetPlacement(entry);
  const int index = own.GetItemIndex();
  const TSongNote* note = AsNote(ItemOf(own));
  if (!note)
    return index;
  TMusicFonts& fonts = GetFonts();
  int direction = note->GetSlurDirection() == 0 ? +1 : -1;
  int start = index, end = index;
  if (note->HasAttribute(AttrSlurIn)) {
    TSimpleNtnIdx back(m_staff);
    back.SetIndex(index);
    if (const TSongNote* first = back.MoveToSlurEnd(-1)) {
      start = back.GetIndex();
      // The start note decides the direction, so the parts of a slur split over lines bend the
      // same way.
      direction = first->GetSlurDirection() == 0 ? +1 : -1;
    }
  }
  if (note->HasAttribute(AttrSlurOut)) {
    TSimpleNtnIdx forward(m_staff);
    forward.SetIndex(index);
    if (forward.MoveToSlurEnd(+1))
      end = forward.GetIndex();
  }
  // The range covers the whole slur, including notes on other lines, and both ends of the arc use
  // this one height.
  const int extreme = TStaffRange(m_staff, start, end).GetExtremePosition(direction);
  const int y = fonts.PositionY(extreme);
  // From the head of the start note, or from the right edge of what stands before it on this line.
  int s = 0;
  if (start == index) {
    s = note->GetAccidentalWidth(*this, own);
  } else {
    bool found = false;
    for (int before = entry - 1; before >= 0 && !found; --before) {
      const TItemPlacement& placement = GetPlacement(before);
      s -= placement.GetWidth();
      if (placement.IsLineStart() || placement.GetItemIndex() > start)
        continue;
      s += placement.MeasureItem(*this);
      found = true;
    }
  }
  // To the right edge of the end note's head, or the left edge of the line's last entry.
  int e = 0;
  // The walk stops at the end note or at the last entry. If that entry is not a note, nothing is
  // added and the arc ends at its left edge.
  int stop = entry;
  for (; stop < m_count - 1; ++stop) {
    const TItemPlacement& placement = GetPlacement(stop);
    if (!placement.IsLineStart() && placement.GetItemIndex() >= end)
      break;
    e += placement.GetWidth();
  }
  const TItemPlacement& last = GetPlacement(std::min(stop, m_count - 1));
  if (const TSongNote* endNote = AsNote(last.IsLineStart() ? nullptr : ItemOf(last)))
    e += endNote->GetAccidentalWidth(*this, last) + fonts.GlyphWidth(GlyphFilledHead);
  fonts.DrawSlur(direction, x + s, y, x + e, y);
  return end;
}

// --- Beamed and triplet groups

int TGroupShape::BeamY(int x) const {
  // A straight line through (x0, t) and (xn, u). With x0 10, t 40, xn 50 and u 20 the slope is
  // -0.5, so x 30 gives 30. Equal ends give a flat line instead of a division by zero.
  const float slope = x0 != xn ? static_cast<float>(t - u) / static_cast<float>(x0 - xn) : 0.0f;
  return static_cast<int>(t + (x - x0) * slope);
}

// Gathers the group's notes from entry on, then derives the stem or bracket points and the slanted
// line over them. False means nothing to draw: fewer than two notes, or a triplet that coincides
// with its beam group, whose number DrawGroup adds while drawing the beam. Anything not note-like,
// or the end of the line, closes the group early.
bool TStaffDrawInfo::ShapeGroup(TGroupKind kind, int entry, int x, TGroupShape& shape, int& groupEnd) const {
  struct TMember {
    const TSongNote* note;
    const TItemPlacement* placement;
    int x;
  };
  // As long as the group is: a group has no fixed limit of notes.
  std::vector<TMember> members;
  shape = TGroupShape();
  shape.kind = kind;
  int offset = x;
  groupEnd = x;
  for (int e = entry; e >= 0 && e < m_count; ++e) {
    const TItemPlacement& placement = GetPlacement(e);
    const TSongNote* note = placement.IsLineStart() ? nullptr : AsNote(ItemOf(placement));
    if (!note)
      break;
    const int state = note->GetGroupState(kind);
    if (state == GroupNone)
      break;
    shape.sameGroups = shape.sameGroups && note->GetBeamState() == note->GetTripletState();
    members.push_back({note, &placement, offset});
    offset += placement.GetWidth();
    groupEnd = offset;
    if (state == GroupLast)
      break;
  }
  const int n = static_cast<int>(members.size());
  if (n < 2 || (kind == GroupTriplet && shape.sameGroups))
    return false;

  auto& self = const_cast<TStaffDrawInfo&>(*this);
  const TMusicFonts& fonts = GetFonts();
  const int space = fonts.GetStaffSpace();
  // The first note's stem direction holds for the whole group; positive puts the beam above the
  // notes.
  const int w = members.front().note->GetStemDirection();
  shape.direction = w;
  int smallestStep = INT_MAX, largestStep = INT_MIN, previous = 0, mostBeams = 0;
  int minY = INT_MAX, maxY = INT_MIN;
  for (int i = 0; i < n; ++i) {
    const TMember& m = members[static_cast<size_t>(i)];
    int p = w > 0 ? m.note->GetTopPosition() : m.note->GetBottomPosition();
    if (i > 0) {
      smallestStep = std::min(smallestStep, previous - p);
      largestStep = std::max(largestStep, previous - p);
    }
    previous = p;
    TGroupShape::TPoint point{m.x, 0, 0, m.note->HasPitch()};
    if (point.pitched) {
      const auto* pitched = static_cast<const TMusicNote*>(m.note);
      point.beams = pitched->GetFlagCount();
      mostBeams = std::max(mostBeams, point.beams);
      // Beam points sit on the stems. A triplet bracket runs from the first note's head, past its
      // accidental, to the right edge of the last item.
      if (kind == GroupBeam)
        point.x += pitched->GetStemOffset(self, *m.placement);
      else
        point.x += i == 0 ? m.note->GetAccidentalWidth(self, *m.placement) : m.placement->MeasureItem(self);
    } else {
      // An unpitched member is moved two positions away from the beam, so it pushes the beam out
      // less. The step to the next note still uses the unmoved position, saved in previous.
      p += w > 0 ? 2 : -2;
    }
    point.y = fonts.PositionY(p);
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
    shape.points.push_back(point);
  }

  // The slant: flat when the notes change direction or move by steps too large for their overall rise;
  // never steeper than 45 degrees.
  const TGroupShape::TPoint& first = shape.points.front();
  const TGroupShape::TPoint& last = shape.points.back();
  int rise = first.y - last.y;
  const int r = rise / std::max(space / 2, 1);
  // A repeated note gives a step of 0, which takes the sign of the other extreme so that it
  // doesn't count as a change of direction.
  if (smallestStep == 0)
    smallestStep = largestStep < 0 ? -1 : 1;
  if (largestStep == 0)
    largestStep = smallestStep < 0 ? -1 : 1;
  // Steps of 2 and 2 with r 4 give 2 * 2 = 4, not above 16 / 3 = 5, so the slant stays. Steps of 1
  // and 5 with r 6 give 5 * 2 = 10, above 8, so the beam goes flat.
  if ((smallestStep < 0) != (largestStep < 0) ||
      std::max(std::abs(smallestStep), std::abs(largestStep)) * (n - 1) > std::abs(4 * r / 3))
    rise = 0;
  const int dx = first.x - last.x;
  // Two stems at one x have no slope to limit.
  if (dx != 0) {
    // Limits the rise to the horizontal distance and keeps its sign: a rise of 60 over a dx of -40
    // gives m -1.5 and a new rise of 40.
    const double m = static_cast<double>(rise) / dx;
    if (m > 1)
      rise = static_cast<int>(rise / m);
    else if (m < -1)
      rise = static_cast<int>(-rise / m);
  } else {
    rise = 0;
  }
  const int g = kind == GroupBeam ? 3 : 5;
  // Height measured from the note nearest the beam, with one more staff space for each beam of the
  // fullest note. Stems up, minY 40, two beams and a space of 8 give 40 - 5 * 8 = 0.
  const int a = (w > 0 ? minY : maxY) - (g + mostBeams) * space * w;
  shape.t = shape.u = a;
  // One end keeps the height a and the other moves back toward the notes by the rise, so the slant
  // doesn't push the beam further out. Stems up with a 0 and rise 16 give t 16 and u 0.
  if (w > 0 && rise > 0)
    shape.t = a + rise;
  else if (w < 0 && rise > 0)
    shape.u = a - rise;
  else if (w > 0 && rise < 0)
    shape.u = a - rise;
  else if (w < 0 && rise < 0)
    shape.t = a + rise;
  shape.x0 = first.x;
  shape.xn = last.x;
  return true;
}

// Splits the beams into stretches of constant count, left to right. px is where the next stretch
// starts, pending the count carried so far, and run tells whether the previous note's count is
// already shown by a stretch. Counts 1, 2, 2 at x 0, 20, 40 give one beam from 0 to 20 and two
// from 20 to 40.
std::vector<TBeamSegment> PlanBeams(const TGroupShape& shape) {
  std::vector<TBeamSegment> segments;
  const int n = static_cast<int>(shape.points.size());
  if (n == 0)
    return segments;
  int px = shape.points.front().x;
  int pending = shape.points.front().beams;
  int run = 0;
  auto beamTo = [&](int count, int toX) {
    if (count > 0)
      segments.push_back({px, toX, count});
    px = toX;
  };
  for (int i = 0; i < n; ++i) {
    const TGroupShape::TPoint& point = shape.points[static_cast<size_t>(i)];
    // An unpitched member takes over the pending count, so the beams pass across it unchanged.
    const int beams = point.pitched ? point.beams : pending;
    int next = 0;
    if (i + 1 < n) {
      const TGroupShape::TPoint& after = shape.points[static_cast<size_t>(i) + 1];
      next = after.pitched ? after.beams : beams;
    }
    const int middle = px + (point.x - px) / 2;
    if (beams == pending) {
      if (run > 0)
        beamTo(pending, point.x);
      px = point.x;
      ++run;
    } else if (beams > pending && beams <= next) {
      beamTo(pending, point.x);
      pending = beams;
      run = 1;
    } else if (beams < pending && run > 1) {
      beamTo(beams, point.x);
      pending = beams;
      run = 1;
    } else if (beams > pending) {
      // A lone note with more beams gets them as a stub over the half gap before it: 1, 2 at x 0
      // and 20 gives one beam to 10 and two from 10 to 20. Setting run to 2 marks the stub as
      // drawn, so a drop after it adds no second stub.
      beamTo(pending, middle);
      beamTo(beams, point.x);
      pending = beams;
      run = 2;
    } else {
      // The previous note's higher count hasn't been shown yet, so it gets a stub over the first
      // half of the gap: 2, 1 at x 0 and 20 gives two beams to 10, then one.
      beamTo(pending, middle);
      beamTo(beams, point.x);
      pending = beams;
      run = 1;
    }
  }
  return segments;
}

void TStaffDrawInfo::DrawGroup(TGroupKind kind, const TDrawBand& band, int entry, int x) {
  TGroupShape shape;
  int groupEnd = x;
  // Shaping comes before the band test because only it knows where the group ends.
  if (!ShapeGroup(kind, entry, x, shape, groupEnd))
    return;
  if (x > band.right || groupEnd < band.left)
    return;
  TMusicFonts& fonts = GetFonts();
  const int w = shape.direction;
  if (kind == GroupTriplet) {
    fonts.DrawTripletBracket(w, shape.x0, shape.t, shape.xn, shape.u, 1);
    return;
  }
  if (shape.sameGroups) {
    // The triplet sign sits one and a half staff spaces beyond the beam and follows its slant:
    // with stems up and a space of 8, o is -12.
    const int o = -(w * fonts.GetStaffSpace() * 3) / 2;
    fonts.DrawTripletBracket(w, shape.x0, shape.t + o, shape.xn, shape.u + o, 0);
  }
  for (const TGroupShape::TPoint& point : shape.points)
    fonts.DrawVerticalLine(point.x, point.y, shape.BeamY(point.x));
  for (const TBeamSegment& segment : PlanBeams(shape))
    fonts.DrawBeams(segment.x1, shape.BeamY(segment.x1), segment.x2, shape.BeamY(segment.x2), w, segment.count);
}
