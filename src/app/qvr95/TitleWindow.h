// The program's score window until the editor's own exists: a document window that shows the score's
// title and saves the score as it was read.
#pragma once

#include "shell/ScoreDocument.h"

#include <memory>

class TMusicScore;

class TTitleWindow : public TScoreDocument {
public:
  TTitleWindow(TMDIClient& client, const std::string& path, std::unique_ptr<TMusicScore> score);
  ~TTitleWindow() override;

  // The file name without directory and extension.
  std::string GetTitle() const override;
  std::string GetFilePath() const override { return m_path; }
  const TMusicScore* GetScore() const override { return m_score.get(); }
  // An untitled score has no file to go to: false (the window stays open).
  bool Save() override;
  // The stand-in has no file dialog: an untitled score stays unsaved.
  bool SaveAs() override { return Save(); }
  void DeactivateEditor() override {}
  void ApplyBackground() override { Invalidate(); }
  void ApplyUndoDepth() override {}
  void ShowPlayPosition(int) override {}
  void EndPlayView() override {}

  // File Print: the print dialog over this score, its staves of the first staff's partition chosen.
  void CmPrint();

protected:
  void SetupWindow() override;

private:
  std::string m_path;
  std::unique_ptr<TMusicScore> m_score;

  DECLARE_RESPONSE_TABLE(TTitleWindow);
};

class TTitleWindowFactory : public TDocumentFactory {
public:
  TScoreDocument* NewScoreWindow(TMDIClient& client, const std::string& path,
                                 std::unique_ptr<TMusicScore> score) override;
};
