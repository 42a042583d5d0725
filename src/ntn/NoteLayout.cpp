// How notes, rests, chords and rest chords measure and draw themselves on a staff line.
#include "ntn/ChordData.h"
#include "ntn/ItemCanvas.h"
#include "ntn/ItemLine.h"
#include "ntn/ItemPlacement.h"
#include "ntn/MusicGlyph.h"
#include "ntn/MusicNote.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"

#include <algorithm>
#include <cstdlib>

// The room a duration asks for after the head, in multiples of a head width that dots stretch and
// triplets shrink. With a head of 12 and a dot of 4, a plain half takes 4 * 12 = 48, a dotted half
// 6 + 4 * 18 = 78 and a triplet half 4 * 8 = 32. Eighths and shorter get only the room of their
// dots.
int TSongNote::DurationSpacing(TItemLine& line) const {
  const TItemCanvas& canvas = line.GetCanvas();
  int w = canvas.GlyphWidth(GlyphFilledHead);
  const int dot = canvas.GlyphWidth(GlyphDot);
  int x = 0;
  // The width grows by half once, for one dot or two; a second dot adds only its own room below.
  if (HasAttribute(AttrDotted) || HasAttribute(AttrDoubleDotted)) {
    x += dot * 3 / 2;
    w = w * 3 / 2;
  }
  if (HasAttribute(AttrDoubleDotted))
    x += dot * 3 / 2;
  if (GetTripletState() != GroupNone)
    w = w * 2 / 3;
  switch (GetDurationCode()) {
  case DurWhole:
    return x + 8 * w;
  case DurHalf:
    return x + 4 * w;
  case DurQuarter:
    return x + w;
  default:
    return x;
  }
}

int TSongNote::GetSpacing(TItemLine& line, const TItemPlacement&) const { return DurationSpacing(line); }

// The width comes from the columns reserved by the placement, not from those this note needs, so a
// note without an accidental is still moved right by the reserved space. Measuring and drawing
// both use this amount and must agree.
int TSongNote::GetAccidentalWidth(TItemLine& line, const TItemPlacement& placement) const {
  return placement.GetAccidentalSpace() * line.GetCanvas().GetAccidentalWidth();
}

int TMusicNote::Measure(TItemLine& line, const TItemPlacement& placement) const {
  const int head = line.GetCanvas().GlyphWidth(GetHeadGlyph());
  // An offset head stands one head width to the right, so the item covers two head columns.
  return GetAccidentalWidth(line, placement) + head * (IsHeadOffset() ? 2 : 1);
}

int TMusicNote::GetSpacing(TItemLine& line, const TItemPlacement&) const {
  const TItemCanvas& canvas = line.GetCanvas();
  int spacing = canvas.GlyphWidth(GetHeadGlyph()) + DurationSpacing(line);
  // Only an up stem's flag needs extra room, because it hangs to the right of the head's edge.
  if (DrawsOwnStem() && GetFlagCount() > 0 && IsStemUp())
    spacing += canvas.GlyphWidth(GlyphFlagUp);
  return spacing;
}

// The distance from the item's left edge to its stem. An up stem runs along the right edge of the
// first head column, one unit inside so that it touches the head; a down stem runs along the left
// edge of the head, which an offset head has one width further right.
int TMusicNote::GetStemOffset(TItemLine& line, const TItemPlacement& placement) const {
  const int head = line.GetCanvas().GlyphWidth(GetHeadGlyph());
  const int accidentals = GetAccidentalWidth(line, placement);
  if (IsStemUp())
    return accidentals + head - 1;
  return accidentals + (IsHeadOffset() ? head : 0);
}

int TRestNote::Measure(TItemLine& line, const TItemPlacement& placement) const {
  // Rest glyphs are numbered in the order of the duration codes, starting at the whole rest. The
  // clamp keeps a code outside the table from picking an unrelated glyph; DrawRest computes the
  // same glyph.
  return GetAccidentalWidth(line, placement) +
         line.GetCanvas().GlyphWidth(GlyphWholeRest + std::clamp(GetDurationCode(), 0, int(DurSixtyFourth)));
}

