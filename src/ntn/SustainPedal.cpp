/*
 * Loads, saves and plays a pedal mark, with Write putting position and state in the order in which
 * the stream constructor takes them.
 */
#include "ntn/SustainPedal.h"

#include "ntn/MidiMessage.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

TSustainPedal::TSustainPedal(int position, bool down) : m_position(position), m_down(down ? 1 : 0) {}

TSustainPedal::TSustainPedal(TQMXStream& stream) {
  // A pedal mark on the staff moves just outside it.
  m_position = OutsideStaff(stream.ReadSignedShort());
  // Any word but 0 means down and is kept as 1, so Write gives 1 for it.
  m_down = stream.ReadShort() != 0 ? 1 : 0;
}

void TSustainPedal::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_position);
  stream.WriteShort(m_down);
}

void TSustainPedal::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  constexpr int kSustain = 64;
  AddChannelMessage(buffer, running, running.GetTime(), MidiControlChange, kSustain, IsDown() ? 127 : 0);
}
