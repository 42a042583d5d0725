#include "ntn/TimeSignatureData.h"

#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

namespace {

// Beats beyond the limit fall back to 4; none at all would give bars of no length, so they become 1.
int CheckedBeats(int beats) {
  if (beats > TTimeSignatureData::kMaxBeats)
    return 4;
  return beats < 1 ? 1 : beats;
}

} // namespace

TTimeSignatureData::TTimeSignatureData(int beats, int beatValue, int style)
    : m_beats(CheckedBeats(beats)), m_beatValue(beatValue > kMaxBeatValue ? kMaxBeatValue : beatValue) {
  if (m_beatValue < 0)
    m_beatValue = 0;
  SetStyle(style);
}

// The beats and the beat value stay as read even under a common-time or alla-breve style.
TTimeSignatureData::TTimeSignatureData(TQMXStream& stream) {
  m_beats = CheckedBeats(stream.ReadShort());
  const int beatValue = stream.ReadShort();
  m_beatValue = beatValue <= kMaxBeatValue ? beatValue : 2;
  if (stream.GetMinorVersion() >= 3)
    m_style = stream.ReadShort() & 0x0F;
}

void TTimeSignatureData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_beats);
  stream.WriteShort(m_beatValue);
  stream.WriteShort(m_style);
}

void TTimeSignatureData::Set(int beats, int beatValue) {
  m_beats = CheckedBeats(beats);
  m_beatValue = beatValue >= 0 && beatValue <= kMaxBeatValue ? beatValue : 2;
}

void TTimeSignatureData::SetStyle(int style) {
  m_style = style & 0x0F;
  if (m_style == TimeSigCommon) {
    m_beats = 4;
    m_beatValue = 2;
  } else if (m_style == TimeSigAllaBreve) {
    m_beats = 2;
    m_beatValue = 1;
  }
}

void TTimeSignatureData::AdvanceTime(TMusicRunningData& running) { running.SetTimeSig(m_beats, m_beatValue); }

void TTimeSignatureData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  buffer.AddTimeSig(MidiTick(running.GetTime()), m_beats, m_beatValue);
}
