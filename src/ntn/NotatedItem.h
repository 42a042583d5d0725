// The root of the notation item classes and its table of virtual operations.
//
// Every item of a staff is one of nineteen kinds, told apart only by GetItemType (the type code that also
// frames the item in score files and clips). Callers reach every kind through these operations; the
// defaults make each one safe on every kind: queries answer 0 or null, acting operations do nothing and
// NextPlayIndex answers the next index.
//
// The operations that lay an item out on a staff line (TakesSpace, Measure, GetSpacing) see the line and
// its canvas through TItemLine (ItemLine.h) and the item's entry through TItemPlacement (ItemPlacement.h).
#pragma once

#include <cstdint>
#include <memory>

class TQMXStream;
class TMusicStaff;
class TMusicRunningData;
class TMidiFileBuf;
class TMusicNote;
class TRestNote;
class TItemLine;
class TItemPlacement;

// Type codes of the item kinds, as stored in files and clips.
enum TItemType : int {
  ItemClef = 0,
  ItemKeySignature = 1,
  ItemBarLine = 2,
  ItemSpecialEnding = 3,
  ItemPatch = 4,
  ItemTimeSignature = 5,
  ItemTempo = 6,
  ItemDynamicLevel = 7,
  ItemNote = 8,
  ItemRest = 9,
  ItemChord = 10,
  ItemSustainPedal = 11,
  ItemFlowDirection = 12,
  ItemController = 13,
  ItemTempoVariance = 14,
  ItemDynamicVariance = 15,
  ItemPerformanceStyle = 16,
  ItemTextExpression = 17,
  ItemRestChord = 18,
  ItemTypeCount = 19,
};

class TNotatedItem {
public:
  virtual ~TNotatedItem() = default;
  TNotatedItem& operator=(const TNotatedItem&) = delete;

  // Type and record.
  virtual TItemType GetItemType() const = 0;
  // Writes the record without the type code; each kind first calls its base's version.
  virtual void Write(TQMXStream& stream) const;

  // Context propagation from clefs, keys, endings and flow directions to the items after them.
  virtual void SetContext(const TNotatedItem& context);
  virtual void ClearContext(const TNotatedItem& removed, const TNotatedItem* replacement);

  // Insertion into and removal from a staff: the item is at that index during the call.
  virtual void OnInsert(TMusicStaff& staff, int index);
  virtual void OnRemove(TMusicStaff& staff, int index);
  // Derives computed fields from the neighbours in the staff.
  virtual void Audit(TMusicStaff& staff, int index);
  virtual void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index);

  // Queries that treat notes, chords and rest chords alike.
  virtual int GetNoteCount() const;
  virtual TMusicNote* GetNote(int index);
  virtual TRestNote* GetRest();
  virtual TMusicNote* FindNoteAt(int position);
  virtual bool HasPitch() const;
  virtual bool IsNoteLike() const;
  virtual bool IsSounding() const;
  virtual bool IsRest() const;
  virtual bool DrawsBeyondWidth() const;

  // Vertical extent in staff positions.
  virtual int GetPosition() const;
  virtual int GetTopPosition() const;
  virtual int GetBottomPosition() const;
  virtual void SetPosition(int position);

  // Line layout. Whether the item gets an entry on a printed line (every item gets one in the editor);
  // the room after the symbol; the symbol's own width (by default two filled note heads).
  virtual bool TakesSpace(TItemLine& line) const;
  virtual int GetSpacing(TItemLine& line, const TItemPlacement& placement) const;
  virtual int Measure(TItemLine& line, const TItemPlacement& placement) const;
  // Draws the item with its entry's left edge at x, through the line's canvas (by default nothing).
  virtual void Draw(TItemLine& line, const TItemPlacement& placement, int x);

  // Walks in play order.
  virtual void AdvanceTime(TMusicRunningData& running);
  virtual int GetDuration() const;
  virtual void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer);
  virtual int NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index);
  virtual void NormalizeAccidental(TMusicRunningData& running, bool force);
  virtual void Transpose(TMusicRunningData& running, int semitones);

  // A new item equal to the given one as its record carries it (computed and context fields come back in
  // their read state), or null when the copy cannot be read back.
  static std::unique_ptr<TNotatedItem> Clone(const TNotatedItem& item);

protected:
  TNotatedItem() = default;
  TNotatedItem(const TNotatedItem&) = default;

  // Record helpers. Many records pack a low byte of flags with a signed position in the high byte.
  static int LowByteSigned(uint16_t word) { return static_cast<int8_t>(word & 0xFF); }
  static int HighByteSigned(uint16_t word) { return static_cast<int8_t>(word >> 8); }
  static int PackHighByte(int low, int high) { return (low & 0xFF) | ((high & 0xFF) << 8); }

  // MIDI emission helpers. A walk's time as a song buffer tick: kept within 0..INT32_MAX.
  static int32_t MidiTick(int64_t time);
  // Adds a channel message (a TMidiCommand) on the running channel and port at the tick; both data bytes
  // are kept within 0..127.
  static void AddChannelMessage(TMidiFileBuf& buffer, const TMusicRunningData& running, int64_t tick, int command,
                                int data1, int data2);
  // The steps of a linear ramp over span ticks from t0 in `steps` equal parts: step i (0..lastStep) falls
  // at t0 + i x span / steps, truncated. A step on a tick already used is skipped (step 0 always is: the
  // value there is already in force), and the ramp stops at a step that reaches t0 + span; emit(tick, i)
  // is called for the others.
  template <class TEmit> static void ForEachRampStep(int64_t t0, int64_t span, int steps, int lastStep, TEmit emit) {
    if (steps <= 0)
      return;
    const double d = static_cast<double>(span) / steps;
    int64_t lastUsed = t0;
    for (int i = 0; i <= lastStep; ++i) {
      const int64_t t = t0 + static_cast<int64_t>(i * d);
      if (t <= lastUsed)
        continue;
      lastUsed = t;
      if (t >= t0 + span)
        break;
      emit(t, i);
    }
  }
};
