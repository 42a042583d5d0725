/*
 * Draws and measures music notation on a device context, with all sizes derived from one staff
 * space in pixels. MakeFonts turns that space into four fonts, a line thickness and the glyph
 * widths, which the other methods then read. BeginPaint supplies the context to draw on and
 * EndPaint gives it back as it was; without one, drawing methods put out nothing, though those
 * that report a width still do. Texts are measured on the context of the open scope, or else on a
 * screen context kept for it, and their extents are cached for each font.
 */
#include "drawing/MusicFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/ScoreColors.h"
#include "ntn/CodePage1252.h"

namespace {

constexpr const char* MusicFace = "QVRV13";
constexpr const char* TextFace = "Times New Roman";

// The character of each glyph index in the music font.
constexpr std::array<char16_t, MusicGlyphCount> GlyphChars = {
    0,    u'a', u'b', u'c', u'i', u'j', u'k', u'f', u'd', u'e', u't', u's', u'z', u'l',
    u'm', u'n', u'o', u'p', u'q', u'r', u'H', u'G', u'F', u'J', u'u', u'v', u'x', u'w',
    u'K', u'y', u'I', u'D', u'E', u'g', u'h', u'A', u'B', u'C', u'L', u'M',
};

// The -1 that TempoGlyph gives for an unknown base fails this test, so such a note is neither
// drawn nor given any width.
bool IsGlyphIndex(int index) { return index >= 0 && index < MusicGlyphCount; }

// The tempo-mark note of a tempo base (eighth, dotted eighth, quarter, dotted quarter, half, dotted half);
// -1 for a base outside 0-5, which a file can hold.
int TempoGlyph(int base) { return base >= 0 && base <= 5 ? GlyphTempoEighth + base / 2 : -1; }

// The format must hold exactly one %d. The longest result in use, " -2147483648 ", takes 13
// characters and the closing zero, so 32 are enough.
std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Places are staff positions, where two steps make one staff space and smaller numbers lie higher.
// The octave places belong to the small mark above the clef (negative) or below it (positive).
struct TClefPlace {
  int glyph;
  int position;
  int octaveUp;
  int octaveDown;
};

TClefPlace ClefPlace(TClefKind kind) {
  switch (kind) {
  case ClefTreble:
    return {GlyphTrebleClef, 4, -8, 9};
  case ClefBass:
    return {GlyphBassClef, 4, -6, 4};
  case ClefAlto:
    return {GlyphCClef, 4, -6, 6};
  case ClefTenor:
    return {GlyphCClef, 2, -8, 4};
  // An unknown clef kind is drawn as a treble clef, with its octave mark on the middle of the
  // staff.
  default:
    return {GlyphTrebleClef, 4, 0, 0};
  }
}

} // namespace

char16_t MusicGlyphChar(int index) { return IsGlyphIndex(index) ? GlyphChars[index] : 0; }

// Tests the face by using it: a screen context selects it and is asked which face it now has. A
// substitute answers with another name.
bool IsFontFaceInstalled(std::string_view face) {
  TFontDesc desc;
  desc.face = std::string(face);
  desc.height = -10;
  desc.outPrecision = TOutPrecision::TrueType;
  const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
  const TFontSelection selection(*screen, desc);
  const std::string actual = screen->GetTextFace();
  // Compared with regard to case: the system matches faces without it and would hand back another font.
  return !actual.empty() && actual == face;
}

bool IsMusicFontInstalled() { return IsFontFaceInstalled(MusicFace); }

// Rounds down to an even number, so that half a staff space is a whole number of pixels, and never
// goes below 4: 13 gives 12, and 3 gives 4.
int TMusicFonts::ScreenStaffSpace(int size) { return std::max(4, (size / 2) * 2); }

int TMusicFonts::DeviceStaffSpace(int pixelsPerInchY, int size) {
  // The divisions cut off at each step, so their order is part of the result. Size 11 at 300
  // pixels per inch: 3300 / 72 = 45, / 2 = 22, * 4 = 88, / 5 = 17, and the next line makes it 16.
  const int space = ((size * pixelsPerInchY) / 72) / 2 * 4 / 5;
  return std::max(4, (space / 2) * 2);
}

TMusicFonts::TMusicFonts(int size) {
  const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
  MakeFonts(ScreenStaffSpace(size), *screen);
}

TMusicFonts::TMusicFonts(TDC& dc, int size) {
  MakeFonts(DeviceStaffSpace(dc.GetDeviceCaps(TDeviceCap::LogPixelsY), size), dc);
}

TMusicFonts::~TMusicFonts() = default;

void TMusicFonts::SetSize(int size) {
  const int space = ScreenStaffSpace(size);
  // Sizes that round to the same space, such as 12 and 13, need no new fonts and keep the cached
  // extents.
  if (space != m_staffSpace) {
    const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
    MakeFonts(space, *screen);
  }
}

