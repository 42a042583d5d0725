#include "ntn/PatchData.h"

#include "ntn/QMXStream.h"

TPatchData::TPatchData(bool bankSelect, int bank, int patch) { SetPatch(bankSelect, bank, patch); }

TPatchData::TPatchData(TQMXStream& stream) {
  m_bankSelect = ReadSignedShort(stream);
  m_bank = ReadSignedShort(stream);
  m_patch = ReadSignedShort(stream);
}

void TPatchData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_bankSelect);
  stream.WriteShort(m_bank);
  stream.WriteShort(m_patch);
}

void TPatchData::SetPatch(bool bankSelect, int bank, int patch) {
  m_bankSelect = bankSelect ? 1 : 0;
  m_bank = bank;
  m_patch = patch;
}
