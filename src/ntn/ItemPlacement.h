// One item's place on a staff line, as the line layout fills it and the items read it back while they
// measure and draw themselves.
//
// A placement is a plain record: what an item reads of its layout (the room left for its accidentals, the
// number of head columns, whether it was carried to the line start, its bar or syllable number) lives here
// and never in the item.
#pragma once

#include <cstdint>

class TItemLine;

// Kinds of entry on a staff line.
enum TPlacementKind : int {
  PlaceNone = 0,      // a reset entry
  PlaceLineStart = 1, // the line-start marker of an editor line: no item; ticks = the start tick
  PlaceOther = 2,     // any item not listed below (endings, flow directions, tempo, dynamics, texts ...)
  PlaceClef = 3,
  PlaceKey = 4,
  PlaceTimeSig = 5,
  PlaceNote = 6,    // note, rest, chord, rest chord: ticks = duration, value = lyric syllable (1-based) or 0
  PlaceBarLine = 7, // value = the bar count at it; ticks = the start tick when carried to a printed line
};

class TItemPlacement {
public:
  // Clears every field.
  void Reset() { *this = TItemPlacement(); }

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  bool IsLineStart() const { return m_kind == PlaceLineStart; }
  bool IsOther() const { return m_kind == PlaceOther; }
  bool IsClef() const { return m_kind == PlaceClef; }
  bool IsKey() const { return m_kind == PlaceKey; }
  bool IsTimeSig() const { return m_kind == PlaceTimeSig; }
  bool IsNote() const { return m_kind == PlaceNote; }
  bool IsBarLine() const { return m_kind == PlaceBarLine; }

  // A carried entry repeats at the line start an item that stands before the line (or is the line-start
  // marker); it counts as no drawn item.
  bool IsCarried() const { return m_carried; }
  void SetCarried(bool carried) { m_carried = carried; }

  int GetItemIndex() const { return m_itemIndex; }
  void SetItemIndex(int index) { m_itemIndex = index; }

  // Pixels from this entry's left edge to the next entry's left edge.
  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }
  void AddWidth(int width) { m_width += width; }

  int GetTicks() const { return m_ticks; }
  void SetTicks(int ticks) { m_ticks = ticks; }

  // Room for accidentals in front of a note-like item, in accidental column widths (0..15).
  int GetAccidentalSpace() const { return m_accidentalColumns; }
  void SetAccidentalSpace(int columns) { m_accidentalColumns = columns < 0 ? 0 : (columns > 15 ? 15 : columns); }
  int GetHeadColumns() const { return m_headColumns; }
  void SetHeadColumns(int columns) { m_headColumns = columns < 0 ? 0 : (columns > 15 ? 15 : columns); }

  int GetValue() const { return m_value; }
  void SetValue(int value) { m_value = value; }
  // The bar count of a bar-line entry, else 0.
  int GetBarNumber() const { return m_kind == PlaceBarLine ? m_value : 0; }
  // The 1-based lyric syllable of a note entry, else 0.
  int GetSyllable() const { return m_kind == PlaceNote ? m_value : 0; }

  // The Measure of the entry's item on that line; 0 for an entry with no item.
  int MeasureItem(TItemLine& line) const;

private:
  int m_kind = PlaceNone;
  int m_accidentalColumns = 0;
  int m_headColumns = 0;
  bool m_carried = false;
  int m_itemIndex = 0;
  int m_value = 0;
  int m_width = 0;
  int m_ticks = 0;
};
