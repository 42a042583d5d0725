#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/Dialog.h"
#include "platform/owl/Services.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QWindow>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Order;

// An edit that records its transfers and may refuse to close.
class TCheckedEdit : public TEdit {
public:
  TCheckedEdit(TWindow* parent, unsigned id, unsigned limit, bool agrees = true)
      : TEdit(parent, id, limit), m_agrees(agrees) {}
  bool CanClose() override {
    Order.push_back("can-close:" + std::to_string(GetId()));
    return m_agrees;
  }
  size_t Transfer(void* buffer, TTransferDirection direction) override {
    Order.push_back(std::string(direction == TTransferDirection::Get ? "get:" : "set:") + std::to_string(GetId()));
    return TEdit::Transfer(buffer, direction);
  }
  bool m_agrees;
};

struct TBuffer {
  char Title[8];
  uint16_t Flag; // after an odd-sized field: aligned as the struct has it
  char Author[5];
};

class TTestDialog : public TDialog {
public:
  TTestDialog(TBuffer& buffer, bool secondAgrees) : TDialog(nullptr, 531, "Song Author Info") {
    Title = new TCheckedEdit(this, 100, sizeof buffer.Title);
    Flag = new TCheckBox(this, 105, "&Flag");
    Author = new TCheckedEdit(this, 101, sizeof buffer.Author, secondAgrees);
    new TStatic(this, 110, "not transferred");
    new TButton(this, IDOK, "OK", true);
    new TButton(this, IDCANCEL, "Cancel");
    SetTransferBuffer(&buffer);
  }
  TCheckedEdit* Title;
  TCheckBox* Flag;
  TCheckedEdit* Author;
};

// Runs the dialog modally; act runs once it is up (from the event loop) and presses its buttons.
int RunWith(TDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, [act] { act(); });
  return dialog.Execute();
}

