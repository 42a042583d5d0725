// A MIDI output device for tests: it records what it is sent, stamped with timeGetTime, and can be told
// to answer "not ready" to the next sends. Safe to send to from the timer thread while a test reads.
#pragma once

#include "platform/mmsystem/MidiOutDevices.h"

#include <mutex>
#include <string>
#include <vector>

class TRecordingMidiOutDriver : public TMidiOutDriver {
public:
  struct TSent {
    uint32_t message;
    uint32_t time; // timeGetTime when it was taken
  };

  explicit TRecordingMidiOutDriver(std::string name, MMRESULT openResult = MMSYSERR_NOERROR)
      : m_name(std::move(name)), m_openResult(openResult) {}

  std::string GetName() const override { return m_name; }
  MMRESULT Open() override;
  void Close() override;
  MMRESULT ShortMsg(uint32_t message) override;

  // The next `count` sends answer MIDIERR_NOTREADY and are not recorded.
  void RefuseNext(int count);
  std::vector<TSent> Sent() const;
  void ClearSent();
  int RefusedCount() const;
  bool IsOpen() const;
  int OpenCount() const;

private:
  std::string m_name;
  MMRESULT m_openResult;
  mutable std::mutex m_mutex;
  std::vector<TSent> m_sent;
  int m_refuseNext = 0;
  int m_refused = 0;
  bool m_open = false;
  int m_opens = 0;
};
