// How notes, rests, chords and rest chords measure themselves on a staff line.
#include "ntn/ItemCanvas.h"
#include "ntn/ItemLine.h"
#include "ntn/ItemPlacement.h"
#include "ntn/MusicGlyph.h"
#include "ntn/MusicNote.h"
#include "ntn/RestNote.h"

#include <algorithm>

int TSongNote::DurationSpacing(TItemLine& line) const {
  const TItemCanvas& canvas = line.GetCanvas();
  int w = canvas.GlyphWidth(GlyphFilledHead);
  const int dot = canvas.GlyphWidth(GlyphDot);
  int x = 0;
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

int TSongNote::GetAccidentalWidth(TItemLine& line, const TItemPlacement& placement) const {
  return placement.GetAccidentalSpace() * line.GetCanvas().GetAccidentalWidth();
}

int TMusicNote::Measure(TItemLine& line, const TItemPlacement& placement) const {
  const int head = line.GetCanvas().GlyphWidth(GetHeadGlyph());
  return GetAccidentalWidth(line, placement) + head * (IsHeadOffset() ? 2 : 1);
}

int TMusicNote::GetSpacing(TItemLine& line, const TItemPlacement&) const {
  const TItemCanvas& canvas = line.GetCanvas();
  int spacing = canvas.GlyphWidth(GetHeadGlyph()) + DurationSpacing(line);
  if (DrawsOwnStem() && GetFlagCount() > 0 && IsStemUp())
    spacing += canvas.GlyphWidth(GlyphFlagUp);
  return spacing;
}

int TMusicNote::GetStemOffset(TItemLine& line, const TItemPlacement& placement) const {
  const int head = line.GetCanvas().GlyphWidth(GetHeadGlyph());
  const int accidentals = GetAccidentalWidth(line, placement);
  if (IsStemUp())
    return accidentals + head - 1;
  return accidentals + (IsHeadOffset() ? head : 0);
}

int TRestNote::Measure(TItemLine& line, const TItemPlacement& placement) const {
  return GetAccidentalWidth(line, placement) +
         line.GetCanvas().GlyphWidth(GlyphWholeRest + std::clamp(GetDurationCode(), 0, int(DurSixtyFourth)));
}

int TRestNote::GetSpacing(TItemLine& line, const TItemPlacement&) const {
  return DurationSpacing(line) + line.GetCanvas().GlyphWidth(GlyphFilledHead);
}