TEST(Dialog, TransferRunsThroughTheControlsInCreationOrder) {
  TBuffer buffer{};
  std::strcpy(buffer.Title, "Song");
  buffer.Flag = BF_CHECKED;
  std::strcpy(buffer.Author, "Me");
  TTestDialog dialog(buffer, true);
  Order.clear();
  const int result = RunWith(dialog, [&] {
    EXPECT_EQ("Song", dialog.Title->GetText()); // the buffer reached the controls at set-up
    EXPECT_EQ(BF_CHECKED, dialog.Flag->GetCheck());
    dialog.Title->SetText("A longer title"); // more than the field holds
    dialog.Flag->SetCheck(BF_UNCHECKED);
    dialog.Author->SetText("You");
    static_cast<TButton*>(dialog.GetControl(IDOK))->Click();
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ((std::vector<std::string>{"set:100", "set:101", "can-close:100", "can-close:101", "get:100", "get:101"}),
            Order);
  EXPECT_STREQ("A longe", buffer.Title); // cut to the field, with its zero
  EXPECT_EQ(BF_UNCHECKED, buffer.Flag);
  EXPECT_STREQ("You", buffer.Author);
}

TEST(Dialog, ARefusingControlKeepsTheDialogOpenAndTheBufferUnchanged) {
  TBuffer buffer{};
  std::strcpy(buffer.Title, "Song");
  TTestDialog dialog(buffer, false);
  Order.clear();
  const int result = RunWith(dialog, [&] {
    dialog.Title->SetText("Changed");
    dialog.SendMessage(WM_COMMAND, MakeCommandParam(IDOK, 0), 0);
    EXPECT_TRUE(dialog.IsCreated()); // still open
    EXPECT_EQ((std::vector<std::string>{"set:100", "set:101", "can-close:100", "can-close:101"}), Order);
    static_cast<QPushButton*>(dialog.GetWidget()->findChild<QWidget*>("id2"))->click(); // Cancel
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_STREQ("Song", buffer.Title);
}

TEST(Dialog, ControlsAreFoundByTheirIds) {
  TBuffer buffer{};
  TTestDialog dialog(buffer, true);
  RunWith(dialog, [&] {
    QWidget* w = dialog.GetWidget();
    EXPECT_NE(nullptr, w->findChild<QLineEdit*>("id100"));
    EXPECT_NE(nullptr, w->findChild<QCheckBox*>("id105"));
    EXPECT_NE(nullptr, w->findChild<QPushButton*>("id1"));
    EXPECT_EQ("Song Author Info", w->windowTitle().toStdString());
    dialog.CmCancel();
  });
  EXPECT_FALSE(dialog.IsCreated()); // the widgets go when the modal run ends
}

TEST(Dialog, EscapeCancels) {
  TBuffer buffer{};
  TTestDialog dialog(buffer, true);
  const int result = RunWith(dialog, [&] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.GetWidget(), &escape);
  });
  EXPECT_EQ(IDCANCEL, result);
}

TEST(Dialog, AShortBufferIsNeverWrittenPast) {
  struct TShort {
    char Title[8];
  } shortBuffer{};
  TBuffer full{};
  TTestDialog dialog(full, true);
  dialog.SetTransferBuffer(&shortBuffer, sizeof shortBuffer);
#ifdef NDEBUG
  RunWith(dialog, [&] {
    dialog.Title->SetText("x");
    dialog.CmOk();
  });
  EXPECT_STREQ("x", shortBuffer.Title);
#else
  EXPECT_DEATH(RunWith(dialog, [&] { dialog.CmOk(); }), "transfer buffer smaller");
#endif
}

} // namespace

// Deleting an item moves the later ones up, before and after the list has its window; the selection
// of a later item moves with it.
TEST(Dialog, DeletingAListItemMovesTheLaterOnesUp) {
  for (const bool created : {false, true}) {
    SCOPED_TRACE(created);
    TWindow parent(nullptr, "parent");
    if (created)
      parent.Create();
    auto* list = new TListBox(&parent, 110, {}, true);
    if (created)
      list->Create();
    for (const char* text : {"a", "b", "c", "d"})
      list->AddString(text);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    EXPECT_TRUE(list->DeleteString(1));
    EXPECT_FALSE(list->DeleteString(3));
    EXPECT_FALSE(list->DeleteString(-1));
    ASSERT_EQ(3, list->GetCount());
    EXPECT_EQ("a", list->GetString(0));
    EXPECT_EQ("c", list->GetString(1));
    EXPECT_EQ("d", list->GetString(2));
    EXPECT_EQ(std::vector<int>{2}, list->GetSelIndexes());
  }
}

// A dialog's Help button opens help while the dialog is modal: the help window takes the user's clicks
// (a modal dialog shuts out the program's other windows) and stays above the dialog it was asked from.
TEST(Help, AWindowOpenedOverAModalDialogTakesClicks) {
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_TRUE(RunEventLoopUntil([&] { return QApplication::activeModalWidget() == &dialog; }));
  WinHelp(nullptr, "QVR.HLP", HELP_CONTEXT, 12345);
  QTextBrowser* viewer = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    viewer = viewer ? viewer : qobject_cast<QTextBrowser*>(window);
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(RunEventLoopUntil([&] { return viewer->isVisible(); }));

  // A click as the window system hands it to the help window.
  struct TClicks : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
      return false;
    }
  } clicks;
  viewer->viewport()->installEventFilter(&clicks);
  const QPointF at(20, 20);
  QMouseEvent press(QEvent::MouseButtonPress, at, viewer->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(viewer->windowHandle(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewer->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(viewer->windowHandle(), &release);
  EXPECT_EQ(1, clicks.count);
  EXPECT_EQ(dialog.windowHandle(), viewer->windowHandle()->transientParent());
  WinHelp(nullptr, "QVR.HLP", HELP_QUIT, 0);
  RunEventLoopFor(20);
}
