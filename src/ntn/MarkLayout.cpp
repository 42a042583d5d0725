// How tempo and dynamic marks, patches, controllers, pedal marks, performance styles and texts measure
// and draw themselves on a staff line.
//
// A mark that does not preserve its width takes no room in print and only the placeholder's in the
// editor; its text is drawn beyond its width. Kinds and levels a score file may hold beyond their name
// lists measure as the nearest entry of the list.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/GenericControl.h"
#include "ntn/ItemCanvas.h"
#include "ntn/ItemLine.h"
#include "ntn/MusicGlyph.h"
#include "ntn/NameLists.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"

namespace {

// Name lists the marks show.
constexpr int kDynamicAbbreviations = 13;
// These numbers select a list in GetListItem and are not entry counts; the clamps below take their
// upper bounds from the last enumerators instead.
constexpr int kDynamicVarianceAbbreviations = 15;
constexpr int kTempoNames = 20;
constexpr int kTempoVarianceAbbreviations = 22;
constexpr int kStyleAbbreviations = 24;

// The texts the marks show, for the kinds and levels of the name lists (the nearest entry beyond them).
const char* DynamicName(int level) { return GetListItem(kDynamicAbbreviations, std::clamp(level, 0, int(DynFFF))); }
// Measure and Draw both fetch the name here, so the width always belongs to the text drawn. A
// stored kind of -1 gives entry 0, and one past VarSforzando gives the VarSforzando entry.
const char* DynamicVarianceName(int kind) {
  return GetListItem(kDynamicVarianceAbbreviations, std::clamp(kind, 0, int(VarSforzando)));
}
const char* StyleName(int style) {
  return GetListItem(kStyleAbbreviations, std::clamp(style, 0, int(TPerformanceStyle::kMaxStyle)));
}
// Null means the word is hidden. Callers test it before using it as text, but pass it on unchanged
// to TempoMarkWidth and DrawTempoMark.
const char* TempoWord(bool shown, int index) { return shown ? GetListItem(kTempoNames, index) : nullptr; }

int PlaceholderWidth(TItemLine& line) { return line.IsEditView() ? line.GetCanvas().GlyphWidth(GlyphPlaceholder) : 0; }

} // namespace

// In print a tempo with both value and word hidden draws nothing, so it claims no space.
bool TTempoData::TakesSpace(TItemLine& line) const { return line.IsEditView() || m_showValue || m_showText; }

int TTempoData::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  TItemCanvas& canvas = line.GetCanvas();
  const char* word = TempoWord(m_showText, m_textIndex);
  // One string stands for both braces that Draw puts around a fully hidden tempo; its trailing
  // blank adds a gap after them.
  const int braces = !m_showValue && !m_showText ? canvas.BoldTextWidth("{} ") : 0;
  // This is the exact opposite of the condition in Draw that selects the full tempo mark. Change
  // both together, or the width will no longer match what is drawn.
  if (!line.IsEditView() && !m_showValue)
    return braces + (word ? canvas.BoldTextWidth(word) : 0);
  return braces + canvas.TempoMarkWidth(word, m_base, GetTempo(m_base));
}

int TTempoVariance::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  TItemCanvas& canvas = line.GetCanvas();
  const int kind = std::clamp(m_kind, 0, int(kMaxKind));
  // The order of the kinds matters: those from VarAccelerando on are shown as words, those below
  // it as a glyph.
  if (kind >= VarAccelerando)
    return canvas.ItalicTextWidth(GetListItem(kTempoVarianceAbbreviations, kind));
  // A printed fermata reserves no width, yet Draw still puts its glyph at x, so it shares that
  // place with whatever follows.
  if (kind == VarFermata && !line.IsEditView())
    return 0;
  int width = canvas.GlyphWidth(kind == VarFermata ? GlyphFermata : GlyphBreathMark);
  if (line.IsEditView() && m_delay != 0) {
    // 16 bytes are enough for any 32-bit delay: a colon, at most 11 characters and the ending zero
    // make 13.
    char text[16];
    std::snprintf(text, sizeof text, ":%d", int(m_delay));
    width += canvas.BoldTextWidth(text);
  }
  return width;
}

// For a mark that preserves its width, the view counts only here: Measure and Draw add the braces
// by the hidden flag alone.
bool TDynamicLevelData::TakesSpace(TItemLine& line) const { return line.IsEditView() || !m_hiddenInPrint; }

int TDynamicLevelData::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  TItemCanvas& canvas = line.GetCanvas();
  int width = canvas.ItalicTextWidth(DynamicName(m_level));
  if (m_hiddenInPrint)
    width += canvas.ItalicTextWidth("{} ");
  return width;
}

int TDynamicVariance::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  return line.GetCanvas().ItalicTextWidth(DynamicVarianceName(m_kind));
}

// False even in the editor, where Measure still reports the width of the label.
bool TPatchData::TakesSpace(TItemLine&) const { return false; }

int TPatchData::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.IsEditView() ? line.GetCanvas().BoldTextWidth("{patch}") : 0;
}

bool TGenericControl::TakesSpace(TItemLine&) const { return false; }

