// Copy, Cut, Clear and Paste over an editing state, with a clipboard of the test's own and, for the
// exchange between two programs, the desktop's clipboard: the block layout, the insertion point after a
// paste, the clip fixtures that are refused (nothing changes, no step is left), the room that a replaced
// selection makes, and a copy that fails.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "common/ClipFixtures.h"
#include "editor/Clipboard.h"
#include "editor/EditFixture.h"
#include "editor/EditUndo.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "ntn/StaffRange.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/Services.h"

namespace {

// An item whose GetNote(0) is null gives 1000, a value no test here expects as a position, so a
// bar or rest in the wrong place fails the comparison instead of dereferencing null. The index
// must name an existing item.
int NotePosition(TMusicStaff& staff, int index) {
  TMusicNote* note = staff.GetItem(index)->GetNote(0);
  return note ? note->GetPosition() : 1000;
}

// Each test starts from a new score whose staff already holds two items, one at index 0 and one at
// the end. Entered notes go between them, so the first is item 1 and three notes make five items.
class ClipboardCommands : public ::testing::Test {
protected:
  ClipboardCommands() : fx(NewScore()) {}

  // Notes at the staff positions, entered one after another from the insertion point.
  void EnterNotes(std::initializer_list<int> positions) {
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with fewer
    // notes. After {0, 2, 4} the notes are items 1 to 3 and the insertion point is 4.
    for (const int position : positions) {
      fx.state.SetCaretPosition(position);
      ASSERT_TRUE(fx.entry.DoCommand(CmdInsertNote));
    }
  }
  // The selection runs from the lower index up to, but not including, the higher one, and either
  // end may be the insertion point. (3, 1) takes items 1 and 2; equal values select nothing.
  void Select(int insertionPoint, int anchor) {
    fx.state.SetInsertionPoint(insertionPoint, anchor);
    fx.entry.UpdateEntryState();
  }
  // Sets the fields directly instead of calling SetData, so the clipboard sends no notice of a
  // change and the answer of IsClipAvailable stays as it was.
  void PutOnClipboard(const std::vector<uint8_t>& bytes) {
    clipboard.MimeType = kClipMimeType;
    clipboard.Data = bytes;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& box : boxes.Shown)
      captions.push_back(box.Caption);
    return captions;
  }

  // The commands are never handed the clipboard or the message boxes, so both must be in place
  // before a command runs. Members are built in this order and destroyed in reverse, so these two
  // outlive the editing state.
  TMemoryClipboard clipboard;
  TScriptedMessageBoxes boxes;
  TEditFixture fx;
};

TEST_F(ClipboardCommands, CopyingTwoNotesPutsABlockThatStartsWithTheirCount) {
  EnterNotes({0, 2, 4});
  Select(3, 1);
  ASSERT_TRUE(Copy(fx.state));
  ASSERT_EQ(clipboard.MimeType, kClipMimeType);
  const std::vector<uint8_t>& block = clipboard.Data;
  ASSERT_GE(block.size(), 6u);
  // Counts and version are 16-bit words with the low byte first: two notes give the bytes 2, 0
  // here and again at offset 4. The shift binds tighter than the OR, so no parentheses are needed.
  EXPECT_EQ(block[0] | block[1] << 8, 2) << "the leading count";
  EXPECT_EQ(block[2] | block[3] << 8, kCurrentMinorVersion);
  EXPECT_EQ(block[4] | block[5] << 8, 2) << "the clip's own count";
  // The whole block is the clip's size plus 4: the leading count and two zero bytes after the clip.
  EXPECT_EQ(block.size(), fx.state.GetSelection().GetStreamSize() + 4);
  EXPECT_EQ(block[block.size() - 2], 0);
  EXPECT_EQ(block[block.size() - 1], 0);
  EXPECT_TRUE(IsClipAvailable());
  EXPECT_TRUE(boxes.Shown.empty());
  // Copying changes neither the score nor the history.
  EXPECT_EQ(fx.undo.GetUndoCount(), 3);
}

