// TKeyData: a key signature (type 1) as letter masks of flatted and sharpened letters (bit n for letter n,
// A = 0 to G = 6), with the context it is drawn in.
#pragma once

#include "ntn/NotatedItem.h"

// Sharps are added in the order F, C, G, D, A, E, B and flats in the order B, E, A, D, G, C, F.
extern const int kSharpsOrder[7];
extern const int kFlatsOrder[7];

// The key as a signed count of the usual order: the number of letters of the sharps order present from its
// start up to the first missing one, when that is at least the same count for flats; otherwise minus the
// flats count. C major is 0, G major 1, F major -1.
int KeyIndexFromMasks(unsigned sharps, unsigned flats);

// The staff position of a key accidental (flat or sharp) on a letter under a clef; a clef outside 0..3
// counts as treble, a letter outside 0..6 gives 0.
int KeyAccidentalPosition(int clef, int letter, bool flat);

class TKeyData : public TNotatedItem {
public:
  // Sharps first, flats second.
  explicit TKeyData(uint16_t sharps = 0, uint16_t flats = 0);
  explicit TKeyData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemKeySignature; }

  // Line layout (SignLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;

  // Context: a clef gives the clef in force, a key the previous key.
  void SetContext(const TNotatedItem& context) override;
  // With a replacement as SetContext with it; without one a removed clef leaves treble and a removed key
  // no previous accidentals.
  void ClearContext(const TNotatedItem& removed, const TNotatedItem* replacement) override;
  // Takes the clef and key in force at its index (none gives treble and no previous accidentals), then shows
  // itself to the items after it.
  void OnInsert(TMusicStaff& staff, int index) override;
  void OnRemove(TMusicStaff& staff, int index) override;
  // The walk's clef becomes the clef in force, the bar's accidentals just before the key the previous key.
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  // The running key and bar accidentals become the item's.
  void AdvanceTime(TMusicRunningData& running) override;
  // A key signature meta event (only a MIDI file records it), major.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  // Moves the key by semitones to the major key on the new tonic; a key of both sharps and flats stays.
  void Transpose(TMusicRunningData& running, int semitones) override;
  int GetPosition() const override { return 0; }
  int GetTopPosition() const override { return -6; }
  int GetBottomPosition() const override { return 6; }

  uint16_t GetFlats() const { return m_flats; }
  void SetFlats(uint16_t flats) { m_flats = flats; }
  uint16_t GetSharps() const { return m_sharps; }
  void SetSharps(uint16_t sharps) { m_sharps = sharps; }

  // 0 when the letter is sharpened, 1 when flatted, 2 otherwise.
  int GetAccidental(int letter) const;
  // Each changes one letter (0..6); a letter is never in both masks.
  void SetLetterSharp(int letter);
  void SetLetterFlat(int letter);
  void SetLetterNatural(int letter);

  // The previous key's accidentals that this key takes back with naturals: none when either key mixes
  // sharps and flats.
  uint16_t GetSharpsToCancel() const;
  uint16_t GetFlatsToCancel() const;

  // Context, set when the key is inserted or walked: the clef that places the accidentals and the key
  // that was in force before this one.
  int GetContextClef() const { return m_contextClef; }
  void SetContextClef(int clef) { m_contextClef = clef; }
  uint16_t GetPreviousFlats() const { return m_previousFlats; }
  uint16_t GetPreviousSharps() const { return m_previousSharps; }
  void SetPreviousKey(uint16_t flats, uint16_t sharps) {
    m_previousFlats = flats;
    m_previousSharps = sharps;
  }

private:
  uint16_t m_flats = 0;
  uint16_t m_sharps = 0;
  int m_contextClef = 0; // 0..3
  uint16_t m_previousFlats = 0;
  uint16_t m_previousSharps = 0;
};

// After the clef or key signature at the index has been changed in place (by a dialog), the key signatures
// after it, up to the next item of its kind, take their context from it again.
void RefreshKeyContexts(TMusicStaff& staff, int index);