int TRestNote::GetSpacing(TItemLine& line, const TItemPlacement&) const {
  return DurationSpacing(line) + line.GetCanvas().GlyphWidth(GlyphFilledHead);
}

namespace {

// Where the dots of a head at a position stand: in its space, or the space above a line.
int DotPosition(int position) { return position % 2 == 0 ? position - 1 : position; }

// Staccato, tenuto and accent at the end of the head away from the stem.
void DrawArticulations(TItemCanvas& canvas, const TSongNote& note, int x, int s, int r, int head) {
  // Positions grow downward, so adding the stem direction moves away from the stem. A mark that
  // would fall on a line (even) goes one step further into a space, and the 1 taken off is an
  // offset for drawing text. For s = 0 and r = 1: 2, then 3, then 2.
  int p = s + 2 * r;
  if (p % 2 == 0)
    p += r;
  p -= 1;
  const bool staccato = note.HasAttribute(AttrStaccato);
  const bool tenuto = note.HasAttribute(AttrTenuto);
  // Staccato is tested first, so a note with both marks shows only the dot. Each branch also moves
  // p on, leaving it where the accent below belongs.
  if (staccato) {
    canvas.DrawBoldText(x + head / 2 - canvas.GetStaffSpace() / 6, p, ".");
    p += 2 * r + 1;
  } else if (tenuto) {
    p -= 1;
    canvas.DrawBoldText(x, p, "_");
    p += 2 * r + 2;
  } else {
    // With no mark before it the accent takes the first place: the text offset is undone, and a
    // head in a space moves one step more. The absolute value is needed because the remainder of a
    // negative odd number is -1.
    p += 1;
    if (std::abs(s) % 2 == 1)
      p += r;
  }
  if (note.HasAttribute(AttrAccent))
    canvas.DrawBoldText(x, p, ">");
}

} // namespace

void TMusicNote::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  // Subtracting the note's own columns puts its accidental directly beside the head: with 3
  // columns reserved and 1 needed, it goes in column 2.
  DrawNote(line, placement, x, placement.GetAccidentalSpace() - GetAccidentalColumns(), IsHeadOffset() ? 2 : 1,
           nullptr);
}

// Draws one head with everything attached to it, for a single note (chord is null) or for a chord
// member. x starts at the item's left edge and moves right past the accidentals, the head offset
// and the head, so each part must be drawn at its own stage of that walk.
void TMusicNote::DrawNote(TItemLine& line, const TItemPlacement& placement, int x, int column, int headColumns,
                          const TChordData* chord) {
  TItemCanvas& canvas = line.GetCanvas();
  const int s = GetPosition();
  const int h = canvas.GlyphWidth(GetHeadGlyph());
  const int r = GetStemDirection();
  const int columns = placement.GetAccidentalSpace();
  if (columns > 0) {
    const int glyph = GetAccidentalGlyph();
    if (glyph != GlyphNone)
      canvas.DrawGlyph(glyph, x + std::max(column, 0) * canvas.GetAccidentalWidth(), s);
    x += columns * canvas.GetAccidentalWidth();
  }
  if (NeedsLedgerLines())
    canvas.DrawLedgerLines(x - (h / 4 + 1), s, 2 * (h / 4 + 1) + h);
  if (HasAttribute(AttrTieIn)) {
    int distance = 0;
    // A partner that is found draws the whole tie from its own tie-out branch. Only when there is
    // none is the incoming half drawn here, which avoids drawing the tie twice.
    if (!line.FindTiePartnerBefore(placement, s, distance))
      canvas.DrawTie(s, GetTieDirection(), x - distance, x, 0);
  }
  // The shift comes after the ledger lines and the incoming tie, which are placed from the first
  // head column.
  if (IsHeadOffset())
    x += h;
  canvas.DrawGlyph(GetHeadGlyph(), x, s);
  if (DrawsOwnStem()) {
    if (r > 0)
      canvas.DrawStemUp(x, s, GetFlagCount());
    else
      canvas.DrawStemDown(x, s, GetFlagCount());
  }
  if (!HasAttribute(AttrChordMember))
    DrawArticulations(canvas, *this, x, s, r, h);
  if (GetAttributes() == 0)
    return;
  x += h;
  if (HasAttribute(AttrTieOut)) {
    int distance = 0;
    // The outgoing tie is drawn whether or not a partner exists; the search supplies the distance
    // to its end, and the last argument tells the canvas which case it is.
    const bool found = line.FindTiePartnerAfter(placement, s, distance);
    canvas.DrawTie(s, GetTieDirection(), x, x + distance, found ? 1 : 0);
  }
  if (HasAttribute(AttrDotted) || HasAttribute(AttrDoubleDotted)) {
    // In a chord with two head columns, a head in the left column may have a neighbour in the
    // right one, where its dots would land. The count includes the note itself, so more than 1
    // means another member within one step, and the dots move past the second column.
    if (chord && headColumns == 2 && !IsHeadOffset()) {
      int near = 0;
      for (int i = 0; i < const_cast<TChordData*>(chord)->GetNoteCount(); ++i)
        near += std::abs(const_cast<TChordData*>(chord)->GetNote(i)->GetPosition() - s) <= 1 ? 1 : 0;
      if (near > 1)
        x += h;
    }
    const int dot = canvas.GlyphWidth(GlyphDot);
    // With a dot width of 10 the first dot starts 7 units after the head and the second 21.
    canvas.DrawGlyph(GlyphDot, x + dot * 6 / 10 + 1, DotPosition(s));
    if (HasAttribute(AttrDoubleDotted))
      canvas.DrawGlyph(GlyphDot, x + 2 * dot + 1, DotPosition(s));
  }
}

