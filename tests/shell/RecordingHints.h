// Status hints that record what the dialogs ask of them: "hint 36", "help", "clear". Installed while the
// object lives.
#pragma once

#include "shell/StatusHints.h"

#include <string>
#include <vector>

class TRecordingHints : public TStatusHints {
public:
  TRecordingHints() : m_previous(SetStatusHints(this)) {}
  ~TRecordingHints() override { SetStatusHints(m_previous); }
  void SetHintId(unsigned id) override { Log.push_back("hint " + std::to_string(id)); }
  void ContextHelp() override { Log.push_back("help"); }
  void ClearHint() override { Log.push_back("clear"); }
  std::vector<std::string> Log;

private:
  TStatusHints* m_previous;
};
