/*
 * Plays MIDI messages through FluidSynth, either to an audio driver or into a WAV file. Open
 * chooses by the environment: QV_SYNTH_WAV starts a thread that runs RenderToWav, and otherwise an
 * audio driver pulls sound from the synthesizer. ShortMsg applies a message directly on the audio
 * path; on the file path it queues it with its arrival time, under m_eventsMutex, for the render
 * thread. That thread must be joined before the file is finished or the synthesizer deleted.
 */
#include "platform/mmsystem/FluidSynthDevice.h"

#include "platform/mmsystem/MonotonicClock.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the default applies.
  return value && *value ? value : nullptr;
}

void PutLE(uint8_t* p, uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 44-byte PCM header for 16-bit stereo at the synthesizer's rate.
void WriteWavHeader(std::FILE* f, uint32_t frames) {
  // A frame is two 16-bit samples, 4 bytes. 100 frames give 400 data bytes and a RIFF size of 436,
  // which leaves out the first 8 bytes of the file.
  const uint32_t dataBytes = frames * 4;
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
  PutLE(h + 4, 36 + dataBytes, 4);
  PutLE(h + 24, TFluidSynthDriver::SampleRate, 4);
  PutLE(h + 28, TFluidSynthDriver::SampleRate * 4, 4);
  PutLE(h + 32, 4, 2);
  PutLE(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, dataBytes, 4);
  // Written first with 0 frames to take up the 44 bytes, then again over them once the length is
  // known. After the first time the file stands just where the samples begin.
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
}

// FluidSynth reports every loaded preset and driver probe; only its errors are worth a line.
void QuietLogs() {
  static std::once_flag once;
  // The log functions belong to the whole library, not to one synthesizer, so setting them once is
  // enough for every driver.
  std::call_once(once, [] {
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

} // namespace

TFluidSynthDriver::~TFluidSynthDriver() { Close(); }

MMRESULT TFluidSynthDriver::Open() {
  Close();
  QuietLogs();
  m_settings = new_fluid_settings();
  if (!m_settings)
    return MMSYSERR_NOMEM;
  // The rate has to be set before the synthesizer is made from these settings, and it must match
  // the one in the WAV header.
  fluid_settings_setnum(m_settings, "synth.sample-rate", SampleRate);
  if (const char* driver = Env("QV_SYNTH_DRIVER"))
    fluid_settings_setstr(m_settings, "audio.driver", driver);
  m_synth = new_fluid_synth(m_settings);
  const char* soundFont = Env("QV_SYNTH_SOUNDFONT");
  if (!m_synth || fluid_synth_sfload(m_synth, soundFont ? soundFont : DefaultSoundFont, 1) == FLUID_FAILED) {
    Close();
    return MMSYSERR_NODRIVER;
  }
  if (const char* wavPath = Env("QV_SYNTH_WAV")) {
    m_wav = std::fopen(wavPath, "wb");
    if (!m_wav) {
      Close();
      return MMSYSERR_NODRIVER;
    }
    // All this comes before the thread starts, since the thread then writes to the same file and
    // fields.
    m_wavFrames = 0;
    WriteWavHeader(m_wav, 0);
    m_stopRender = false;
    // The file's time 0 is now: the moment the device is ready.
    m_render = std::thread([this, start = MonotonicNanoseconds()] { RenderToWav(start); });
  } else {
    m_audio = new_fluid_audio_driver(m_settings, m_synth);
    if (!m_audio) {
      Close();
      return MMSYSERR_NODRIVER;
    }
  }
  return MMSYSERR_NOERROR;
}

// Renders in step with the monotonic clock: every millisecond, the frames up to now. Each message is
// applied at the frame of the time it arrived, so the file shows when the device was sent what, however
// late this thread runs (to within the synthesizer's own block of 64 frames).
void TFluidSynthDriver::RenderToWav(int64_t start) {
  constexpr uint64_t Block = 64;
  int16_t samples[Block * 2];
  int64_t wake = start;
  uint64_t rendered = 0;
  std::deque<TTimedMessage> events;
  // A time before the start counts as frame 0, and one second after it gives exactly SampleRate.
  auto frameOf = [start](int64_t ns) {
    return static_cast<uint64_t>(std::max<int64_t>(ns - start, 0)) * SampleRate / 1000000000;
  };
  bool writeFailed = false;
  while (!writeFailed) {
    // The flag is read before the clock and the queue, so the last pass still takes in messages
    // queued before the stop and renders up to a time after it.
    const bool stopping = m_stopRender.load(std::memory_order_acquire);
    const uint64_t due = frameOf(MonotonicNanoseconds());
    {
      // The lock covers only the move into the local queue, so ShortMsg does not wait while sound
      // is rendered.
      std::lock_guard lock(m_eventsMutex);
      events.insert(events.end(), m_events.begin(), m_events.end());
      m_events.clear();
    }
    while (rendered < due && !writeFailed) {
      while (!events.empty() && frameOf(events.front().time) <= rendered) {
        Apply(events.front().message);
        events.pop_front();
      }
      uint64_t frames = std::min(Block, due - rendered);
      // Stops short at the next message: with 100 frames rendered, 148 due and a message at 120,
      // 20 frames come first, then the message, then 28. The loop above has removed messages at or
      // before the current frame, so the difference is at least 1.
      if (!events.empty())
        frames = std::min(frames, frameOf(events.front().time) - rendered);
      // Both channels go into one buffer, left from index 0 and right from index 1, each in steps
      // of 2, which is the order a WAV file uses.
      fluid_synth_write_s16(m_synth, static_cast<int>(frames), samples, 0, 2, samples, 1, 2);
      writeFailed = std::fwrite(samples, 4, frames, m_wav) != frames;
      rendered += frames;
    }
    m_wavFrames = static_cast<uint32_t>(rendered);
    if (stopping)
      break;
    // The wake time advances from the start rather than from now, so late wake-ups do not add up.
    wake += 1000000;
    SleepUntilMonotonic(wake);
  }
}

void TFluidSynthDriver::FinishWav() {
  if (m_render.joinable()) {
    m_stopRender = true;
    m_render.join();
  }
  if (m_wav) {
    // Only after the join is m_wavFrames final and the file free of other writers.
    WriteWavHeader(m_wav, m_wavFrames);
    std::fclose(m_wav);
    m_wav = nullptr;
  }
}

void TFluidSynthDriver::Close() {
  // The audio driver goes first because it pulls from the synthesizer, and the settings go last
  // because the others were made from them. The null checks let Open call this after failing at
  // any step.
  if (m_audio) {
    delete_fluid_audio_driver(m_audio);
    m_audio = nullptr;
  }
  FinishWav();
  if (m_synth) {
    delete_fluid_synth(m_synth);
    m_synth = nullptr;
  }
  if (m_settings) {
    delete_fluid_settings(m_settings);
    m_settings = nullptr;
  }
}

MMRESULT TFluidSynthDriver::ShortMsg(uint32_t message) {
  if (!m_synth)
    return MMSYSERR_INVALHANDLE;
  if (m_wav) {
    // The renderer applies it at the frame of its arrival time.
    std::lock_guard lock(m_eventsMutex);
    m_events.push_back({MonotonicNanoseconds(), message});
    return MMSYSERR_NOERROR;
  }
  Apply(message);
  return MMSYSERR_NOERROR;
}

// Runs in the caller's thread on the audio path and in the render thread on the file path.
void TFluidSynthDriver::Apply(uint32_t message) {
  const int status = message & 0xFF;
  const int channel = status & 0x0F;
  const int data1 = (message >> 8) & 0x7F;
  const int data2 = (message >> 16) & 0x7F;
  switch (status & 0xF0) {
  case 0x80:
    fluid_synth_noteoff(m_synth, channel, data1);
    break;
  case 0x90:
    // In MIDI a note on with velocity 0 means a note off.
    if (data2 == 0)
      fluid_synth_noteoff(m_synth, channel, data1);
    else
      fluid_synth_noteon(m_synth, channel, data1, data2);
    break;
  case 0xA0:
    fluid_synth_key_pressure(m_synth, channel, data1, data2);
    break;
  case 0xB0:
    fluid_synth_cc(m_synth, channel, data1, data2);
    break;
  case 0xC0:
    fluid_synth_program_change(m_synth, channel, data1);
    break;
  case 0xD0:
    fluid_synth_channel_pressure(m_synth, channel, data1);
    break;
  case 0xE0:
    // The bend's low seven bits come first: data bytes 0x00 and 0x40 give 8192, the centre.
    fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
    break;
  default:
    break; // system and running-status messages: nothing to play
  }
}
