// How clefs, key and time signatures, bar lines, endings and flow directions measure themselves on a
// staff line.
//
// Fields a score file may hold outside their tables (a bar line style above the last style, a time
// signature style above alla breve, key masks with bits beyond the seven letters) measure as the nearest
// value of the table.
#include <algorithm>
#include <bit>
#include <cstdio>

#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/FlowDirection.h"
#include "ntn/ItemCanvas.h"
#include "ntn/ItemLine.h"
#include "ntn/ItemPlacement.h"
#include "ntn/KeyData.h"
#include "ntn/MusicGlyph.h"
#include "ntn/MusicStaff.h"
#include "ntn/SpecialEnding.h"
#include "ntn/TimeSignatureData.h"

namespace {

constexpr unsigned kLetterMask = 0x7F;

int LetterCount(unsigned mask) { return std::popcount(mask & kLetterMask); }

} // namespace

int TClefData::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.GetCanvas().GlyphWidth(GlyphTrebleClef);
}

int TKeyData::Measure(TItemLine& line, const TItemPlacement& placement) const {
  const TItemCanvas& canvas = line.GetCanvas();
  const int flat = canvas.GlyphWidth(GlyphFlat);
  const unsigned sharps = m_sharps & kLetterMask;
  const unsigned flats = m_flats & kLetterMask;
  // A key carried to a line start cancels nothing.
  const int cancels = placement.IsCarried() ? 0 : LetterCount(GetSharpsToCancel()) + LetterCount(GetFlatsToCancel());
  int width = 0;
  if (sharps != 0 && flats != 0)
    width += flat / 2;
  if (cancels > 0 && (sharps | flats) != 0)
    width += flat / 2;
  width += cancels * canvas.GlyphWidth(GlyphNatural);
  width += LetterCount(sharps) * canvas.GlyphWidth(GlyphSharp) + LetterCount(flats) * flat;
  // The editor shows a key of no accidentals as a natural, so that it can be found and picked.
  if (width == 0 && line.IsEditView())
    width = canvas.GlyphWidth(GlyphNatural);
  return width;
}

int TTimeSignatureData::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.GetCanvas().TimeSigWidth(std::clamp(m_style, 0, int(TimeSigAllaBreve)), m_beats, GetDenominator());
}

TBarLineData::TLinePlace TBarLineData::PlaceOn(TItemLine& line, const TItemPlacement& placement) const {
  TLinePlace place;
  const TMusicStaff* staff = line.GetStaff();
  place.index = placement.GetItemIndex();
  place.lastIndex = staff ? staff->GetLastIndex() : 0;
  place.orchestralStaff = staff && staff->GetStyle() == TStaffStyle::Orchestral;
  place.layoutHasOrchestral = line.HasOrchestralStaff();
  place.carried = placement.IsCarried();
  place.lastPlacement = line.IsLastPlacement(placement);
  place.editView = line.IsEditView();
  return place;
}

int TBarLineData::Measure(TItemLine& line, const TItemPlacement& placement) const {
  TItemCanvas& canvas = line.GetCanvas();
  const TLinePlace place = PlaceOn(line, placement);
  int width = canvas.BarLineWidth(GetDrawKind(place));
  if (place.index != 0 && ShowsBarNumber(place, line.GetBarNumberStyle() != 0)) {
    const int number = placement.GetBarNumber() + line.GetBarNumberStart();
    width = std::max(width, canvas.NumberWidth(line.GetBarNumberStyle(), number));
  }
  if (m_style == BarLocalRepeatClose) {
    char text[16];
    std::snprintf(text, sizeof text, "(%u)", unsigned(m_repeatCount));
    width = std::max(width, canvas.BoldTextWidth(text) / 2);
  }
  return width;
}

int TBarLineData::GetSpacing(TItemLine& line, const TItemPlacement& placement) const {
  const TMusicStaff* staff = line.GetStaff();
  const int index = placement.GetItemIndex();
  if (staff && index == staff->GetLastIndex())
    return 0;
  const int head = line.GetCanvas().GlyphWidth(GlyphFilledHead);
  return index == 0 ? head / 2 : head;
}

int TSpecialEnding::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.IsEditView() ? line.GetCanvas().BoldTextWidth(SpecialEndingText(m_endings)) : 0;
}

bool TFlowDirection::TakesSpace(TItemLine& line) const { return line.IsEditView() || line.IsFirstStaff(); }

int TFlowDirection::Measure(TItemLine& line, const TItemPlacement&) const {
  TItemCanvas& canvas = line.GetCanvas();
  int width = canvas.ItalicTextWidth(FlowDirectionText(m_kind));
  if (m_kind == FlowSegno || m_kind == FlowToCoda || IsDalSegno())
    width += canvas.ItalicTextWidth(FlowDirectionSuffix(m_kind)) + canvas.GlyphWidth(GlyphCoda);
  return width;
}
