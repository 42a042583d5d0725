// Playing a score from its window: the start tick, the compilation into the song buffer, the player, and
// the editing control's play view.
#include "editor/ScoreWindow.h"

#include "editor/ScoreEdit.h"
#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicScore.h"
#include "shell/AppOptions.h"
#include "shell/MessageBox.h"
#include "shell/OptionsDialog.h"
#include "shell/QuavermarkApp.h"
#include "shell/QuavermarkFrame.h"
#include "shell/StatusBar.h"

// Starts at tick 0 unless PlayFromCaret is set. Otherwise one running state is run to the caret
// and a second to the start of its bar, and PlayStartTick chooses between them. With the caret at
// 2000, its bar at 1920 and 480 ticks a bar, lead-in 0 gives 2000, 1 gives 1920 and 3 gives 1920 -
// 2 * 480 = 960.
int TScoreWindow::ComputePlayStart() const {
  if (!AppOptions[TOption::PlayFromCaret])
    return 0;
  const int leadIn = AppOptions[TOption::PlayLeadInMeasures];
  TMusicRunningData caret;
  m_edit->RunToCaret(caret);
  TMusicRunningData bar;
  m_edit->RunToBarStart(bar);
  return PlayStartTick(static_cast<int>(caret.GetTime()), static_cast<int>(bar.GetTime()),
                       static_cast<int>(bar.GetBarTicks()), leadIn);
}

void TScoreWindow::CmPlay() {
  TQuavermarkApp* app = GetQuavermarkApp();
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  if (GetPlayingWindow() || !app || !frame)
    return;
  TMidiManager& ports = app->GetMidiManager();
  // Yes to either question opens the options on their MIDI page; playing goes on afterwards either way.
  const auto configure = [frame] { RunOptionsDialog(frame, OptionsMidiPage, frame->GetOptionsContext()); };
  // Cancel leaves before the ports are activated; No goes on without a device.
  if (ports.GetCount() == 0) {
    const int answer = ShowMessage<MsgNoPlayDevices>(this);
    if (answer == IDCANCEL)
      return;
    if (answer == IDYES)
      configure();
  }
  ports.SetActive(true);
  if (ports.TestPorts() != 0 && ShowMessage<MsgDeviceWarning>(this) == IDYES)
    configure();
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetText("Compiling composition");
  StartPlay();
  // The playing window decides the outcome here, not the result of StartPlay.
  if (IsPlayingWindow()) {
    if (TMusicStatusBar* bar = GetFrameStatusBar()) {
      bar->ClearText();
      bar->SetMessageText("Playing Buffer: %d", 1);
    }
  } else {
    frame->StopPlay();
  }
}

bool TScoreWindow::StartPlay() {
  TQuavermarkApp* app = GetQuavermarkApp();
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  if (!app || !frame)
    return false;
  TMusicStatusBar* bar = GetFrameStatusBar();
  if (bar)
    bar->SetText("Allocating buffers");
  TMidiFileBuf& song = GetSongBuffer();
  // The buffer needs its size and its start tick before BuildMidiSong fills it.
  song.Allocate(AppOptions[TOption::MidiPlayBuffers]);
  const int start = ComputePlayStart();
  song.SetStartTime(start);
  if (bar)
    bar->SetText("Compiling MIDI data");
  m_score->BuildMidiSong(song);
  // An overflow is only reported; the song goes to the player as built.
  if (song.IsOverflow())
    ShowMessage<MsgMidiOverflow>(this);
  if (bar)
    bar->SetText("Setting up patch cache, if necessary");
  app->GetMidiManager().CachePatches(song);
  // The window counts as playing from here on, before PlaySong is tried, so a failure there goes
  // through the frame's StopPlay instead of just returning.
  SetPlayingWindow(this);
  SetFocus();
  if (bar)
    bar->StartPlayClock();
  StartPlayView(start);
  if (bar)
    bar->SetText("Initiating play sequence");
  if (app->GetMidiPlayer().PlaySong(frame->GetHandle(), TQuavermarkFrame::PlayerMessageOffset, &song))
    return true;
  frame->StopPlay();
  MessageBox("Initiate Play Failed", "Play Failed", MB_OK | MB_ICONINFORMATION);
  return false;
}

void TScoreWindow::StartPlayView(int tick) {
  m_edit->EnsureActiveStaffVisible();
  SetEditorActive(false);
  m_edit->Invalidate();
  // UpdateWindow paints at once, so the highlight starts on a freshly drawn score.
  m_edit->UpdateWindow();
  UpdateWindow();
  m_edit->StartPlayHighlight(tick);
}

void TScoreWindow::ShowPlayPosition(int tick) { m_edit->ShowPlayPosition(tick); }

void TScoreWindow::EndPlayView() {
  m_edit->EndPlayHighlight();
  // If another child window is active by now, this editing control stays inactive.
  if (IsActiveChild())
    SetEditorActive(true);
}
