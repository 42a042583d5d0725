// How clefs, key and time signatures, bar lines, endings and flow directions measure and draw themselves
// on a staff line.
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

// One bit for each of the seven letters, so a count is 0 to 7 and a mask of 0xFF still counts as
// 7.
constexpr unsigned kLetterMask = 0x7F;

int LetterCount(unsigned mask) { return std::popcount(mask & kLetterMask); }

} // namespace

// Every clef gets the width of the treble clef, so changing its kind does not move the items after
// it.
int TClefData::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.GetCanvas().GlyphWidth(GlyphTrebleClef);
}

// Adds up the same pieces and half-flat gaps that Draw steps over, so a change to one must be made
// in both. Cancelling three flats before two sharps takes three naturals, half a flat and two
// sharps.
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

// Collects the facts GetDrawKind and ShowsBarNumber decide by, so that Measure and Draw reach the
// same answer. Without a staff the last index is 0 and the staff does not count as orchestral.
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
  // The number of the line at index 0 adds no width, because Draw puts it at the line's far end
  // and not over its middle.
  if (place.index != 0 && ShowsBarNumber(place, line.GetBarNumberStyle() != 0)) {
    const int number = placement.GetBarNumber() + line.GetBarNumberStart();
    width = std::max(width, canvas.NumberWidth(line.GetBarNumberStyle(), number));
  }
  if (m_style == BarLocalRepeatClose) {
    // Room enough for a 32-bit count: ten digits, two brackets and the closing null make 13.
    char text[16];
    std::snprintf(text, sizeof text, "(%u)", unsigned(m_repeatCount));
    // Only half the text is given room, and centred text hangs over on both sides. Text 40 wide
    // over a 6 wide line measures 20 and reaches 10 past each edge.
    width = std::max(width, canvas.BoldTextWidth(text) / 2);
  }
  return width;
}

int TBarLineData::GetSpacing(TItemLine& line, const TItemPlacement& placement) const {
  const TMusicStaff* staff = line.GetStaff();
  const int index = placement.GetItemIndex();
  // Tested before index 0, so a bar line that is both the first and the last item gets no spacing.
  if (staff && index == staff->GetLastIndex())
    return 0;
  const int head = line.GetCanvas().GlyphWidth(GlyphFilledHead);
  return index == 0 ? head / 2 : head;
}

int TSpecialEnding::Measure(TItemLine& line, const TItemPlacement&) const {
  // Outside the editor the ending takes no room of its own, since Draw stretches its bracket
  // between the neighbouring bar lines.
  return line.IsEditView() ? line.GetCanvas().BoldTextWidth(SpecialEndingText(m_endings)) : 0;
}

// Draw does not repeat this test, so a caller that leaves out the other staves has to ask here
// first.
bool TFlowDirection::TakesSpace(TItemLine& line) const { return line.IsEditView() || line.IsFirstStaff(); }

int TFlowDirection::Measure(TItemLine& line, const TItemPlacement&) const {
  TItemCanvas& canvas = line.GetCanvas();
  int width = canvas.ItalicTextWidth(FlowDirectionText(m_kind));
  // These kinds get room for a sign as wide as the coda plus the suffix, matching the steps Draw
  // takes for its text, sign and suffix.
  if (m_kind == FlowSegno || m_kind == FlowToCoda || IsDalSegno())
    width += canvas.ItalicTextWidth(FlowDirectionSuffix(m_kind)) + canvas.GlyphWidth(GlyphCoda);
  return width;
}

void TClefData::Draw(TItemLine& line, const TItemPlacement&, int x) {
  // Clamped before the casts, so a stored value outside the table draws as the nearest clef or
  // octave shift.
  line.GetCanvas().DrawClef(x, static_cast<TClefKind>(std::clamp(m_kind, 0, int(ClefTenor))),
                            static_cast<TOctaveShift>(std::clamp(m_octaveShift, 0, int(OctaveDown))));
}

