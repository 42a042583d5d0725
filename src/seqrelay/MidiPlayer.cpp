/*
 * Offers one process-wide engine and its two buffers as static members. The calls forward to that
 * engine, and the public state members are references into it. Loading the library runs Init
 * through a lifetime object, and unloading runs WEP, which ends a play that is still running.
 */
#include "seqrelay/MidiPlayer.h"

#include "seqrelay/RelayEngine.h"

namespace seqrelay {

// The order below is the order of construction: the buffers, the engine over them, the members that show
// the engine's state, and last the load and unload hooks.
TMidiDataBuf TMidiPlayer::Buf1;
TMidiDataBuf TMidiPlayer::Buf2;

namespace {

// Destruction runs in reverse order, so the engine goes before the buffers it was given.
TRelayEngine g_engine(TMidiPlayer::Buf1, TMidiPlayer::Buf2);

} // namespace

TRelayEngine& TheRelayEngine() { return g_engine; }

// These references are bound while this file's statics are initialized, so static initializers in
// other files must not rely on them.
const std::atomic<bool>& TMidiPlayer::Playing = g_engine.PlayingFlag();
const std::atomic<uint32_t>& TMidiPlayer::QNoteMicrosecs = g_engine.Tempo();
const std::atomic<int32_t>& TMidiPlayer::SPP = g_engine.SongPosition();
const std::atomic<int32_t>& TMidiPlayer::NextEventSPP = g_engine.NextEventTick();
const std::atomic<const TMidiMessage*>& TMidiPlayer::ActiveMsg = g_engine.Cursor();
const std::atomic<TMidiDataBuf*>& TMidiPlayer::ActiveBuf = g_engine.ActiveBuffer();
const std::array<HMIDIOUT, 16>& TMidiPlayer::OutDevice = g_engine.Devices();
const unsigned& TMidiPlayer::ConductorTimerID = g_engine.TimerId();
const unsigned& TMidiPlayer::ConductorMsgID = g_engine.NotifyMessage();
const HWND& TMidiPlayer::ConductorMsgHWND = g_engine.NotifyWindow();

void TMidiPlayer::Init() { g_engine.Init(); }
bool TMidiPlayer::Play(HWND window, unsigned messageOffset) { return g_engine.Play(window, messageOffset); }
void TMidiPlayer::Stop() { g_engine.Stop(); }
bool TMidiPlayer::PrePlay() { return g_engine.PrePlay(); }
bool TMidiPlayer::Load(const TMidiMessage& record) { return g_engine.Load(record); }
bool TMidiPlayer::Load(const TMidiDataBuf& buffer) { return g_engine.Load(buffer); }
HMIDIOUT TMidiPlayer::GetOutDevice(int port) { return g_engine.GetOutDevice(port); }
void TMidiPlayer::SetOutDevice(int port, HMIDIOUT device) { g_engine.SetOutDevice(port, device); }
void TMidiPlayer::ReleaseOutDevices() {}
void TMidiPlayer::SetTimerData(unsigned period, unsigned resolution) { g_engine.SetTimerData(period, resolution); }
void TMidiPlayer::GetTimerData(unsigned& period, unsigned& resolution) { g_engine.GetTimerData(period, resolution); }

// The timer's arguments are dropped: with a single engine, the callback needs no user data to find
// it.
void TMidiPlayer::Conductor(unsigned, unsigned, DWORD_PTR, DWORD_PTR, DWORD_PTR) { g_engine.Conductor(); }

namespace {

// Constructed last and therefore destroyed first: Init finds the engine and buffers ready, and WEP
// can still stop the timer while they exist.
struct TLibraryLifetime {
  TLibraryLifetime() { TMidiPlayer::Init(); }
  ~TLibraryLifetime() { WEP(0); }
} g_lifetime;

} // namespace

} // namespace seqrelay

int WEP(int) {
  // Makes a repeated call harmless, such as a client's own WEP followed by the one at unloading.
  if (seqrelay::TheRelayEngine().IsPlaying())
    seqrelay::TMidiPlayer::Stop();
  return 1;
}