void TChordData::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  if (m_members.empty())
    return;
  TItemCanvas& canvas = line.GetCanvas();
  const bool split = HasSplitStems();
  const int upperStart = GetUpperVoiceStart();
  const int b = GetBottomNote()->GetPosition();
  const int t = GetTopNote()->GetPosition();
  // Members are stored bottom up. With split stems, l is the highest position of the lower voice
  // and u the lowest of the upper; otherwise they are the chord's outer notes. For positions 6, 4,
  // -1, -3 with the upper voice starting at index 2, l is 4 and u is -1, so each stem joins only
  // its own voice.
  const int l = split && upperStart > 0 ? m_members[static_cast<size_t>(upperStart - 1)]->GetPosition() : t;
  const int u = split && upperStart < GetNoteCount() ? m_members[static_cast<size_t>(upperStart)]->GetPosition() : b;
  const int h = canvas.GlyphWidth(GetHeadGlyph());
  // The unshifted x is kept for the members, since DrawNote adds the accidental space itself.
  const int entryX = x;
  x += GetAccidentalWidth(line, placement);
  const int ledger = h / 4 + 1;
  if (b > 5 || t < -5) {
    canvas.DrawLedgerLines(x - ledger, b, m_headColumns * h + 2 * ledger);
    canvas.DrawLedgerLines(x - ledger, t, m_headColumns * h + 2 * ledger);
  }
  // Accidental columns, bottom up: a member close above the cluster's anchor takes the next column to the
  // left, one far above starts a new cluster.
  int count = 0;
  int anchor = 0;
  bool haveAnchor = false;
  for (const auto& member : m_members) {
    const int k = member->GetAccidentalColumns();
    if (k > 0) {
      // Distance is measured from the cluster's first accidental, not from the previous one. With
      // one column each at 4, 1 and -12, the counts are 1, 2 and 1, as the last is 16 steps above
      // the anchor. A count beyond the chord's columns wraps back to the member's own.
      if (haveAnchor && anchor - member->GetPosition() < 15) {
        count += k;
        if (count > m_accidentalColumns)
          count = k;
      } else {
        count = k;
        anchor = member->GetPosition();
        haveAnchor = true;
      }
    }
    member->DrawNote(line, placement, entryX, placement.GetAccidentalSpace() - count, m_headColumns, this);
  }
  const TMusicNote& bottom = *GetBottomNote();
  const TMusicNote& top = *GetTopNote();
  if (bottom.GetDurationCode() == DurWhole)
    return;
  const bool beamed = GetBeamState() != GroupNone;
  // With split stems this first pass draws the lower voice, always downward; the upper voice gets
  // its up stem at the end.
  const int direction = split ? -1 : GetStemDirection();
  int stemX = x;
  if (direction < 0) {
    // A down stem in a two-column chord runs between the columns, so heads sit on both sides of
    // it.
    if (m_headColumns == 2)
      stemX += h;
    if (l != b)
      canvas.DrawVerticalLine(stemX, canvas.PositionY(l), canvas.PositionY(b));
    // The line between the heads is drawn even for a beamed chord; only the free end of the stem
    // with its flags is left out.
    if (!beamed)
      canvas.DrawStemDown(stemX, b, bottom.GetFlagCount());
  } else {
    canvas.DrawVerticalLine(stemX + h - 1, canvas.PositionY(b), canvas.PositionY(t));
    if (!beamed)
      canvas.DrawStemUp(stemX, t, top.GetFlagCount());
  }
  if (split && top.GetDurationCode() != DurWhole) {
    if (u != t)
      canvas.DrawVerticalLine(x + h - 1, canvas.PositionY(u), canvas.PositionY(t));
    if (!beamed)
      canvas.DrawStemUp(x, t, top.GetFlagCount());
  }
}