void TMusicFonts::SetSize(TDC& dc, int size) {
  const int space = DeviceStaffSpace(dc.GetDeviceCaps(TDeviceCap::LogPixelsY), size);
  if (space != m_staffSpace) {
    MakeFonts(space, dc);
  }
}

void TMusicFonts::MakeFonts(int staffSpace, TDC& measure) {
  // The cache knows a font by its member, not by its height, so extents of the old size would be
  // taken for the new one if they stayed.
  for (auto& cache : m_extentCache)
    cache.clear();
  m_staffSpace = staffSpace;
  m_lineThickness = staffSpace / 12 + 1;

  m_boldFont = TFontDesc{};
  m_boldFont.face = TextFace;
  m_boldFont.weight = 700;
  m_boldFont.outPrecision = TOutPrecision::TrueType;
  m_boldFont.family = TFontFamily::Roman;
  // Negative heights ask for the height of the characters without the internal leading. The italic
  // and regular fonts start as copies of this one, so what they share must be set before. A staff
  // space of 12 gives 24 for bold, 30 for italic, 21 for regular and 60 for music.
  m_boldFont.height = -2 * staffSpace;
  m_italicFont = m_boldFont;
  m_italicFont.italic = true;
  m_italicFont.height = -(10 * staffSpace) / 4;
  m_regularFont = m_boldFont;
  m_regularFont.weight = 400;
  m_regularFont.height = -(9 * staffSpace) / 5;
  m_musicFont = TFontDesc{};
  m_musicFont.face = MusicFace;
  m_musicFont.outPrecision = TOutPrecision::TrueType;
  m_musicFont.height = -5 * staffSpace;

  const TFontSelection selection(measure, m_musicFont);
  for (int i = 0; i < MusicGlyphCount; ++i) {
    TABCWidth width;
    measure.GetCharABCWidths(GlyphChars[i], GlyphChars[i], &width);
    // Only the inked part of the character is kept, without the bearings on either side, so widths
    // add up to what is really drawn.
    m_glyphWidths[i] = width.b;
  }
  // Comes after the loop because it uses a width measured there.
  m_accidentalWidth = m_glyphWidths[GlyphDoubleSharp] * 5 / 4;
}

int TMusicFonts::GlyphWidth(int index) const { return IsGlyphIndex(index) ? m_glyphWidths[index] : 0; }

// Scopes.

void TMusicFonts::BeginMeasure() {
  // Only the outermost scope opens a context. Within a painting scope the count is already above
  // 0, so measuring stays on the context that painting was given.
  if (m_measureRefs == 0) {
    m_ownedMeasureDC = TDC::CreateScreenDC();
    m_measureDC = m_ownedMeasureDC.get();
  }
  ++m_measureRefs;
}

void TMusicFonts::EndMeasure() {
  // Inside a painting scope the references that painting added stay until it ends.
  const int floor = m_painting ? m_refsBeforePaint + 1 : 0;
  // Surplus calls are ignored. With one measuring scope open, painting raises the count from 1 to
  // 2 and the floor is 2: a scope opened while painting goes to 3 and back to 2, and a further
  // EndMeasure does nothing.
  if (m_measureRefs <= floor) {
    return;
  }
  if (--m_measureRefs == 0) {
    m_measureDC = nullptr;
    m_ownedMeasureDC.reset();
  }
}

void TMusicFonts::BeginPaint(TDC& output, TDC& measure) {
  // Painting scopes do not nest: the earlier one is closed first, so that its context gets its own
  // tools back before those of the new one are saved. Both contexts are kept by address and must
  // live until EndPaint.
  if (m_painting) {
    EndPaint();
  }
  m_painting = 1;
  m_refsBeforePaint = m_measureRefs;
  ++m_measureRefs;
  m_outputDC = &output;
  m_measureDC = &measure;
  m_savedPen = output.GetPen();
  m_savedBrush = output.GetBrush();
  m_savedFont = output.GetFont();
  m_savedMeasureFont = measure.GetFont();
  m_originY = 0;
  output.SetBkMode(TBkMode::Transparent);
  // Comes after the caller's pen and brush were saved and the output was set, since it selects
  // tools of its own on that output.
  SetColor(0);
}

void TMusicFonts::EndPaint() {
  if (!m_painting) {
    return;
  }
  m_outputDC->Select(m_savedPen);
  m_outputDC->Select(m_savedBrush);
  m_outputDC->Select(m_savedFont);
  // When one context serves both purposes, its font was already put back above.
  if (m_measureDC != m_outputDC) {
    m_measureDC->Select(m_savedMeasureFont);
  }
  m_painting = 0;
  m_outputDC = nullptr;
  // Measuring scopes opened before painting began stay open on their own context.
  m_measureRefs = m_refsBeforePaint;
  // Scopes opened while painting are dropped with it. If one was open before, the count is 1 again
  // and its own context takes over; otherwise nothing is left to measure on until the next
  // request.
  m_measureDC = m_measureRefs > 0 ? m_ownedMeasureDC.get() : nullptr;
}