TEST_F(ClipboardCommands, PasteInsertsBeforeTheInsertionPointWhichStaysInFront) {
  EnterNotes({0, 2, 4});
  Select(3, 1);
  ASSERT_TRUE(Copy(fx.state));
  // Equal ends mean no selection, so the paste only adds. Index 4 is the staff's last item, just
  // behind the note at 4, and the five items become seven.
  Select(4, 4);
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  ASSERT_TRUE(Paste(fx.state, fx.entryState));
  TMusicStaff& staff = fx.Staff();
  ASSERT_EQ(staff.GetItemCount(), 7);
  const int expected[] = {0, 2, 4, 0, 2};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(NotePosition(staff, i + 1), expected[i]) << "item " << i + 1;
  // The index does not move, but it now names the first pasted note instead of the staff's last
  // item.
  EXPECT_EQ(fx.state.GetInsertionPoint(), 4);
  EXPECT_EQ(fx.state.GetAnchor(), 4);
  EXPECT_EQ(fx.undo.PeekUndo().type, UndoInsertion);
  EXPECT_EQ(fx.undo.PeekUndo().id, CmdPaste);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
}

TEST_F(ClipboardCommands, PasteReplacesTheSelectionAndOneUndoBringsItBack) {
  EnterNotes({0, 2, 4, 6});
  Select(2, 1);
  ASSERT_TRUE(Copy(fx.state));
  Select(5, 3); // the notes at 4 and 6
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  ASSERT_TRUE(Paste(fx.state, fx.entryState));
  TMusicStaff& staff = fx.Staff();
  ASSERT_EQ(staff.GetItemCount(), 5); // two notes replaced by one
  EXPECT_EQ(NotePosition(staff, 2), 2);
  EXPECT_EQ(NotePosition(staff, 3), 0);
  // The insertion point was the upper end of the selection, 5, and drops to the lower end, 3,
  // where the new note stands. The undo below must restore both ends, including which of them was
  // the insertion point.
  EXPECT_EQ(fx.state.GetInsertionPoint(), 3);
  EXPECT_FALSE(fx.state.HasSelection());
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 5);
  EXPECT_EQ(fx.state.GetAnchor(), 3);
}

TEST_F(ClipboardCommands, EveryRefusedClipLeavesStaffSelectionAndHistoryAlone) {
  int refused = 0;
  for (const TClipManifestEntry& c : ReadClipManifest()) {
    if (c.result == "true")
      continue;
    SCOPED_TRACE(c.name);
    // A recorder for each case lets the test demand exactly one box per refusal; a shared one
    // would add them up. It has to exist before Paste runs.
    TScriptedMessageBoxes caseBoxes;
    TEditFixture f(NewScore());
    for (const int position : {0, 2, 4}) {
      f.state.SetCaretPosition(position);
      ASSERT_TRUE(f.entry.DoCommand(CmdInsertNote));
    }
    // Cleared after the notes are entered, so that a set flag at the end can come only from the
    // refused paste.
    f.state.SetModified(false);
    // Items 1 and 2 are selected, which a successful paste would remove. A paste that deleted the
    // selection before checking the clip would show up in the score bytes. Here the insertion
    // point is the lower end.
    f.state.SetInsertionPoint(1, 3);
    f.entry.UpdateEntryState();
    PutOnClipboard(ReadClipFixture(c.name));
    // Without this, a fixture that read as empty could be refused too, and the case would pass
    // without testing the clip it names.
    ASSERT_FALSE(clipboard.Data.empty());
    const std::vector<uint8_t> before = EditScoreBytes(*f.score);
    const int steps = f.undo.GetUndoCount();

    EXPECT_FALSE(Paste(f.state, f.entryState));
    EXPECT_TRUE(EditScoreBytes(*f.score) == before);
    EXPECT_EQ(f.state.GetInsertionPoint(), 1);
    EXPECT_EQ(f.state.GetAnchor(), 3);
    EXPECT_EQ(f.undo.GetUndoCount(), steps);
    EXPECT_FALSE(f.state.IsModified());
    ASSERT_EQ(caseBoxes.Shown.size(), 1u);
    EXPECT_EQ(caseBoxes.Shown[0].Caption, "Paste Error");
    EXPECT_EQ(caseBoxes.Shown[0].Text, "An error was detected during the Paste operation. The clipboard is either "
                                       "corrupted or too large for the active staff.");
    ++refused;
  }
  EXPECT_GT(refused, 0) << "the manifest was read";
}