// Draws the rest glyph and its dots, shift steps away from the middle line; negative is up. Plain
// rests pass 0, and rest chords pass a shift that follows their chord part.
void TRestNote::DrawRest(TItemLine& line, const TItemPlacement& placement, int x, int shift) {
  TItemCanvas& canvas = line.GetCanvas();
  x += GetAccidentalWidth(line, placement);
  const int glyph = GlyphWholeRest + std::clamp(GetDurationCode(), 0, int(DurSixtyFourth));
  if (IsWholeBar() && !line.IsEditView()) {
    const int before = line.DistanceToBar(placement, -1);
    const int after = line.DistanceToBar(placement, +1);
    // The mean of the two distances is the bar's middle relative to the rest when the backward one
    // is negative: -40 and 100 give +30. Half the glyph is then taken off to centre it. In the
    // edit view the rest stays at its own place.
    x += (before + after) / 2 - canvas.GlyphWidth(GlyphWholeRest) / 2;
  }
  // Each rest glyph stands where engraving puts it when drawn at the middle line.
  canvas.DrawGlyph(glyph, x, shift);
  if (HasAttribute(AttrDotted) || HasAttribute(AttrDoubleDotted)) {
    const int dot = canvas.GlyphWidth(GlyphDot);
    int dotX = x + canvas.GlyphWidth(glyph) + dot * 35 / 100 + 1;
    canvas.DrawGlyph(GlyphDot, dotX, DotPosition(shift));
    if (HasAttribute(AttrDoubleDotted)) {
      dotX += dot + 1 + dot / 4;
      canvas.DrawGlyph(GlyphDot, dotX, DotPosition(shift));
    }
  }
}

void TRestNote::Draw(TItemLine& line, const TItemPlacement& placement, int x) { DrawRest(line, placement, x, 0); }

// The rest follows a chord part lying wholly beyond the staff on the side away from the rest's
// stem direction, keeping five steps between them: a bottom note at -8 gives a shift of -3, a top
// note at 9 a shift of 4. A part without notes counts as the middle line and causes no shift.
void TRestChord::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  int shift = 0;
  if (TMusicNote* part = GetChordPart()) {
    const int bottom = part->GetBottomNote() ? part->GetBottomNote()->GetPosition() : 0;
    const int top = part->GetTopNote() ? part->GetTopNote()->GetPosition() : 0;
    if (GetStemDirection() < 0 && bottom < -5)
      shift = bottom + 5;
    else if (GetStemDirection() > 0 && top > 5)
      shift = top - 5;
  }
  DrawRest(line, placement, x, shift);
  // The part starts from the same x as the rest, because each adds the accidental space for
  // itself.
  if (TMusicNote* part = GetChordPart())
    part->Draw(line, placement, x);
}