void TMusicFonts::SetColor(int index) {
  // An index outside the colour table falls back to colour 0. A colour chosen before painting does
  // not last, because BeginPaint starts with 0.
  m_colorIndex = index >= 0 && index < ScoreColorCount ? index : 0;
  if (m_outputDC != nullptr) {
    SelectColor(m_colorIndex);
  }
}

TRect TMusicFonts::InkOf(const std::function<void()>& draw) {
  if (m_outputDC == nullptr)
    return {};
  if (!m_inkDC)
    m_inkDC = std::make_unique<TInkBoundsDC>(m_outputDC->GetDeviceCaps(TDeviceCap::LogPixelsY));
  m_inkDC->ResetBounds();
  // The drawing runs unchanged against a context that only records bounds, and the real output is
  // put back afterwards. Nothing reaches the page meanwhile, and texts are still measured on the
  // usual measuring context. Outside a painting scope the result is an empty rectangle.
  TDC* const output = m_outputDC;
  m_outputDC = m_inkDC.get();
  draw();
  m_outputDC = output;
  return m_inkDC->Bounds();
}

void TMusicFonts::SelectColor(int index) {
  m_outputDC->SetTextColor(GetScoreColor(index));
  m_outputDC->Select(GetScoreColorBrush(index));
  m_outputDC->Select(GetScoreColorPen(index));
}

TDC* TMusicFonts::MeasuringDC() {
  if (m_measureDC != nullptr) {
    return m_measureDC;
  }
  // Measuring outside any scope: a screen context of our own, kept for the next time.
  if (!m_ownedMeasureDC) {
    m_ownedMeasureDC = TDC::CreateScreenDC();
  }
  return m_ownedMeasureDC.get();
}

TSize TMusicFonts::MeasureText(const TFontDesc& font, std::u16string_view text) {
  TDC& dc = *MeasuringDC();
  const TFontDesc* const fonts[] = {&m_boldFont, &m_italicFont, &m_regularFont, &m_musicFont};
  const auto slot = static_cast<size_t>(std::find(std::begin(fonts), std::end(fonts), &font) - std::begin(fonts));
  // The font is recognised by its address, so only the four member fonts have a cache. A
  // description from elsewhere, even one with equal values, is measured anew each time.
  if (slot == std::size(fonts)) {
    const TFontSelection selection(dc, font);
    return dc.GetTextExtent(text);
  }
  const int resolution = dc.GetDeviceCaps(TDeviceCap::LogPixelsY);
  // The resolution is compared as well as the address, because a new context can lie where an old
  // one was freed.
  if (&dc != m_extentCacheDC || resolution != m_extentCacheResolution) {
    for (auto& cache : m_extentCache)
      cache.clear();
    m_extentCacheDC = &dc;
    m_extentCacheResolution = resolution;
  }
  auto& cache = m_extentCache[slot];
  const std::u16string key(text);
  if (const auto found = cache.find(key); found != cache.end())
    return found->second;
  const TFontSelection selection(dc, font);
  const TSize extent = dc.GetTextExtent(text);
  // A full cache is emptied as a whole, which bounds its size without any record of what was used
  // last.
  if (cache.size() >= kMaxCachedExtents)
    cache.clear();
  cache.emplace(key, extent);
  return extent;
}

// Glyphs.

int TMusicFonts::DrawGlyph(int index, int x, int position) {
  if (!IsGlyphIndex(index)) {
    return 0;
  }
  // Without an output the width still comes back, so a caller can advance by it just as when
  // drawing.
  if (m_outputDC == nullptr) {
    return m_glyphWidths[index];
  }
  int y = PositionY(position);
  // These glyphs do not sit with their baseline on the given position and are moved. With a staff
  // space of 12 and a line thickness of 2, the up flag goes 24 pixels down, the dot 3 up, the
  // whole rest 1 down, the tempo notes 8 down and the segno 12 down.
  switch (index) {
  case GlyphFlagUp:
    y += 2 * m_staffSpace;
    break;
  case GlyphDot:
    y -= m_staffSpace / 4;
    break;
  case GlyphWholeRest:
    y += m_lineThickness / 3 + 1;
    break;
  case GlyphTempoEighth:
  case GlyphTempoQuarter:
  case GlyphTempoHalf:
    y += (2 * m_staffSpace) / 3;
    break;
  case GlyphSegno:
    y += m_staffSpace;
    break;
  default:
    break;
  }
  // The font stays selected after the call, so each method that puts out text selects its own
  // first.
  m_outputDC->Select(m_musicFont);
  m_outputDC->SetTextAlign(TA_BASELINE | TA_LEFT);
  const char16_t character = GlyphChars[index];
  m_outputDC->TextOut(x, y, std::u16string_view(&character, 1));
  return m_glyphWidths[index];
}

