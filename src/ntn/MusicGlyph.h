// Indexes into the music font's glyph table. The model names them when an item chooses what it draws
// (a note its accidental, a flow direction its sign); the drawing code maps them to characters.
#pragma once

enum TMusicGlyph : int {
  GlyphNone = -1, // no glyph: draws nothing and measures 0
  GlyphBlank = 0, // table entry 0: measured, never drawn
  GlyphTrebleClef = 1,
  GlyphBassClef = 2,
  GlyphCClef = 3,
  GlyphWholeHead = 4,
  GlyphHalfHead = 5,
  GlyphFilledHead = 6,
  GlyphFlat = 7,
  GlyphSharp = 8,
  GlyphNatural = 9,
  GlyphFlagDown = 10,
  GlyphFlagUp = 11,
  GlyphDot = 12,
  GlyphWholeRest = 13, // + duration code 0-6 for the other rests
  GlyphTempoEighth = 20,
  GlyphTempoQuarter = 21,
  GlyphTempoHalf = 22,
  GlyphRepeatDots = 23,
  GlyphPedalDown = 24,
  GlyphPedalUp = 25,
  GlyphSegno = 26,
  GlyphCoda = 27,
  GlyphFermata = 29,
  GlyphBreathMark = 30,
  GlyphCommonTime = 31,
  GlyphAllaBreve = 32,
  GlyphDoubleSharp = 33,
  GlyphDoubleFlat = 34,
  GlyphPlaceholder = 38,
  GlyphOctaveMark = 39,
};
constexpr int MusicGlyphCount = 40;
