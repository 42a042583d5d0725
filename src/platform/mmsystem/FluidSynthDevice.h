// The software synthesizer device: FluidSynth in this process, always present.
//
// Configured by the environment when the device opens:
//   QV_SYNTH_SOUNDFONT  the SoundFont file (default /usr/share/sounds/sf2/TimGM6mb.sf2)
//   QV_SYNTH_DRIVER     FluidSynth's audio driver (pulseaudio, alsa, jack, ...; default: FluidSynth's own)
//   QV_SYNTH_WAV        a WAV file to play into instead of the audio output (44.1 kHz, 16-bit stereo);
//                       the file is rendered in real time; its first sample is the moment the
//                       device's open returned
#pragma once

#include "platform/mmsystem/MidiOutDevices.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

class TFluidSynthDriver : public TMidiOutDriver {
public:
  static constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  static constexpr int SampleRate = 44100;

  ~TFluidSynthDriver() override;
  std::string GetName() const override { return "FluidSynth GM Synthesizer"; }
  uint16_t GetTechnology() const override { return MOD_SWSYNTH; }
  MMRESULT Open() override;
  void Close() override;
  MMRESULT ShortMsg(uint32_t message) override;

private:
  struct TTimedMessage {
    int64_t time; // monotonic nanoseconds
    uint32_t message;
  };
  void Apply(uint32_t message);
  void RenderToWav(int64_t start);
  void FinishWav();

  _fluid_hashtable_t* m_settings = nullptr;
  _fluid_synth_t* m_synth = nullptr;
  _fluid_audio_driver_t* m_audio = nullptr;
  std::FILE* m_wav = nullptr;
  uint32_t m_wavFrames = 0;
  std::atomic<bool> m_stopRender{false};
  std::mutex m_eventsMutex;
  std::vector<TTimedMessage> m_events; // sent, not yet rendered
  std::thread m_render;
};