int TMusicFonts::DrawClef(int x, TClefKind kind, TOctaveShift octaveMark) {
  const TClefPlace place = ClefPlace(kind);
  const int width = DrawGlyph(place.glyph, x, place.position);
  // The octave mark is centred on the clef's axis.
  const int markX = x + (width - m_glyphWidths[GlyphOctaveMark]) / 2;
  if (octaveMark == OctaveUp) {
    DrawGlyph(GlyphOctaveMark, markX, place.octaveUp);
  } else if (octaveMark == OctaveDown) {
    DrawGlyph(GlyphOctaveMark, markX, place.octaveDown);
  }
  // The mark is left out of the width: it stands above or below the clef and takes no room of its
  // own.
  return width;
}

int TMusicFonts::TimeSigWidth(int style, int beats, int beatValue) {
  if (style == 1 || style == 2) {
    // Both symbol styles, 1 and 2, are given the width of the common time sign.
    return m_glyphWidths[GlyphCommonTime];
  }
  const int top = MeasureText(m_musicFont, Cp1252ToUtf16(Format("%d", beats))).cx;
  const int bottom = MeasureText(m_musicFont, Cp1252ToUtf16(Format("%d", beatValue))).cx;
  return std::max(top, bottom);
}

void TMusicFonts::DrawTimeSig(int style, int beats, int beatValue, int x) {
  if (style == 1 || style == 2) {
    DrawGlyph(style == 1 ? GlyphCommonTime : GlyphAllaBreve, x, 2);
    return;
  }
  if (m_outputDC == nullptr) {
    return;
  }
  const std::u16string top = Cp1252ToUtf16(Format("%d", beats));
  const std::u16string bottom = Cp1252ToUtf16(Format("%d", beatValue));
  const int topWidth = MeasureText(m_musicFont, top).cx;
  const int bottomWidth = MeasureText(m_musicFont, bottom).cx;
  const int width = std::max(topWidth, bottomWidth);
  m_outputDC->Select(m_musicFont);
  m_outputDC->SetTextAlign(TA_BASELINE | TA_LEFT);
  // The narrower number is centred over or under the wider one, as in 4 over 16. The upper
  // baseline is the middle staff line and the lower one the bottom line, two spaces further down.
  m_outputDC->TextOut(x + (width - topWidth) / 2, m_originY, top);
  m_outputDC->TextOut(x + (width - bottomWidth) / 2, m_originY + 2 * m_staffSpace, bottom);
}

void TMusicFonts::DrawLedgerLines(int x, int position, int length) {
  const int distance = std::abs(position);
  if (distance < 6) {
    return;
  }
  const int sign = position < 0 ? -1 : 1;
  // The staff ends at position 4 on either side, so the first ledger line lies at 6 and the others
  // follow in steps of 2. Position 9 gives (9 - 6) / 2 + 1 = 2 lines, at 6 and 8; position -6
  // gives one, at -6.
  const int count = (distance - 6) / 2 + 1;
  for (int i = 0; i < count; ++i) {
    const int y = PositionY(sign * (6 + 2 * i));
    DrawLine(x, y, x + length, y);
  }
}

int TMusicFonts::DrawStemUp(int x, int position, int flags, int* end) {
  flags = std::max(flags, 0);
  const int headWidth = m_glyphWidths[GlyphFilledHead];
  int stemEnd = position - 6;
  // The caller's stem end is a wish, and an end equal to the note's position means that there is
  // none. The end really used is written back for the caller.
  if (end != nullptr && *end != position) {
    stemEnd = *end;
  }
  // Flags need room: the first takes 7 positions and each further one 2. A note at 2 with three
  // flags needs 11, so its default end of -4 moves to -9, and the flags are drawn at -5, -7 and
  // -9.
  if (flags > 0 && position - stemEnd < 2 * (flags - 1) + 7) {
    stemEnd = position - 2 * (flags - 1) - 7;
  }
  // One pixel back, so that the stem runs over the right edge of the head instead of beside it;
  // the returned width takes off the same pixel.
  const int stemX = x + headWidth - 1;
  DrawVerticalLine(stemX, PositionY(position), PositionY(stemEnd));
  for (int i = flags - 1; i >= 0; --i) {
    DrawGlyph(GlyphFlagUp, stemX, stemEnd + 2 * i);
  }
  if (end != nullptr) {
    *end = stemEnd;
  }
  return flags > 0 ? headWidth + m_glyphWidths[GlyphFlagUp] - 1 : headWidth;
}