TEST_F(ClipboardCommands, EverySoundClipThatFitsIsPastedAndUndoneWhole) {
  for (const TClipManifestEntry& c : ReadClipManifest()) {
    if (c.result != "true")
      continue;
    SCOPED_TRACE(c.name);
    TEditFixture f(NewScore());
    PutOnClipboard(ReadClipFixture(c.name));
    const std::vector<uint8_t> before = EditScoreBytes(*f.score);
    ASSERT_TRUE(Paste(f.state, f.entryState));
    // The new score's own two items are taken off, which leaves the number of items the clip
    // brought.
    const int pasted = f.Staff().GetItemCount() - 2;
    // An empty clip leaves no step behind, so there is nothing for CmUndo to take back and the
    // checks below do not apply.
    if (pasted == 0) {
      EXPECT_EQ(f.undo.GetUndoCount(), 0) << "an empty clip into no selection changes nothing";
      continue;
    }
    EXPECT_EQ(f.state.GetInsertionPoint(), 1);
    ASSERT_EQ(f.undo.GetUndoCount(), 1);
    ASSERT_TRUE(CmUndo(f.state));
    EXPECT_TRUE(EditScoreBytes(*f.score) == before);
  }
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(ClipboardCommands, PastedItemsTakeTheirContextFromWhereTheyLand) {
  // A clip of a bass clef and a key signature, pasted before a key signature of the staff: the pasted
  // key signature reads in the bass clef it follows, whatever the clip says, and so does the one after.
  TMusicStaff source;
  source.PutItem(std::make_unique<TClefData>(ClefBass), 1);
  source.PutItem(std::make_unique<TKeyData>(2, 0), 2);
  std::vector<uint8_t> block = MakeClipboardBlock(TStaffRange(&source, 1, 2));
  ASSERT_FALSE(block.empty());
  auto* written = static_cast<TKeyData*>(source.GetItem(2));
  // PutItem left the key signature in treble although a bass clef stands before it. That makes the
  // later checks tell something: a paste that kept the clip's context would still read treble.
  ASSERT_EQ(written->GetContextClef(), ClefTreble) << "the clip holds the context of where it was made";
  PutOnClipboard(block);
  TMusicStaff& staff = fx.Staff();
  ASSERT_TRUE(staff.InsertItem(std::make_unique<TKeyData>(0, 3), 1));
  Select(1, 1);
  ASSERT_TRUE(Paste(fx.state, fx.entryState));
  // The static_cast that follows is unchecked, so the type must be confirmed first. The clef lands
  // at 1, the pasted key at 2, and the staff's own key moves from 1 to 3.
  ASSERT_EQ(staff.GetItem(2)->GetItemType(), ItemKeySignature);
  EXPECT_EQ(static_cast<TKeyData*>(staff.GetItem(2))->GetContextClef(), ClefBass);
  ASSERT_EQ(staff.GetItem(3)->GetItemType(), ItemKeySignature);
  EXPECT_EQ(static_cast<TKeyData*>(staff.GetItem(3))->GetContextClef(), ClefBass);
}

TEST_F(ClipboardCommands, TheSelectionThatAPasteReplacesMakesRoomForIt) {
  // 11996 items leave room for 4; the clip holds 5 eighths.
  TMusicStaff& staff = fx.Staff();
  while (staff.GetItemCount() < 11996)
    staff.PutItem(std::make_unique<TRestNote>(DurSixteenth), 1);
  PutOnClipboard(ReadClipFixture("five-notes.clip"));
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);

  // With nothing selected, 11996 + 5 = 12001 items, one more than the staff may hold.
  Select(1, 1);
  EXPECT_FALSE(Paste(fx.state, fx.entryState));
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(Captions(), std::vector<std::string>{"Paste Error"});

  Select(2, 1); // one rest goes, so 5 fit
  ASSERT_TRUE(Paste(fx.state, fx.entryState));
  EXPECT_EQ(staff.GetItemCount(), TMusicStaff::kMaxItems);
  // The five pasted notes are items 1 to 5, so item 6 is the first of the remaining rests.
  EXPECT_EQ(staff.GetItem(1)->GetItemType(), ItemNote);
  EXPECT_EQ(staff.GetItem(6)->GetItemType(), ItemRest);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
}

