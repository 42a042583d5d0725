/*
 * Takes the place of a sounding MIDI device by keeping each accepted message in a vector. One
 * mutex guards the log, the counters and the open flag, so a sending thread and a reading thread
 * may overlap.
 */
#include "platform/mmsystem/RecordingMidiOut.h"

MMRESULT TRecordingMidiOutDriver::Open() {
  std::lock_guard lock(m_mutex);
  // A failing open leaves both the open flag and the count as they were.
  if (m_openResult != MMSYSERR_NOERROR)
    return m_openResult;
  m_open = true;
  ++m_opens;
  return MMSYSERR_NOERROR;
}

void TRecordingMidiOutDriver::Close() {
  std::lock_guard lock(m_mutex);
  m_open = false;
}

MMRESULT TRecordingMidiOutDriver::ShortMsg(uint32_t message) {
  // Stamped before locking, so waiting for the mutex does not shift the time.
  const uint32_t now = timeGetTime();
  std::lock_guard lock(m_mutex);
  // After RefuseNext(2), two sends fail and the third is recorded.
  if (m_refuseNext > 0) {
    --m_refuseNext;
    ++m_refused;
    return MIDIERR_NOTREADY;
  }
  m_sent.push_back({message, now});
  return MMSYSERR_NOERROR;
}

void TRecordingMidiOutDriver::RefuseNext(int count) {
  std::lock_guard lock(m_mutex);
  m_refuseNext = count;
}

std::vector<TRecordingMidiOutDriver::TSent> TRecordingMidiOutDriver::Sent() const {
  std::lock_guard lock(m_mutex);
  return m_sent;
}

void TRecordingMidiOutDriver::ClearSent() {
  std::lock_guard lock(m_mutex);
  m_sent.clear();
}

int TRecordingMidiOutDriver::RefusedCount() const {
  std::lock_guard lock(m_mutex);
  return m_refused;
}

bool TRecordingMidiOutDriver::IsOpen() const {
  std::lock_guard lock(m_mutex);
  return m_open;
}

int TRecordingMidiOutDriver::OpenCount() const {
  std::lock_guard lock(m_mutex);
  return m_opens;
}
