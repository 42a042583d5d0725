// Compiling a score into the song buffer: each staff is walked in play order and every item it visits adds
// its MIDI events at the staff's running time.
#include <algorithm>
#include <memory>
#include <vector>

#include "ntn/MidiFileBuf.h"
#include "ntn/MidiMessage.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/PatchData.h"
#include "ntn/StaffWalk.h"

namespace {

constexpr int kVolumeController = 7;
constexpr int kPanController = 10;

// A control change at tick 0 on the running channel and port.
void AddStartControl(TMidiFileBuf& buffer, const TMusicRunningData& running, int controller, int value) {
  TMidiMessage record;
  record.tick = 0;
  record.message.Init(MidiControlChange, running.GetPort(), running.GetChannel(), controller,
                      std::clamp(value, 0, 127));
  buffer.AddEvent(record);
}

} // namespace

void TMusicStaff::ResetRunningData(TMusicRunningData& running) const {
  running.Reset();
  running.SetChannel(m_channel);
  running.SetPort(m_port);
}

void TMusicStaff::StartMidi(TMidiFileBuf& buffer, TMusicRunningData& running) const {
  ResetRunningData(running);
  running.SetTransposition(m_transposition);
  if (!m_muted && m_patch != 0) {
    TPatchData patch(m_bankSelect ? TBankSelect::On : TBankSelect::Off, m_bank, m_patch);
    patch.EmitMidi(running, buffer);
  }
  if (m_volume >= 0)
    AddStartControl(buffer, running, kVolumeController, m_volume);
  if (m_pan >= 0)
    AddStartControl(buffer, running, kPanController, m_pan);
}

void TMusicStaff::EmitMidiFiltered(TMidiFileBuf& buffer, TMusicRunningData& running, int mode,
                                   const std::vector<int>& types) {
  const bool emitListed = mode >= 0;
  TStaffWalk walk(*this, running);
  walk.RunWhile([&buffer] { return !buffer.IsOverflow(); },
                [&](TNotatedItem& item, int) {
                  const bool listed = std::find(types.begin(), types.end(), item.GetItemType()) != types.end();
                  if (listed == emitListed)
                    item.EmitMidi(running, buffer);
                });
}

void TMusicScore::BuildMidiSong(TMidiFileBuf& buffer) {
  TModelWaitCursor wait;
  // One walk per staff, each resuming where the last window left it. The walk driver ends a staff whose
  // jumps never let it finish. The compilation stops as soon as the buffer overflows: a staff that emits
  // without taking time (a loop of controller sweeps) would otherwise never reach its window's end.
  std::vector<std::unique_ptr<TStaffWalk>> walks;
  walks.reserve(m_staves.size());
  for (const auto& staff : m_staves) {
    staff->StartMidi(buffer, staff->GetRunningData());
    walks.push_back(std::make_unique<TStaffWalk>(*staff, staff->GetRunningData()));
  }

  int64_t windowEnd = 0;
  bool more;
  do {
    more = false;
    windowEnd += kMidiWindowTicks;
    for (size_t i = 0; i < m_staves.size(); ++i) {
      TStaffWalk& walk = *walks[i];
      if (walk.HasEnded())
        continue;
      TMusicStaff& staff = *m_staves[i];
      TMusicRunningData& running = staff.GetRunningData();
      const bool muted = staff.IsMuted();
      walk.RunWhile([&] { return running.GetTime() < windowEnd && !buffer.IsOverflow(); },
                    [&](TNotatedItem& item, int) {
                      // A muted staff still sends tempo, patch, controller and the other events that sound
                      // no notes.
                      if (!muted || !item.IsSounding())
                        item.EmitMidi(running, buffer);
                    });
      if (!walk.HasEnded())
        more = true;
      if (buffer.IsOverflow()) {
        more = false;
        break;
      }
    }
  } while (more);
}
