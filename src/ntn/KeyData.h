// TKeyData: a key signature (type 1) as letter masks of flatted and sharpened letters (bit n for letter n,
// A = 0 to G = 6), with the context it is drawn in.
#pragma once

#include "ntn/NotatedItem.h"

class TKeyData : public TNotatedItem {
public:
  // Sharps first, flats second.
  explicit TKeyData(uint16_t sharps = 0, uint16_t flats = 0);
  explicit TKeyData(TQMXStream& stream);

  int GetItemType() const override { return ItemKeySignature; }
  void Write(TQMXStream& stream) const override;

  uint16_t GetFlats() const { return m_flats; }
  void SetFlats(uint16_t flats) { m_flats = flats; }
  uint16_t GetSharps() const { return m_sharps; }
  void SetSharps(uint16_t sharps) { m_sharps = sharps; }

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