TEST_F(ClipboardCommands, AnEmptyClipTakesTheSelectionAwayUnderOneStep) {
  EnterNotes({0, 2, 4});
  PutOnClipboard(ReadClipFixture("empty.clip"));
  Select(3, 1);
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  ASSERT_TRUE(Paste(fx.state, fx.entryState));
  // Five items less the two selected. The note at 4 moves up to index 1, and a single undo brings
  // both notes back.
  EXPECT_EQ(fx.Staff().GetItemCount(), 3);
  EXPECT_EQ(NotePosition(fx.Staff(), 1), 4);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
}

TEST_F(ClipboardCommands, ACopyThatFailsTellsSoAndCutThenDeletesNothing) {
  EnterNotes({0, 2});
  // Three recognisable bytes, so that a failed copy which emptied or overwrote the clipboard would
  // be seen at the end.
  PutOnClipboard({1, 2, 3});
  clipboard.Busy = true;
  Select(3, 1);
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  const int steps = fx.undo.GetUndoCount();

  EXPECT_FALSE(Copy(fx.state));
  // Cut has to copy before it deletes and stop when the copy fails; otherwise the notes would be
  // in neither place.
  EXPECT_FALSE(Cut(fx.state, fx.entryState));
  // One box for each command, so Cut does not report its failed copy twice. The outer parentheses
  // keep the preprocessor from splitting the macro's arguments at the comma inside the braces.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Operation Error", "Operation Error"}));
  EXPECT_EQ(boxes.Shown[0].Text, "An error was detected during the execution of the operation.");
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 3);
  EXPECT_EQ(fx.state.GetAnchor(), 1);
  EXPECT_EQ(clipboard.Data, (std::vector<uint8_t>{1, 2, 3})) << "the clipboard is as it was";
}

TEST_F(ClipboardCommands, CutAndClearDeleteTheSelectionUnderTheirOwnSteps) {
  struct TCase {
    int command;
    bool copies;
  };
  for (const TCase c : {TCase{CmdCut, true}, TCase{CmdClear, false}}) {
    SCOPED_TRACE(c.command);
    TEditFixture f(NewScore());
    for (const int position : {0, 2, 4}) {
      f.state.SetCaretPosition(position);
      ASSERT_TRUE(f.entry.DoCommand(CmdInsertNote));
    }
    // The fixture's clipboard lasts through both cases. Left uncleared, the data from Cut would
    // make Clear look as if it had copied.
    clipboard.MimeType.clear();
    clipboard.Data.clear();
    // Selects item 2 alone, the note at 2. Four items remain, and the note at 4 takes its index.
    f.state.SetInsertionPoint(3, 2);
    const std::vector<uint8_t> before = EditScoreBytes(*f.score);
    ASSERT_TRUE(c.command == CmdCut ? Cut(f.state, f.entryState) : Clear(f.state, f.entryState));
    EXPECT_EQ(f.Staff().GetItemCount(), 4);
    EXPECT_EQ(NotePosition(f.Staff(), 2), 4);
    EXPECT_EQ(f.state.GetInsertionPoint(), 2);
    EXPECT_EQ(f.undo.PeekUndo().id, c.command);
    EXPECT_EQ(!clipboard.Data.empty(), c.copies);
    ASSERT_TRUE(CmUndo(f.state));
    EXPECT_TRUE(EditScoreBytes(*f.score) == before);
  }
  TEditFixture none(NewScore());
  EXPECT_FALSE(Clear(none.state, none.entryState)) << "nothing to clear";
  EXPECT_EQ(none.undo.GetUndoCount(), 0);
}