// Unlike a patch, the label has its full width in print as well.
int TGenericControl::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.GetCanvas().BoldTextWidth("{mpc}");
}

int TSustainPedal::Measure(TItemLine& line, const TItemPlacement&) const {
  return line.GetCanvas().GlyphWidth(IsDown() ? GlyphPedalDown : GlyphPedalUp);
}

int TPerformanceStyle::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  return line.GetCanvas().ItalicTextWidth(StyleName(m_style));
}

int TTextExpression::Measure(TItemLine& line, const TItemPlacement&) const {
  if (!m_preserveWidth)
    return PlaceholderWidth(line);
  switch (m_textStyle) {
  case TextItalic:
    return line.GetCanvas().ItalicTextWidth(m_text);
  case TextBold:
    return line.GetCanvas().BoldTextWidth(m_text);
  // Draw writes no text for any other style either, so there is nothing to reserve.
  default:
    return 0;
  }
}

namespace {

// The placeholder of an unpreserved mark in the editor; x moves past it.
void DrawPlaceholder(TItemLine& line, bool preserved, int& x, int position) {
  // x is a reference, advanced by the width DrawGlyph returns, so the caller must do this before
  // drawing its own text. In print, or with the width preserved, x stays as it was.
  if (!preserved && line.IsEditView())
    x += line.GetCanvas().DrawGlyph(GlyphPlaceholder, x, position);
}

} // namespace

void TTempoData::Draw(TItemLine& line, const TItemPlacement&, int x) {
  TItemCanvas& canvas = line.GetCanvas();
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  const char* word = TempoWord(m_showText, m_textIndex);
  const int tempo = GetTempo(m_base);
  if (line.IsEditView() || m_showValue) {
    // Only the editor gets here with both parts hidden, since the outer test then needs
    // IsEditView. The word is null, and the mark is drawn between braces.
    if (!m_showValue && !m_showText) {
      canvas.DrawBoldText(x, p, "{");
      x += canvas.BoldTextWidth("{");
      canvas.DrawTempoMark(word, m_base, tempo, x, p);
      // Measured with the same arguments as the mark just drawn, so the closing brace lands at its
      // end.
      x += canvas.TempoMarkWidth(word, m_base, tempo);
      canvas.DrawBoldText(x, p, "}");
    } else {
      canvas.DrawTempoMark(word, m_base, tempo, x, p);
    }
  } else if (word) {
    canvas.DrawBoldText(x, p, word);
  }
}

void TTempoVariance::Draw(TItemLine& line, const TItemPlacement&, int x) {
  TItemCanvas& canvas = line.GetCanvas();
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  const int kind = std::clamp(m_kind, 0, int(kMaxKind));
  if (kind >= VarAccelerando) {
    canvas.DrawItalicText(x, p, GetListItem(kTempoVarianceAbbreviations, kind));
    return;
  }
  // The returned width moves x, so the delay text starts right after the glyph, as Measure adds
  // the two up.
  x += canvas.DrawGlyph(kind == VarFermata ? GlyphFermata : GlyphBreathMark, x, p);
  if (line.IsEditView() && m_delay != 0) {
    char text[16];
    std::snprintf(text, sizeof text, ":%d", int(m_delay));
    canvas.DrawBoldText(x, p, text);
  }
}

void TDynamicLevelData::Draw(TItemLine& line, const TItemPlacement&, int x) {
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  // A std::string rather than the bare pointer, so that the braces can be joined to it.
  const std::string name = DynamicName(m_level);
  line.GetCanvas().DrawItalicText(x, p, m_hiddenInPrint ? "{" + name + "}" : name);
}

void TDynamicVariance::Draw(TItemLine& line, const TItemPlacement&, int x) {
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  line.GetCanvas().DrawItalicText(x, p, DynamicVarianceName(m_kind));
}

// The label stands at the fixed position -8, not at a position of the item's own.
void TPatchData::Draw(TItemLine& line, const TItemPlacement&, int x) {
  line.GetCanvas().DrawBoldText(x, -8, "{patch}");
}

void TGenericControl::Draw(TItemLine& line, const TItemPlacement&, int x) {
  line.GetCanvas().DrawBoldText(x, -8, "{mpc}");
}

// No placeholder is drawn, because Measure gives the pedal glyph its full width in both views.
void TSustainPedal::Draw(TItemLine& line, const TItemPlacement&, int x) {
  line.GetCanvas().DrawGlyph(IsDown() ? GlyphPedalDown : GlyphPedalUp, x, m_position);
}

void TPerformanceStyle::Draw(TItemLine& line, const TItemPlacement&, int x) {
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  line.GetCanvas().DrawItalicText(x, p, StyleName(m_style));
}

// A style that is neither italic nor bold shows at most the editor's placeholder.
void TTextExpression::Draw(TItemLine& line, const TItemPlacement&, int x) {
  const int p = m_position;
  DrawPlaceholder(line, m_preserveWidth, x, p);
  if (m_textStyle == TextItalic)
    line.GetCanvas().DrawItalicText(x, p, m_text);
  else if (m_textStyle == TextBold)
    line.GetCanvas().DrawBoldText(x, p, m_text);
}