int TMusicFonts::DrawStemDown(int x, int position, int flags, int* end) {
  flags = std::max(flags, 0);
  const int headWidth = m_glyphWidths[GlyphFilledHead];
  int stemEnd = position + 7;
  if (end != nullptr && *end != position) {
    stemEnd = *end;
  }
  if (flags > 0 && stemEnd - position < 2 * (flags - 1) + 7) {
    stemEnd = position + 2 * (flags - 1) + 7;
  }
  DrawVerticalLine(x, PositionY(position), PositionY(stemEnd));
  for (int i = flags - 1; i >= 0; --i) {
    DrawGlyph(GlyphFlagDown, x, stemEnd - 2 * i);
  }
  if (end != nullptr) {
    *end = stemEnd;
  }
  // A down stem stands at the left edge of the head, so its flags share the head's room and the
  // wider of the two counts. With an up stem they stand to the right and their width is added.
  return flags > 0 ? std::max(headWidth, m_glyphWidths[GlyphFlagDown]) : headWidth;
}

// Lines.

void TMusicFonts::PixelLine(int x1, int y1, int x2, int y2) {
  // Has no test for a missing output, so its callers make that test first.
  m_outputDC->MoveTo(x1, y1);
  m_outputDC->LineTo(x2, y2);
}

void TMusicFonts::ThickLine(int x1, int y1, int x2, int y2) {
  if (m_outputDC == nullptr) {
    return;
  }
  // The line is built from t thin ones placed around the given coordinate, side by side when
  // vertical and one below the other otherwise. For x = 10, a thickness of 3 covers 9 to 11 and
  // one of 2 covers 9 and 10.
  const int t = m_lineThickness;
  if (x1 == x2) {
    x1 -= t / 2;
    x2 -= t / 2;
    for (int i = 0; i < t; ++i) {
      PixelLine(x1 + i, y1, x2 + i, y2);
    }
  } else {
    y1 -= t / 2;
    y2 -= t / 2;
    for (int i = 0; i < t; ++i) {
      PixelLine(x1, y1 + i, x2, y2 + i);
    }
  }
}

void TMusicFonts::FilledBar(int x, int width, int y1, int y2) {
  if (m_outputDC == nullptr) {
    return;
  }
  // Grows to the right from x and is not centred as ThickLine is; the sums in DrawBarLine and
  // BarLineWidth count on that.
  for (int i = 0; i < width; ++i) {
    PixelLine(x + i, y1, x + i, y2);
  }
}

void TMusicFonts::DrawVerticalLine(int x, int y1, int y2) { ThickLine(x, y1, x, y2); }

void TMusicFonts::DrawLine(int x1, int y1, int x2, int y2) { ThickLine(x1, y1, x2, y2); }

void TMusicFonts::DrawBeams(int x1, int y1, int x2, int y2, int direction, int count) {
  if (m_outputDC == nullptr) {
    return;
  }
  const int side = direction < 0 ? -1 : 1;
  const int half = m_staffSpace / 2;
  for (int i = 0; i < count; ++i) {
    for (int k = half; k >= 1; --k) {
      // A beam is half a staff space thick and the next one starts a full space further on. With a
      // space of 12 and direction 1, the first covers offsets 1 to 6 and the second 13 to 18; a
      // negative direction turns them upward.
      const int offset = side * (i * m_staffSpace + k);
      PixelLine(x1, y1 + offset, x2, y2 + offset);
    }
  }
}

int TMusicFonts::DrawTie(int position, int below, int x1, int x2, int flatter) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int side = below == 0 ? 1 : -1;
  const int y0 = PositionY(position) - side * m_staffSpace / 4;
  const int headWidth = m_glyphWidths[GlyphFilledHead];
  // A font without the head glyph measures it 0; such a tie counts as a short one.
  const int span = headWidth > 0 ? (right - left) / headWidth : 0;
  // The length is counted in note heads: from 5 heads on, the curve rises by four thirds of a
  // staff space instead of one.
  int height = span >= 5 ? 4 * m_staffSpace / 3 : m_staffSpace;
  if (flatter) {
    --height;
  }
  if (m_outputDC != nullptr) {
    // Each pass makes the ellipse one pixel taller while its ends stay put, so the curve is
    // thickest in the middle and thin at both ends. Swapping the end points picks the lower half
    // instead of the upper, as an arc runs counter-clockwise from its first point.
    for (int i = 0; i < 2 * m_lineThickness; ++i) {
      if (below == 0) {
        m_outputDC->Arc(left, y0 - height - i, right, y0 + height + i, right, y0, left, y0);
      } else {
        m_outputDC->Arc(left, y0 - height - i, right, y0 + height + i, left, y0, right, y0);
      }
    }
  }
  return 2 * m_lineThickness;
}

