// The editing control's commands: each id of its response table goes to note entry (TNoteEntry) or to the
// other editing commands (TEditCommands), and each enabler to EnableEditCommand.
#include "editor/ScoreEdit.h"

#include "editor/CommandState.h"
#include "editor/EditCommands.h"
#include "editor/EntryState.h"
#include "editor/LyricsDialog.h"
#include "editor/NoteEntry.h"
#include "shell/DocumentWindow.h"

void TScoreEdit::UpdateEntryState() { m_noteEntry->UpdateEntryState(); }

void TScoreEdit::CmEditCommand(unsigned id) {
  const int command = static_cast<int>(id);
  if (TNoteEntry::Handles(command))
    m_noteEntry->DoCommand(command);
  else if (TEditCommands::Handles(command))
    m_commands->DoCommand(command);
  NotifyModified();
}

void TScoreEdit::CeEditCommand(TCommandEnabler& ce) {
  EnableEditCommand(m_state, m_noteEntry->GetEntryState(), m_activeLook, ce);
}

void TScoreEdit::CmLyrics() {
  ::CmLyrics(this, m_state);
  NotifyModified();
}

void TScoreEdit::NotifyModified() {
  // Recording an undo step marked the editing state; the window shows it in its title and asks before
  // closing.
  if (!m_state.IsModified())
    return;
  if (auto* document = dynamic_cast<TQMXMDIChild*>(GetParent()); document && !document->IsModified())
    document->SetModified(true);
}
