// What the editing logic asks of the window around it: sounds, repaints, scrolling, the active staff's
// view and the item dialogs. The editing control implements it; tests script it. The default does nothing
// and answers as a window that shows every staff and whose dialogs are cancelled.
#pragma once

#include <string>

class TNotatedItem;
class TTransposeConflicts;
class TWindow;
struct TTransposeChoice;

// The two short system sounds.
enum class TEditBeep : int {
  Refused = 0,  // a change of the selection that cannot be made
  Default = -1, // a key or command that does nothing here
};

class TEditHost {
public:
  TEditHost() = default;
  TEditHost(const TEditHost&) = delete;
  TEditHost& operator=(const TEditHost&) = delete;
  virtual ~TEditHost() = default;

  virtual void Beep(TEditBeep kind) { (void)kind; }
  // The view after its items changed, the status line, and the caret scrolled into view.
  virtual void Refresh() {}
  virtual void ShowStatus() {}
  virtual void EnsureCaretVisible() {}
  virtual void EnsureActiveStaffVisible() {}
  virtual void ScrollToShowBar(int index) { (void)index; }
  // The staff views after a staff's boundaries or lyrics changed.
  virtual void RebuildStaffViews() {}
  // Makes the score's staff the one the view edits, switching the partition when it is not shown. False
  // when the staff cannot be shown; nothing may then change.
  virtual bool SelectStaff(int staffIndex) {
    (void)staffIndex;
    return true;
  }
  // Shows the staves of the partition; an empty name keeps the partition shown now. Called after staves
  // were added, removed, renamed or moved, so the view takes the score's staves again.
  virtual void SelectPartition(const std::string& partition) { (void)partition; }
  // Runs the dialog of the item's kind on the item; true when the user confirmed a change.
  virtual bool EditItem(TNotatedItem& item) {
    (void)item;
    return false;
  }
  // The "PersistentNoteTools" option: the attributes stay chosen after a note is entered.
  virtual bool PersistentNoteTools() const { return false; }

  // Staff tools, Goto and the clipboard (StaffToolCommands.h, GotoCommand.h, Clipboard.h).
  // The window that owns the commands' message boxes and dialogs; null for none.
  virtual TWindow* GetWindow() const { return nullptr; }
  // The window repainted whole, background included, after a change of the whole staff.
  virtual void InvalidateAll() {}
  // The "Staff Transpose" dialog over the choice; true on OK (RunTransposeDialog).
  virtual bool AskTranspose(TTransposeChoice& choice) {
    (void)choice;
    return false;
  }
  // The "Staff Transpose Warning" about the conflict chords, the first one shown; true when the user
  // proceeds (RunTransposeWarning).
  virtual bool WarnTransposeConflict(TTransposeConflicts& conflicts) {
    (void)conflicts;
    return false;
  }
  // The "Goto Measure" dialog with the value in minimum..maximum; true on OK, with the value chosen
  // (RunGotoDialog).
  virtual bool AskGotoMeasure(int& value, int minimum, int maximum) {
    (void)value;
    (void)minimum;
    (void)maximum;
    return false;
  }
  // The caret's vertical place on the screen, for a dialog placed beside it.
  virtual int GetCaretScreenY() const { return 0; }
};
