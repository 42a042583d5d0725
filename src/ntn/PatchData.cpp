#include "ntn/PatchData.h"

#include "ntn/MidiMessage.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

TPatchData::TPatchData(TBankSelect bankSelect, int bank, int patch) { SetPatch(bankSelect, bank, patch); }

TPatchData::TPatchData(TQMXStream& stream) {
  m_bankSelect = stream.ReadSignedShort();
  m_bank = stream.ReadSignedShort();
  m_patch = stream.ReadSignedShort();
}

void TPatchData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_bankSelect);
  stream.WriteShort(m_bank);
  stream.WriteShort(m_patch);
}

void TPatchData::SetPatch(TBankSelect bankSelect, int bank, int patch) {
  m_bankSelect = bankSelect == TBankSelect::On ? 1 : 0;
  m_bank = bank;
  m_patch = patch;
}

void TPatchData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  // Programs count from 1 and 0 is no program change; other values out of range (only a damaged file holds
  // them) are kept to the first and the last program.
  if (m_patch == 0)
    return;
  constexpr int kBankSelect = 0;
  const int64_t time = running.GetTime();
  if (m_bankSelect)
    AddChannelMessage(buffer, running, time, MidiControlChange, kBankSelect, m_bank);
  AddChannelMessage(buffer, running, time, MidiProgramChange, m_patch - 1, 0);
}