int TMusicFonts::DrawSlur(int direction, int x1, int y1, int x2, int y2) {
  const int headWidth = m_glyphWidths[GlyphFilledHead];
  const int span = headWidth > 0 ? (x2 - x1) / headWidth : 0;
  // Both ends are drawn on one level, the higher of the two for a slur above and the lower for one
  // below.
  const int y0 = direction > 0 ? std::min(y1, y2) : std::max(y1, y2);
  int height = m_staffSpace;
  // The rise grows in steps with the length in note heads: for a staff space of 12 it is 12, then
  // 16 from 5 heads, 18 from 10 and 22 from 15.
  if (span >= 15) {
    height = 11 * m_staffSpace / 6;
  } else if (span >= 10) {
    height = 3 * m_staffSpace / 2;
  } else if (span >= 5) {
    height = 4 * m_staffSpace / 3;
  }
  if (m_outputDC != nullptr) {
    for (int i = 0; i < 2 * m_lineThickness; ++i) {
      if (direction > 0) {
        m_outputDC->Arc(x1, y0 - height - i, x2, y0 + height + i, x2, y0, x1, y0);
      } else {
        m_outputDC->Arc(x1, y0 - height - i, x2, y0 + height + i, x1, y0, x2, y0);
      }
    }
  }
  return 2 * m_lineThickness;
}

void TMusicFonts::DrawTripletBracket(int hook, int x1, int y1, int x2, int y2, int bracket) {
  if (m_outputDC == nullptr) {
    return;
  }
  const std::u16string three = u"3";
  const TSize extent = MeasureText(m_italicFont, three);
  const int xm = x1 + (x2 - x1) / 2;
  const int ym = y1 + (y2 - y1) / 2;
  const int textLeft = xm - extent.cx / 2;
  m_outputDC->Select(m_italicFont);
  m_outputDC->SetTextAlign(TA_TOP | TA_LEFT);
  m_outputDC->TextOut(textLeft, ym - extent.cy / 2, three);
  if (!bracket) {
    return;
  }
  // A bracket over a single x has no slope; it is drawn level rather than divided by zero.
  const double slope = x2 != x1 ? static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1) : 0.0;
  // The bracket leaves half a staff space free on each side of the number. From (0, 0) to (100,
  // 20) with a number 10 wide and a staff space of 12, the number starts at 45, the left piece
  // ends at (39, 7) and the right one starts at (61, 12), both on the slope.
  const int gapLeft = textLeft - m_staffSpace / 2;
  const int gapRight = textLeft + extent.cx + m_staffSpace / 2;
  ThickLine(x1, y1, gapLeft, y1 + static_cast<int>(std::trunc((gapLeft - x1) * slope)));
  ThickLine(gapRight, y1 + static_cast<int>(std::trunc((gapRight - x1) * slope)), x2, y2);
  // The sign of hook turns the end strokes down (positive) or up, and its size counts half staff
  // spaces.
  ThickLine(x1, y1, x1, y1 + (hook * m_staffSpace) / 2);
  ThickLine(x2, y2, x2, y2 + (hook * m_staffSpace) / 2);
}

// Texts.

void TMusicFonts::DrawText(const TFontDesc& font, int x, int position, std::string_view text) {
  if (m_outputDC == nullptr) {
    return;
  }
  const std::u16string unicode = Cp1252ToUtf16(text);
  const int height = MeasureText(font, unicode).cy;
  m_outputDC->Select(font);
  m_outputDC->SetTextAlign(TA_TOP | TA_LEFT);
  // The text is aligned by its top, so half its height is taken off to centre it on the position.
  m_outputDC->TextOut(x, PositionY(position) - height / 2, unicode);
}

void TMusicFonts::DrawBoldText(int x, int position, std::string_view text) { DrawText(m_boldFont, x, position, text); }
void TMusicFonts::DrawItalicText(int x, int position, std::string_view text) {
  DrawText(m_italicFont, x, position, text);
}
void TMusicFonts::DrawPlainText(int x, int position, std::string_view text) {
  DrawText(m_regularFont, x, position, text);
}

int TMusicFonts::BoldTextWidth(std::string_view text) { return MeasureText(m_boldFont, Cp1252ToUtf16(text)).cx; }
int TMusicFonts::ItalicTextWidth(std::string_view text) { return MeasureText(m_italicFont, Cp1252ToUtf16(text)).cx; }
int TMusicFonts::PlainTextWidth(std::string_view text) { return MeasureText(m_regularFont, Cp1252ToUtf16(text)).cx; }

void TMusicFonts::DrawStaffLines(int x1, int x2, int closed) {
  for (int i = -2; i <= 2; ++i) {
    const int y = m_originY + i * m_staffSpace;
    ThickLine(x1, y, x2, y);
  }
  if (closed) {
    ThickLine(x1, m_originY - 2 * m_staffSpace, x1, m_originY + 2 * m_staffSpace);
    ThickLine(x2, m_originY - 2 * m_staffSpace, x2, m_originY + 2 * m_staffSpace);
  }
}

// Tempo marks: "Allegro (" + note + ".=120)".