void TKeyData::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  TItemCanvas& canvas = line.GetCanvas();
  const unsigned sharps = m_sharps & kLetterMask;
  const unsigned flats = m_flats & kLetterMask;
  int clef = m_contextClef;
  // Accidentals stand at places that depend on the clef, so a key repeated at a line start follows
  // the clef found before it there. When none is found, the key's own context clef stays.
  if (placement.IsCarried()) {
    int kind = 0;
    if (line.FindPrevClef(placement, kind))
      clef = kind;
  }
  clef = std::clamp(clef, 0, 3);
  const int flat = canvas.GlyphWidth(GlyphFlat);
  bool drawn = false;
  // Draws the glyph at each letter of the order that the mask holds, at its sharp or flat place.
  auto drawLetters = [&](unsigned mask, const int(&order)[7], bool flatPlaces, int glyph) {
    bool any = false;
    for (int letter : order) {
      if ((mask & (1u << letter)) == 0)
        continue;
      canvas.DrawGlyph(glyph, x, KeyAccidentalPosition(clef, letter, flatPlaces));
      // x is captured by reference, so each glyph also moves the start of the groups drawn after
      // it. The return value covers this call alone, while `drawn` remembers every call.
      x += canvas.GlyphWidth(glyph);
      any = true;
    }
    drawn = drawn || any;
    return any;
  };
  if (!placement.IsCarried()) {
    const unsigned cancelSharps = GetSharpsToCancel() & kLetterMask;
    const unsigned cancelFlats = GetFlatsToCancel() & kLetterMask;
    const bool cancelled = cancelSharps != 0 ? drawLetters(cancelSharps, kSharpsOrder, false, GlyphNatural)
                                             : drawLetters(cancelFlats, kFlatsOrder, true, GlyphNatural);
    if (cancelled && (sharps | flats) != 0)
      x += flat / 2;
  }
  // Flats go before sharps, with the same half-flat gap that Measure adds when a key has both.
  const bool flatsDrawn = drawLetters(flats, kFlatsOrder, true, GlyphFlat);
  if (flatsDrawn && sharps != 0)
    x += flat / 2;
  drawLetters(sharps, kSharpsOrder, false, GlyphSharp);
  // Reached with nothing drawn, which includes a carried key without accidentals, as that cancels
  // nothing. The natural fills the width Measure gives such a key in the editor.
  if (!drawn && line.IsEditView())
    canvas.DrawGlyph(GlyphNatural, x, KeyAccidentalPosition(clef, 5, false));
}

void TTimeSignatureData::Draw(TItemLine& line, const TItemPlacement&, int x) {
  // The style is clamped as in Measure, so the signature drawn is the one that was given room.
  line.GetCanvas().DrawTimeSig(std::clamp(m_style, 0, int(TimeSigAllaBreve)), m_beats, GetDenominator(), x);
}

void TBarLineData::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  TItemCanvas& canvas = line.GetCanvas();
  const TMusicStaff* staff = line.GetStaff();
  if (!staff)
    return;
  const TLinePlace place = PlaceOn(line, placement);
  const TBarLineStyle kind = GetDrawKind(place);
  // The full room, including a bar number or repeat text, is needed below to centre those and the
  // line itself.
  const int width = Measure(line, placement);
  const TStaffStyle style = staff->GetStyle();
  const bool orchestral = style == TStaffStyle::Orchestral;
  // Positions count downwards from the middle of the staff, so -4 and 4 are its outer lines.
  int top = -4, bottom = 4;
  int numberPosition = -9;
  // The line at index 0 joins the staves: each reaches its boundary on every side where another
  // staff follows, so only the first staff's top and the last staff's bottom stop at the outer
  // lines.
  if (place.index == 0) {
    if (orchestral)
      numberPosition = -11;
    if (!line.IsFirstStaff())
      top = staff->GetUpperBoundary();
    else if (orchestral)
      canvas.DrawBracketHook(x, +1);
    if (!line.IsLastStaff())
      bottom = staff->GetLowerBoundary();
    else if (orchestral)
      canvas.DrawBracketHook(x, -1);
  } else {
    // In a grand staff the upper half reaches down and the lower half reaches up, which closes the
    // gap between them.
    if (style == TStaffStyle::UpperGrandStaff || (orchestral && line.IsNeighbourOrchestral(-1)))
      bottom = staff->GetLowerBoundary();
    if (style == TStaffStyle::LowerGrandStaff || (orchestral && line.IsNeighbourOrchestral(+1)))
      top = staff->GetUpperBoundary();
  }
  bool text = false;
  // The number appears on the first staff only, although Measure makes room for it without asking
  // which staff this is.
  if (line.IsFirstStaff() && ShowsBarNumber(place, line.GetBarNumberStyle() != 0)) {
    const int number = placement.GetBarNumber() + line.GetBarNumberStart();
    canvas.DrawNumber(place.index == 0 ? x + width : x + width / 2, numberPosition, line.GetBarNumberStyle(), number);
    text = true;
  }
  if (m_style == BarLocalRepeatClose && (line.IsEditView() || line.IsFirstStaff())) {
    char repeat[16];
    std::snprintf(repeat, sizeof repeat, "(%u)", unsigned(m_repeatCount));
    const int textWidth = canvas.BoldTextWidth(repeat);
    // Here the text ends at the line's middle instead of being centred on it. With a room of 20
    // and text 40 wide it starts at x - 30, not x - 10.
    const bool endAtMiddle =
        !line.IsFirstStaff() && (style == TStaffStyle::LowerGrandStaff || style == TStaffStyle::Orchestral);
    canvas.DrawBoldText(x + width / 2 - (endAtMiddle ? textWidth : textWidth / 2), -8, repeat);
    text = true;
  }
  if (text)
    x += (width - canvas.BarLineWidth(kind)) / 2;
  canvas.DrawBarLine(x, kind, top, bottom);
}