TEST_F(ClipboardCommands, TheClipFlagFollowsTheClipboard) {
  clipboard.SetData("text/plain", {'a'});
  EXPECT_FALSE(IsClipAvailable());
  // Another program puts a clip there.
  clipboard.SetData(kClipMimeType, ReadClipFixture("notes.clip"));
  EXPECT_TRUE(IsClipAvailable());
  clipboard.SetData("text/plain", {'b'});
  EXPECT_FALSE(IsClipAvailable());
  // A clipboard that changes behind the program's back is asked again at the next focus gain.
  clipboard.MimeType = kClipMimeType;
  // The answer is a remembered one: the format already matches, but no change was announced, so it
  // stays false until RefreshClipAvailable looks again.
  EXPECT_FALSE(IsClipAvailable());
  RefreshClipAvailable();
  EXPECT_TRUE(IsClipAvailable());
}

// Two editing states, each as one program's window, exchange a clip through the desktop's clipboard
// (the process's own under the offscreen platform; between programs on a desktop).
TEST(DesktopClipboard, AClipCopiedInOneScoreIsPastedIntoAnother) {
  // These tests do not use the fixture, so no memory clipboard stands in and the commands reach
  // Qt's. That needs a running QGuiApplication.
  ASSERT_NE(QGuiApplication::clipboard(), nullptr);
  TScriptedMessageBoxes boxes;
  TEditFixture from(NewScore());
  TEditFixture into(NewScore());
  for (const int position : {-3, 5}) {
    from.state.SetCaretPosition(position);
    ASSERT_TRUE(from.entry.DoCommand(CmdInsertNote));
  }
  from.state.SetInsertionPoint(3, 1);
  ASSERT_TRUE(Copy(from.state));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(kClipMimeType));

  QGuiApplication::clipboard()->setText("something else");
  EXPECT_FALSE(IsClipAvailable()) << "the clipboard's change is noticed";
  // Text in place of a clip makes Paste return false without a message, as the final check for no
  // boxes confirms. An unusable clip, by contrast, brings up the error box.
  EXPECT_FALSE(Paste(into.state, into.entryState)) << "no clip of the format";
  ASSERT_TRUE(Copy(from.state));
  EXPECT_TRUE(IsClipAvailable());
  ASSERT_TRUE(Paste(into.state, into.entryState));
  ASSERT_EQ(into.Staff().GetItemCount(), 4);
  EXPECT_EQ(NotePosition(into.Staff(), 1), -3);
  EXPECT_EQ(NotePosition(into.Staff(), 2), 5);
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST(DesktopClipboard, ABlockAboveTheBoundIsRefusedUnread) {
  TScriptedMessageBoxes boxes;
  TEditFixture f(NewScore());
  // Not deleted here, because setMimeData hands ownership to the clipboard.
  auto* data = new QMimeData;
  // A sound clip with a tail that makes the block larger than any paste takes.
  QByteArray bytes(static_cast<qsizetype>(kMaxClipBytes + 1), '\0');
  const std::vector<uint8_t> notes = ReadClipFixture("notes.clip");
  std::copy(notes.begin(), notes.end(), bytes.begin());
  data->setData(kClipMimeType, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
  const std::vector<uint8_t> before = EditScoreBytes(*f.score);
  EXPECT_FALSE(Paste(f.state, f.entryState));
  EXPECT_TRUE(EditScoreBytes(*f.score) == before);
  EXPECT_EQ(f.undo.GetUndoCount(), 0);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, "Paste Error");
  // The desktop's clipboard outlives the test, so the oversized block is removed before another
  // test can find it.
  QGuiApplication::clipboard()->clear();
}

} // namespace