namespace {
std::string TempoName(const char* name) { return std::string(name) + " ("; }

std::string TempoRest(const char* name, int base, int beatsPerMinute) {
  // Odd bases are the dotted forms of the base before them and share its glyph, so the dot is
  // written as text: base 3 at 120 gives ".=120)", and base 2 without a name gives " =120".
  const bool dotted = base == 1 || base == 3 || base == 5;
  return std::string(dotted ? "." : " ") + "=" + std::to_string(beatsPerMinute) + (name != nullptr ? ")" : "");
}
} // namespace

int TMusicFonts::TempoMarkWidth(const char* name, int base, int beatsPerMinute) {
  int width = 0;
  if (name != nullptr) {
    // The closing parenthesis is counted here and again in the second text, as the layout has always
    // reserved it.
    width = BoldTextWidth(TempoName(name)) + BoldTextWidth(")");
  }
  return width + TempoNoteGap(name, base) + GlyphWidth(TempoGlyph(base)) +
         BoldTextWidth(TempoRest(name, base, beatsPerMinute));
}

// The room before a tempo mark's note, so that it stays clear of the parenthesis (after it comes the dot of
// a dotted base, which belongs to the note).
int TMusicFonts::TempoNoteGap(const char* name, int base) const {
  return name != nullptr && IsGlyphIndex(TempoGlyph(base)) ? std::max(1, m_staffSpace / 6) : 0;
}

void TMusicFonts::DrawTempoMark(const char* name, int base, int beatsPerMinute, int x, int position) {
  if (name != nullptr) {
    const std::string opening = TempoName(name);
    DrawBoldText(x, position, opening);
    x += BoldTextWidth(opening);
  }
  // Goes through the same pieces as TempoMarkWidth: opening text, gap, note, rest. A change to one
  // of them belongs in both.
  const int glyph = TempoGlyph(base);
  x += TempoNoteGap(name, base);
  DrawGlyph(glyph, x, position);
  DrawBoldText(x + GlyphWidth(glyph), position, TempoRest(name, base, beatsPerMinute));
}

// Bar numbers.

int TMusicFonts::NumberWidth(int style, int number) {
  // Every style but 1 puts a space on each side, which leaves room inside a frame. DrawNumber must
  // use the same formats for the width to fit.
  return MeasureText(m_boldFont, Cp1252ToUtf16(Format(style == 1 ? "%d" : " %d ", number))).cx;
}

void TMusicFonts::DrawNumber(int x, int position, int style, int number) {
  if (m_outputDC == nullptr) {
    return;
  }
  const std::u16string text = Cp1252ToUtf16(Format(style == 1 ? "%d" : " %d ", number));
  const TSize extent = MeasureText(m_boldFont, text);
  const int w = extent.cx;
  const int h = extent.cy;
  const int y = PositionY(position);
  m_outputDC->Select(m_boldFont);
  m_outputDC->SetTextAlign(TA_TOP | TA_LEFT);
  m_outputDC->TextOut(x - w / 2, y - h / 2, text);
  if (style != 2 && style != 3) {
    return;
  }
  m_outputDC->Select(TPen{TPenStyle::Solid, m_lineThickness, GetScoreColor(m_colorIndex)});
  m_outputDC->Select(TBrush::NullBrush());
  if (style == 3) {
    // The box reaches a third of a staff space beyond the text at top and bottom; the circle below
    // uses the text's width in both directions to stay round.
    const int u = m_staffSpace / 3 + h / 2;
    m_outputDC->Rectangle(x - w / 2, y - u, x + w / 2, y + u);
  } else {
    m_outputDC->Ellipse(x - w / 2, y - w / 2, x + w / 2, y + w / 2);
  }
  // The frame's pen and empty brush would otherwise be used by whatever is drawn next.
  SelectColor(m_colorIndex);
}

// Bar lines.

int TMusicFonts::BarLineWidth(TBarLineStyle kind) const {
  // Each width is the sum of what DrawBarLine puts down, with gaps of 2t: a section bar is thick +
  // 2t + t, which for a staff space of 12 and t = 2 is 8 + 6 = 14. A changed gap there changes the
  // factors here.
  const int t = m_lineThickness;
  const int thick = (2 * m_staffSpace) / 3;
  const int dots = m_glyphWidths[GlyphRepeatDots];
  switch (kind) {
  case BarSingle:
    return t;
  case BarDouble:
    return 4 * t;
  case BarSectionOpen:
  case BarSectionClose:
    return thick + 3 * t;
  case BarLocalRepeatOpen:
  case BarLocalRepeatClose:
    // Two thin bars, two gaps and the dots: all of what is drawn, so the dots keep clear of the next item.
    return dots + 6 * t;
  case BarMasterRepeatOpen:
  case BarMasterRepeatClose:
    return dots + thick + 5 * t;
  case BarSlashMark:
    return 2 * m_staffSpace;
  default:
    return t;
  }
}