void TSpecialEnding::Draw(TItemLine& line, const TItemPlacement& placement, int x) {
  if (!line.IsEditView() && !line.IsFirstStaff())
    return;
  TItemCanvas& canvas = line.GetCanvas();
  const TMusicStaff* staff = line.GetStaff();
  // One position below the upper boundary: a boundary of -10 gives -9, and no staff gives -11.
  const int u = (staff ? staff->GetUpperBoundary() : -12) + 1;
  const std::string text = SpecialEndingText(m_endings);
  int end = x + canvas.BoldTextWidth(text);
  if (!line.IsEditView()) {
    const int space = canvas.GetStaffSpace();
    // The end must be worked out before x moves, because both distances are measured from the
    // item's own place. The bracket stops one staff space short of each bar line.
    end = x + line.DistanceToBar(placement, +1) - space;
    x += line.DistanceToBar(placement, -1) + space;
  }
  canvas.DrawBoldText(x, u + 2, text);
  canvas.DrawVerticalLine(x, canvas.PositionY(-6), canvas.PositionY(u));
  canvas.DrawLine(x, canvas.PositionY(u), end, canvas.PositionY(u));
}

void TFlowDirection::Draw(TItemLine& line, const TItemPlacement&, int x) {
  TItemCanvas& canvas = line.GetCanvas();
  const char* text = FlowDirectionText(m_kind);
  switch (m_kind) {
  case FlowCoda:
    // The sign stands above its text, which keeps the width measured for the text alone sufficient
    // when the sign is no wider.
    canvas.DrawGlyph(GlyphCoda, x, -12);
    canvas.DrawItalicText(x, -7, text);
    break;
  case FlowSegno:
    canvas.DrawGlyph(GlyphSegno, x, -8);
    break;
  case FlowFine:
    // The only direction placed below the staff; the others have negative positions.
    canvas.DrawItalicText(x, 8, text);
    break;
  case FlowDaCapo:
  case FlowDaCapoAlCoda:
  case FlowDaCapoAlFine:
    canvas.DrawItalicText(x, -10, text);
    break;
  case FlowToCoda:
  case FlowDalSegno:
  case FlowDalSegnoAlCoda:
  case FlowDalSegnoAlFine: {
    canvas.DrawItalicText(x, -8, text);
    x += canvas.ItalicTextWidth(text);
    // The sign stands centred in the coda-wide room measured for it, clear of the text on either side.
    const int glyph = FlowDirectionGlyph(m_kind);
    // Taking the larger width keeps the centring offset from going negative. A coda 20 wide and a
    // sign 14 wide shift the sign by 3, and the suffix starts at 20.
    const int room = std::max(canvas.GlyphWidth(GlyphCoda), canvas.GlyphWidth(glyph));
    canvas.DrawGlyph(glyph, x + (room - canvas.GlyphWidth(glyph)) / 2, -8);
    canvas.DrawItalicText(x + room, -8, FlowDirectionSuffix(m_kind));
    break;
  }
  // A kind outside the table draws nothing.
  default:
    break;
  }
}
