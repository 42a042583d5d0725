/*
 * Verifies a list box whose items carry a check box image, at three levels: measured sizes, the
 * drawing calls sent to a recording device context, and the pixels of rendered items. Selection
 * and focus are independent here: selection picks the image with the check mark, while focus alone
 * colours the text area. The last test runs the control inside a real dialog to show that the Qt
 * widget uses the same measuring and drawing.
 */
#include "shell/CheckListBox.h"

#include "platform/gdi/QtDC.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/owl/Dialog.h"
#include "shell/Bitmaps.h"

#include "common/QtWidgetsTestApp.h"

#include <QDir>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Navy(0, 0, 128);

// Renders one item into a 120 x 20 image. The item covers y 2 to 18, exactly the 16 pixels of the
// check image, so no vertical centring shifts the pixel positions checked by the callers.
QImage Draw(TQMXMultiSelListBox& list, bool selected, bool focused) {
  TImageDC dc(120, 20);
  TDrawItem item;
  item.ItemId = 0;
  item.Rect = {0, 2, 120, 18};
  item.Selected = selected;
  item.Focused = focused;
  item.Text = "Soprano";
  list.DrawItem(dc, item);
  return dc.Image().copy();
}

// Right and bottom are exclusive. Lightness runs from 0 to 255, so mid grey (128) is not counted
// but black and navy are.
int DarkPixels(const QImage& image, int left, int right, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      n += image.pixelColor(x, y).lightness() < 100;
  return n;
}

} // namespace

TEST(CheckListBox, TheCheckMarkBitmapHasTwoCelsOnATealKey) {
  const QImage bitmap = LoadBitmapResource(IDB_CHECKMARK);
  // Two cels of 16 x 16 side by side: the unchecked box at x 0 and the checked one at x 16.
  ASSERT_EQ(bitmap.size(), QSize(32, 16));
  EXPECT_LE(bitmap.colorCount(), 16);
  TQMXMultiSelListBox list(nullptr, 200, IDB_CHECKMARK, 16, 16);
  EXPECT_EQ(list.GetKeyColor(), TColor(0, 128, 128));
  EXPECT_TRUE(LoadBitmapResource(1).isNull());
}

TEST(CheckListBox, ItemsAreAtLeastTheMinimumHigh) {
  TQMXMultiSelListBox list(nullptr, 200, IDB_CHECKMARK, 16, 16);
  // The text is only 13 high, so the minimum of 16 wins. Measuring twice shows that a repeated
  // call gives the same height.
  EXPECT_EQ(list.MeasureItem(), 16);
  EXPECT_EQ(list.MeasureItem(), 16);
  EXPECT_EQ(list.GetTextHeight(), 13);
  EXPECT_EQ(list.GetItemFont().height, -13);
}

TEST(CheckListBox, TheImageGoesThroughItsMaskInThreeBlits) {
  TQMXMultiSelListBox list(nullptr, 200, IDB_CHECKMARK, 16, 16);
  TRecordingDC dc;
  TDrawItem item;
  item.ItemId = 3;
  item.Rect = {0, 32, 100, 52}; // 20 high: the image box is centred 2 down
  item.Selected = true;
  list.DrawItem(dc, item);
  std::vector<std::string> blits;
  for (const std::string& line : dc.Lines())
    if (line.rfind("BitBlt", 0) == 0)
      blits.push_back(line);
  // XOR, AND, XOR with one rectangle is the classic masked copy: where the mask is white the two
  // XORs cancel and the background returns, where it is black the AND clears the pixel and the
  // last XOR leaves the image. Order matters. Source x 16 is the checked cel, and y is 32 + (20 -
  // 16) / 2 = 34.
  const std::vector<std::string> expected = {
      "BitBlt 0,34 source=16,0,32,16 rop=SRCINVERT",
      "BitBlt 0,34 source=16,0,32,16 rop=SRCAND",
      "BitBlt 0,34 source=16,0,32,16 rop=SRCINVERT",
  };
  EXPECT_EQ(blits, expected);

  TRecordingDC none;
  // Item -1 stands for no item, as in an empty list, and must produce no drawing calls at all.
  item.ItemId = -1;
  list.DrawItem(none, item);
  EXPECT_TRUE(none.Lines().empty());
}

TEST(CheckListBox, TheCheckShowsTheSelectionAndTheHighlightTheFocus) {
  TQMXMultiSelListBox list(nullptr, 200, IDB_CHECKMARK, 16, 16);
  const QImage plain = Draw(list, false, false);
  const QImage checked = Draw(list, true, false);
  const QImage focused = Draw(list, false, true);
  const QDir out(QV_TEST_OUTPUT_DIR);
  // The pictures are enlarged four times for viewing by eye; no check reads them.
  plain.scaled(480, 80).save(out.filePath("checklist-plain.png"));
  checked.scaled(480, 80).save(out.filePath("checklist-checked.png"));
  focused.scaled(480, 80).save(out.filePath("checklist-focused.png"));

  // The key colour is transparent: the list's background shows around the box.
  EXPECT_EQ(plain.pixelColor(0, 2), White);
  EXPECT_EQ(plain.pixelColor(15, 10), White);
  // The box: dark grey and black top-left edges, white inside.
  EXPECT_EQ(plain.pixelColor(1, 3), QColor(128, 128, 128));
  EXPECT_EQ(plain.pixelColor(2, 4), Black);
  EXPECT_EQ(plain.pixelColor(7, 10), White);
  EXPECT_EQ(checked.pixelColor(2, 4), Black);
  // The check mark only when selected; the text is not highlighted for the selection.
  EXPECT_EQ(checked.pixelColor(4, 9), Black);
  EXPECT_EQ(checked.pixelColor(6, 13), Black);
  EXPECT_EQ(plain.pixelColor(6, 13), White);
  // Well to the right of the text: white here shows that selection alone does not highlight the
  // row.
  EXPECT_EQ(checked.pixelColor(110, 10), White);
  // The text in window text on white, or in highlight colours when focused.
  EXPECT_GT(DarkPixels(plain, 19, 80, 2, 18), 20);
  EXPECT_EQ(focused.pixelColor(110, 10), Navy);
  // The first column after the 16 pixel wide box, so the highlight starts right beside the image.
  EXPECT_EQ(focused.pixelColor(16, 3), Navy);
  EXPECT_EQ(focused.pixelColor(7, 10), White); // the box keeps its own colours
}

TEST(CheckListBox, TheListDrawsItsItemsThroughTheControl) {
  TDialog dialog(nullptr, 500);
  auto* list = new TQMXMultiSelListBox(&dialog, 200, IDB_CHECKMARK, 16, 16);
  list->AddString("Soprano");
  list->AddString("Alto");
  ASSERT_TRUE(dialog.Create());
  auto* widget = qobject_cast<QListWidget*>(list->GetWidget());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->sizeHintForRow(0), 16);
  list->SetSelected(1, true);
  widget->resize(120, 60);
  dialog.GetWidget()->show();
  // Lets Qt handle the pending show and resize events before the viewport is grabbed.
  QCoreApplication::processEvents();
  const QImage shot = widget->viewport()->grab().toImage();
  shot.save(QDir(QV_TEST_OUTPUT_DIR).filePath("checklist-widget.png"));
  // Both rows contain the box with its dark edges, so an absolute count would prove little; the
  // unselected row 0 serves as the baseline for row 1.
  EXPECT_GT(DarkPixels(shot, 3, 13, 16, 32), DarkPixels(shot, 3, 13, 0, 16)); // row 1 has its check
  dialog.Destroy();
}