void TMusicFonts::DrawBarLine(int x, TBarLineStyle kind, int top, int bottom) {
  if (m_outputDC == nullptr) {
    return;
  }
  const int t = m_lineThickness;
  const int gap = 2 * t;
  const int thick = (2 * m_staffSpace) / 3;
  const int dots = m_glyphWidths[GlyphRepeatDots];
  const int y1 = PositionY(top);
  const int y2 = PositionY(bottom);
  switch (kind) {
  case BarSingle:
    FilledBar(x, t, y1, y2);
    break;
  case BarDouble:
    FilledBar(x, t, y1, y2);
    FilledBar(x + t + gap, t, y1, y2);
    break;
  case BarSectionOpen:
    FilledBar(x, thick, y1, y2);
    FilledBar(x + thick + gap, t, y1, y2);
    break;
  case BarSectionClose:
    FilledBar(x, t, y1, y2);
    FilledBar(x + t + gap, thick, y1, y2);
    break;
  case BarLocalRepeatOpen:
    FilledBar(x, t, y1, y2);
    FilledBar(x + t + gap, t, y1, y2);
    // Two thin bars with a gap after each come first, 6t in all; the closing form is the mirror
    // image with the dots in front.
    DrawGlyph(GlyphRepeatDots, x + 2 * (t + gap), 0);
    break;
  case BarLocalRepeatClose:
    DrawGlyph(GlyphRepeatDots, x, 0);
    FilledBar(x + dots + gap, t, y1, y2);
    FilledBar(x + dots + gap + t + gap, t, y1, y2);
    break;
  case BarMasterRepeatOpen:
    FilledBar(x, thick, y1, y2);
    FilledBar(x + thick + gap, t, y1, y2);
    DrawGlyph(GlyphRepeatDots, x + thick + gap + t + gap, 0);
    break;
  case BarMasterRepeatClose:
    DrawGlyph(GlyphRepeatDots, x, 0);
    FilledBar(x + dots + gap, t, y1, y2);
    FilledBar(x + dots + gap + t + gap, thick, y1, y2);
    break;
  case BarSlashMark:
    // The two slashes keep to the staff's middle whatever top and bottom are; only the upright
    // bar, halfway along their width, follows them.
    ThickLine(x, m_originY + m_staffSpace / 2, x + 2 * m_staffSpace, m_originY - m_staffSpace);
    ThickLine(x, m_originY + m_staffSpace, x + 2 * m_staffSpace, m_originY - m_staffSpace / 2);
    FilledBar(x + m_staffSpace, t, y1, y2);
    break;
  default:
    break;
  }
}

// Braces and bracket hooks, built from stacked one-pixel arcs.

void TMusicFonts::DrawBrace(int x, int y1, int y2) {
  if (m_outputDC == nullptr) {
    return;
  }
  const int s = m_staffSpace;
  const int left = x - 2 * s;
  const int e = 5 * s / 4;
  const int q = 2 * s;
  const int m = y1 + (y2 - y1) / 2;
  TDC& dc = *m_outputDC;
  // Each pass moves the outline one pixel inward to give the brace its body, 5 passes for a staff
  // space of 12. A pass joins four quarter arcs, two at the middle tip and two at the ends, by two
  // nearly upright lines. Each arc is q = 2s high, so the brace should be at least 8 staff spaces
  // tall; at that height the lines shrink to almost nothing.
  for (int i = 0; i <= (2 * s) / 5; ++i) {
    dc.Arc(left - e + i, m, left + e - i, m + 2 * q, left + e - i, m + q, left, m);
    dc.Arc(left - e + i, m - 2 * q, left + e - i, m, left, m, left + e - i, m - q);
    dc.Arc(left + i, y1, left + 2 * e - 2 * i, y1 + 2 * q, left + e, y1, left + i, y1 + q);
    dc.Arc(left + i, y2 - 2 * q, left + 2 * e - 2 * i, y2, left + i, y2 - q, left + e, y2);
    PixelLine(left + i, y1 + q, left + e - (2 * s) / 5 + i, m - q + 1);
    PixelLine(left + i, y2 - q, left + e - (2 * s) / 5 + i, m + q);
  }
}

void TMusicFonts::DrawBracketHook(int x, int direction) {
  if (m_outputDC == nullptr) {
    return;
  }
  const int s = m_staffSpace;
  const int r = 4 * s / 3;
  // A hook with a positive direction starts at the top staff line and curls up to the right;
  // otherwise it starts at the bottom line and curls down.
  const int line = direction > 0 ? m_originY - 2 * s : m_originY + 2 * s;
  // The passes lie one pixel apart where the hook leaves the bracket and meet at the same x at its
  // tip, so it tapers.
  for (int i = 0; i <= (2 * s) / 5; ++i) {
    const int m = 4 * s - 2 * i;
    if (direction > 0) {
      m_outputDC->Arc(x - r, line - m, x + r, line - i, x, line - i, x + r, line - 2 * s);
    } else {
      m_outputDC->Arc(x - r, line + i, x + r, line + m, x + r, line + 2 * s, x - 1, line + i);
    }
  }
}
