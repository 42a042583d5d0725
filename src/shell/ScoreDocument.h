// What the main frame asks of a score window, and the factory that makes them. The score window itself
// belongs to the editor, which the shell does not include: the program gives the frame its factory at
// start-up, and the frame reaches the windows only through this interface.
#pragma once

#include "shell/DocumentWindow.h"

#include <memory>
#include <string>

class TMusicScore;

class TScoreDocument : public TQMXMDIChild {
public:
  TScoreDocument(TMDIClient& client, const std::string& path) : TQMXMDIChild(client, path) {}

  bool IsDocumentWindow() const override { return true; }
  // Whether the window shows this file: the same file as its path (IsSameFile: links, "." and ".."
  // resolved; letter case counts), so that one file never gets two windows that save over each other.
  virtual bool IsFile(const std::string& path) const;
  // The score came from a MIDI file: the window is untitled like a new song, but its path is the MIDI
  // file's and it needs no score builder. The frame says so when it makes the window.
  bool IsImported() const { return m_imported; }
  void SetImported(bool imported) { m_imported = imported; }
  // The score, null while the window has none.
  virtual const TMusicScore* GetScore() const = 0;
  // The editing control loses its active look.
  virtual void DeactivateEditor() = 0;
  // The background option (ScoreWinColor) has changed: take it and repaint.
  virtual void ApplyBackground() = 0;
  // The undo depth option (UndoLevels) has changed: the history takes it (which empties it).
  virtual void ApplyUndoDepth() = 0;
  // While the window plays: the play highlight moves to the tick of the score.
  virtual void ShowPlayPosition(int tick) = 0;
  // Playing has stopped: the play highlight goes.
  virtual void EndPlayView() = 0;

private:
  bool m_imported = false;
};

class TDocumentFactory {
public:
  virtual ~TDocumentFactory() = default;
  // A new score window in the client for the path and the score, not created yet (the frame sets its
  // flags and creates it).
  virtual TScoreDocument* NewScoreWindow(TMDIClient& client, const std::string& path,
                                         std::unique_ptr<TMusicScore> score) = 0;
};
