/*
 * Builds the song information form: the constructor creates the edits and binds them to the
 * caller's block, and the layout step widens them afterwards.
 */
#include "shell/SongInfoDialog.h"

#include "ntn/MusicScore.h"
#include "platform/owl/Controls.h"

#include <QDialog>
#include <QFontMetrics>
#include <QWidget>

TSongInfoDlg::TSongInfoDlg(TWindow* parent, TSongInfo& block) : TMCTDialog(parent, ResourceId, "Song Author Info") {
  // In transfer order; each limit is the field's size with its terminating zero.
  new TEdit(this, 100, sizeof block.title, "&Title:");
  new TEdit(this, 101, sizeof block.author, "&Author:");
  new TEdit(this, 102, sizeof block.copyright1, "Copyright Notice &1");
  new TEdit(this, 103, sizeof block.copyright2, "Copyright Notice &2");
  new TEdit(this, 104, sizeof block.comments, "&Comments", true);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The dialog works on the caller's block itself, so the block must outlive it.
  SetTransferBuffer(&block);
}

void TSongInfoDlg::LayoutControls(QDialog& dialog) {
  TMCTDialog::LayoutControls(dialog);
  // Room for 64 average characters: at 7 pixels each, 448 pixels.
  const int width = QFontMetrics(dialog.font()).averageCharWidth() * 64;
  // These are the ids given in the constructor; an edit added outside this range would keep its
  // default width.
  for (unsigned id = 100; id <= 104; ++id)
    if (TWindow* edit = ChildWithId(id); edit && edit->GetWidget())
      edit->GetWidget()->setMinimumWidth(width);
}
