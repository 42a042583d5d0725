// The editing control's mouse, driven by mouse events sent to its widget as Qt delivers them: the drag
// selection with its auto-scroll timer, the double click on a bar, and the popup menus.
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "editor/ScoreEdit.h"
#include "platform/owl/Menu.h"

#include "ScoreWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <set>
#include <vector>

namespace {

// A frame that records the commands that reach it and claims the popups' commands, so their items are
// enabled whatever the editing control handles.
class TRecordingFrame : public TMDIFrame {
public:
  using TMDIFrame::TMDIFrame;
  bool EvCommand(unsigned id) override {
    Commands.push_back(id);
    return TMDIFrame::EvCommand(id);
  }
  bool HandlesCommand(unsigned id) const override { return id >= 32 || TMDIFrame::HandlesCommand(id); }
  std::vector<unsigned> Commands;
};

void SendMouse(QWidget* widget, QEvent::Type type, const TPoint& at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF local(at.x, at.y);
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

QMenu* ShownPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The command ids of the popup's items in order: 0 for a separator, -1 (as unsigned) for a submenu.
std::vector<unsigned> ItemIds(QMenu* menu) {
  TMenu items(menu, nullptr);
  std::vector<unsigned> ids;
  for (int i = 0; i < items.GetMenuItemCount(); ++i)
    ids.push_back(items.GetMenuItemID(i));
  return ids;
}

void ClosePopup() {
  if (QMenu* menu = ShownPopup())
    menu->hide();
  RunEventLoopFor(10);
}

// Clicks the command's item of the shown popup with the button.
void ClickItem(QMenu* menu, unsigned id, Qt::MouseButton button) {
  QAction* action = TMenu(menu, nullptr).FindCommand(id);
  ASSERT_NE(nullptr, action);
  const QRect r = menu->actionGeometry(action);
  const TPoint at{r.center().x(), r.center().y()};
  SendMouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  SendMouse(menu, QEvent::MouseButtonPress, at, button, button);
  SendMouse(menu, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

class ScoreEditMouseTest : public ScoreWindowTest {
protected:
  std::unique_ptr<TMDIFrame> MakeFrame(TMDIClient* client) override {
    auto frame = std::make_unique<TRecordingFrame>("frame", client);
    Recorder = frame.get();
    return frame;
  }
  void TearDown() override {
    ClosePopup();
    ScoreWindowTest::TearDown();
  }

public:
  TScoreEdit& OpenEdit(int bars) {
    Window = Open(ScoreOf({"Main"}, bars));
    TScoreEdit& edit = Window->GetEditor();
    edit.SetActiveLook(true);
    Widget = edit.GetWidget();
    return edit;
  }
  // The y of the active staff's middle line.
  int StaffY(const TScoreEdit& edit) const { return edit.GetActiveLine()->PositionToY(0) + edit.GetVerticalOffset(); }
  // The point on that line where a click puts the insertion point before the item (which is drawn).
  TPoint Before(const TScoreEdit& edit, int item) const {
    EXPECT_TRUE(edit.GetActiveLine()->IsItemDrawn(item)) << item;
    return {edit.GetActiveLine()->GetItemOffset(item) + edit.GetXOrigin(), StaffY(edit)};
  }
  QPoint OnScreen(const TPoint& at) const { return Widget->mapToGlobal(QPoint(at.x, at.y)); }
  TPoint PastRightEdge(const TScoreEdit& edit) const { return {edit.GetClientWidth() + 30, StaffY(edit)}; }
  void Press(const TPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(Widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
  }
  void DragTo(const TPoint& at) { SendMouse(Widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void Release(const TPoint& at) { SendMouse(Widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  // Starts a drag at item 2 and takes it past the right edge until the timer has scrolled a few items.
  void DragPastTheRightEdge(TScoreEdit& edit) {
    Press(Before(edit, 2));
    DragTo(PastRightEdge(edit));
    ASSERT_TRUE(RunEventLoopUntil([&] { return edit.GetState().GetInsertionPoint() >= 6; }));
  }
  // Whether the insertion point stays where it is while the event loop runs for a while.
  bool StaysPut(const TScoreEdit& edit) {
    const int before = edit.GetState().GetInsertionPoint();
    RunEventLoopFor(5 * static_cast<int>(TScoreEdit::kAutoScrollPeriod));
    return edit.GetState().GetInsertionPoint() == before;
  }

  using ScoreWindowTest::Frame;
  TRecordingFrame* Recorder = nullptr;
  TScoreWindow* Window = nullptr;
  QWidget* Widget = nullptr;
};

TEST_F(ScoreEditMouseTest, ADragExtendsTheSelectionFromThePressToThePointer) {
  TScoreEdit& edit = OpenEdit(3);
  Press(Before(edit, 2));
  // The press handler has returned and the drag goes on: no loop waits inside it.
  EXPECT_TRUE(edit.IsMouseTracking());
  EXPECT_EQ(&edit, TWindow::GetCapture());
  DragTo(Before(edit, 7));
  EXPECT_EQ(2, edit.GetState().GetAnchor());
  EXPECT_EQ(7, edit.GetState().GetInsertionPoint());
  DragTo(Before(edit, 4));
  EXPECT_EQ(4, edit.GetState().GetInsertionPoint());
  Release(Before(edit, 4));
  EXPECT_FALSE(edit.IsMouseTracking());
  EXPECT_EQ(nullptr, TWindow::GetCapture());
  // After the release a move changes nothing, even one that claims the button is held.
  DragTo(Before(edit, 9));
  EXPECT_EQ(2, edit.GetState().GetAnchor());
  EXPECT_EQ(4, edit.GetState().GetInsertionPoint());
  // With Shift the press extends the selection it finds.
  Press(Before(edit, 6), Qt::ShiftModifier);
  EXPECT_EQ(2, edit.GetState().GetAnchor());
  EXPECT_EQ(6, edit.GetState().GetInsertionPoint());
  Release(Before(edit, 6));
}

TEST_F(ScoreEditMouseTest, AClickWithCtrlOrASecondButtonOnlyFocuses) {
  TScoreEdit& edit = OpenEdit(3);
  edit.SetCursor(3);
  struct TCase {
    const char* name;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"ctrl", Qt::LeftButton, Qt::ControlModifier},
               {"right held", Qt::LeftButton | Qt::RightButton, Qt::NoModifier},
               {"middle held", Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier}};
  for (const TCase& c : cases) {
    SendMouse(Widget, QEvent::MouseButtonPress, Before(edit, 8), Qt::LeftButton, c.held, c.modifiers);
    EXPECT_EQ(3, edit.GetState().GetInsertionPoint()) << c.name;
    EXPECT_FALSE(edit.IsMouseTracking()) << c.name;
    Release(Before(edit, 8));
  }
}

TEST_F(ScoreEditMouseTest, PastAnEdgeTheTimerScrollsOnUntilTheRelease) {
  TScoreEdit& edit = OpenEdit(30);
  Press(Before(edit, 2));
  DragTo(PastRightEdge(edit));
  // Crossing the edge moves one item at once; the rest is the timer's, with no further event.
  EXPECT_EQ(3, edit.GetState().GetInsertionPoint());
  ASSERT_TRUE(RunEventLoopUntil([&] { return edit.GetState().GetInsertionPoint() >= 30; }, 8000));
  EXPECT_EQ(2, edit.GetState().GetAnchor());
  EXPECT_GT(edit.FirstShownItem(), 5); // the view has followed
  // Moving about out there neither hurries it (the moves step nothing) nor holds it up.
  const int at = edit.GetState().GetInsertionPoint();
  for (int i = 0; i < 20; ++i)
    DragTo({PastRightEdge(edit).x + i, PastRightEdge(edit).y});
  EXPECT_EQ(at, edit.GetState().GetInsertionPoint());
  for (int i = 0; i < 100 && edit.GetState().GetInsertionPoint() < at + 3; ++i) {
    DragTo({PastRightEdge(edit).x + i % 7, PastRightEdge(edit).y});
    RunEventLoopFor(5);
  }
  EXPECT_GE(edit.GetState().GetInsertionPoint(), at + 3);
  Release(PastRightEdge(edit));
  EXPECT_TRUE(StaysPut(edit));
  EXPECT_EQ(2, edit.GetState().GetAnchor());
}

TEST_F(ScoreEditMouseTest, PastTheLeftEdgeTheSelectionGrowsBackwards) {
  TScoreEdit& edit = OpenEdit(30);
  edit.SetCursor(100);
  const TPoint start = Before(edit, edit.GetActiveLine()->FirstDrawnItem() + 3);
  Press(start);
  const int anchor = edit.GetState().GetAnchor();
  DragTo({0, start.y});
  ASSERT_TRUE(RunEventLoopUntil([&] { return edit.GetState().GetInsertionPoint() <= anchor - 10; }, 5000));
  Release({0, start.y});
  EXPECT_EQ(anchor, edit.GetState().GetAnchor());
  EXPECT_TRUE(StaysPut(edit));
}

TEST_F(ScoreEditMouseTest, ADragBackInsideStopsTheScrolling) {
  TScoreEdit& edit = OpenEdit(30);
  DragPastTheRightEdge(edit);
  const int first = edit.GetActiveLine()->FirstDrawnItem();
  const TPoint inside = Before(edit, first + 4);
  DragTo(inside);
  EXPECT_EQ(first + 4, edit.GetState().GetInsertionPoint());
  EXPECT_TRUE(StaysPut(edit));
  EXPECT_TRUE(edit.IsMouseTracking()); // the drag itself goes on
  DragTo(Before(edit, first + 6));
  EXPECT_EQ(first + 6, edit.GetState().GetInsertionPoint());
  Release(Before(edit, first + 6));
}

TEST_F(ScoreEditMouseTest, WhateverTakesTheDragAwayEndsItAndItsTimer) {
  struct TCase {
    const char* name;
    void (*end)(ScoreEditMouseTest& test, TScoreEdit& edit);
  } cases[] = {
      {"release", [](ScoreEditMouseTest& t, TScoreEdit& edit) { t.Release(t.PastRightEdge(edit)); }},
      {"move without the button",
       [](ScoreEditMouseTest& t, TScoreEdit& edit) {
         SendMouse(t.Widget, QEvent::MouseMove, t.PastRightEdge(edit), Qt::NoButton, Qt::NoButton);
       }},
      {"capture taken", [](ScoreEditMouseTest& t, TScoreEdit&) { t.Frame->SetCapture(); }},
      {"focus lost", [](ScoreEditMouseTest&, TScoreEdit& edit) { edit.EvKillFocus(); }},
  };
  TScoreEdit& edit = OpenEdit(40);
  for (const TCase& c : cases) {
    edit.SetCursor(1);
    DragPastTheRightEdge(edit);
    c.end(*this, edit);
    RunEventLoopFor(2 * static_cast<int>(TScoreEdit::kAutoScrollPeriod));
    EXPECT_FALSE(edit.IsMouseTracking()) << c.name;
    EXPECT_TRUE(StaysPut(edit)) << c.name;
    EXPECT_NE(&edit, TWindow::GetCapture()) << c.name;
    Frame->ReleaseCapture();
  }
}

TEST_F(ScoreEditMouseTest, ClosingTheWindowMidDragEndsTheDragCleanly) {
  TScoreEdit& edit = OpenEdit(30);
  DragPastTheRightEdge(edit);
  Window->CloseWindow();
  // The window's widgets are gone; its objects live until their deletion, queued, runs.
  EXPECT_FALSE(edit.IsMouseTracking());
  // Ticks that were due, and the window's deletion, come and go.
  RunEventLoopFor(5 * static_cast<int>(TScoreEdit::kAutoScrollPeriod));
  EXPECT_EQ(nullptr, TWindow::GetCapture());
  EXPECT_TRUE(Client->GetChildren().empty());
}

TEST_F(ScoreEditMouseTest, ADoubleClickSelectsTheBarWithItsOpeningBarLine) {
  // Three bars: bar lines at 0, 5, 10 and 15, quarter notes between them.
  struct TCase {
    int clickedItem;
    int first, last; // the selection
  } cases[] = {{2, 1, 5}, {7, 5, 10}, {9, 5, 10}, {12, 10, 15}};
  TScoreEdit& edit = OpenEdit(3);
  ASSERT_EQ(15, edit.GetActiveStaff()->GetLastIndex());
  for (const TCase& c : cases) {
    // As Qt delivers a double click: press, release, press, double click, release.
    const TPoint at = Before(edit, c.clickedItem);
    Press(at);
    Release(at);
    Press(at);
    SendMouse(Widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    // The button still held after the double click does not drag the selection away.
    DragTo({at.x + 1, at.y});
    Release({at.x + 1, at.y});
    EXPECT_EQ(c.first, edit.GetState().GetAnchor()) << c.clickedItem;
    EXPECT_EQ(c.last, edit.GetState().GetInsertionPoint()) << c.clickedItem;
    EXPECT_FALSE(edit.IsMouseTracking());
  }
}

TEST_F(ScoreEditMouseTest, TheRightButtonOpensTheInsertionOrTheSelectionPopup) {
  constexpr unsigned kSubmenu = static_cast<unsigned>(-1);
  const std::vector<unsigned> insertion{128, 129, 130, 131, 0, 34, 0, kSubmenu, kSubmenu};
  const std::vector<unsigned> selection{32, 33, 35, 39, 0, 113, 115, 0, 116, 119, 120, 114, 117, 118, 121, 0, 111, 112};
  struct TCase {
    bool selected;
    bool setsInsertionPoint;
    const std::vector<unsigned>& items;
    bool movesInsertionPoint;
  } cases[] = {{false, false, insertion, false},
               {false, true, insertion, true},
               {true, false, selection, false},
               {true, true, selection, false}};
  TScoreEdit& edit = OpenEdit(3);
  for (const TCase& c : cases) {
    const std::string name = std::string(c.selected ? "selection" : "none") + (c.setsInsertionPoint ? ", sets" : "");
    AppOptions[TOption::RtMouseSetsInsPt] = c.setsInsertionPoint;
    edit.SetCursor(2);
    if (c.selected)
      edit.SetCursor(4, true);
    const TPoint at = Before(edit, 8);
    SendMouse(Widget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QMenu* menu = ShownPopup();
    ASSERT_NE(nullptr, menu) << name;
    EXPECT_EQ(c.items, ItemIds(menu)) << name;
    EXPECT_EQ(c.movesInsertionPoint ? 8 : c.selected ? 4 : 2, edit.GetState().GetInsertionPoint()) << name;
    EXPECT_EQ(c.selected ? 2 : edit.GetState().GetInsertionPoint(), edit.GetState().GetAnchor()) << name;
    // At the mouse, or at the caret where the click has put it.
    const TPoint shownAt = c.movesInsertionPoint ? edit.GetCaretPoint() : at;
    EXPECT_EQ(OnScreen(shownAt), menu->pos()) << name;
    SendMouse(Widget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    ClosePopup();
  }
}

TEST_F(ScoreEditMouseTest, APopupItemChosenPostsItsCommandToTheFrame) {
  // Where the click has placed the insertion point, only the left button chooses; otherwise either does.
  struct TCase {
    bool setsInsertionPoint;
    bool rightButtonChooses;
  } cases[] = {{false, true}, {true, false}};
  TScoreEdit& edit = OpenEdit(3);
  for (const TCase& c : cases) {
    AppOptions[TOption::RtMouseSetsInsPt] = c.setsInsertionPoint;
    edit.SetCursor(2);
    Recorder->Commands.clear();
    SendMouse(Widget, QEvent::MouseButtonPress, Before(edit, 6), Qt::RightButton, Qt::RightButton);
    QMenu* menu = ShownPopup();
    ASSERT_NE(nullptr, menu);
    ClickItem(menu, 129, Qt::RightButton);
    RunEventLoopFor(20);
    if (!c.rightButtonChooses) {
      ASSERT_EQ(menu, ShownPopup()) << "still open";
      EXPECT_TRUE(Recorder->Commands.empty());
      ClickItem(menu, 129, Qt::LeftButton);
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Recorder->Commands.empty(); })) << c.setsInsertionPoint;
    EXPECT_EQ(std::vector<unsigned>{129}, Recorder->Commands);
    EXPECT_EQ(nullptr, ShownPopup());
  }
}

TEST_F(ScoreEditMouseTest, TheMiddleButtonOpensTheScorePopupAndNoPopupOpensDuringADrag) {
  TScoreEdit& edit = OpenEdit(3);
  const TPoint at = Before(edit, 3);
  SendMouse(Widget, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
  QMenu* menu = ShownPopup();
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ((std::vector<unsigned>{64, 0, 36}), ItemIds(menu));
  EXPECT_EQ(OnScreen(at), menu->pos());
  ClickItem(menu, 36, Qt::RightButton); // chosen with the left button only
  RunEventLoopFor(20);
  EXPECT_TRUE(Recorder->Commands.empty());
  ClosePopup();

  Press(at);
  for (Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton}) {
    SendMouse(Widget, QEvent::MouseButtonPress, at, button, Qt::LeftButton | button);
    EXPECT_EQ(nullptr, ShownPopup()) << button;
  }
  Release(at);
}

TEST_F(ScoreEditMouseTest, TheGraveAndTildeKeysOpenThePopupAtTheCaret) {
  TScoreEdit& edit = OpenEdit(30);
  struct TCase {
    bool selected;
    char key;
    unsigned firstItem;
  } cases[] = {{false, '`', 128}, {true, '`', 32}, {false, '~', 128}, {true, '~', 32}};
  for (const TCase& c : cases) {
    edit.SetCursor(60);
    if (c.selected)
      edit.SetCursor(62, true);
    edit.ScrollToTime(0); // the caret out of view: the popup brings it back first
    const QString text(QChar::fromLatin1(c.key));
    QKeyEvent press(QEvent::KeyPress, c.key == '`' ? Qt::Key_QuoteLeft : Qt::Key_AsciiTilde, Qt::NoModifier, text);
    QCoreApplication::sendEvent(Widget, &press);
    QMenu* menu = ShownPopup();
    ASSERT_NE(nullptr, menu) << c.key;
    EXPECT_EQ(c.firstItem, ItemIds(menu).front()) << c.key;
    EXPECT_EQ(OnScreen(edit.GetCaretPoint()), menu->pos()) << c.key;
    EXPECT_GT(edit.GetCaretX(), 0);
    EXPECT_LT(edit.GetCaretX(), edit.GetClientWidth());
    ClosePopup();
  }
}

TEST_F(ScoreEditMouseTest, ChoosingRestFromTheInsertionPopupInsertsARest) {
  TScoreEdit& edit = OpenEdit(3);
  Frame->GetWidget()->activateWindow();
  edit.SetFocus();
  ASSERT_TRUE(RunEventLoopUntil([&] { return edit.HasFocus(); }));
  AppOptions[TOption::RtMouseSetsInsPt] = 1;
  const int items = edit.GetActiveStaff()->GetItemCount();
  SendMouse(Widget, QEvent::MouseButtonPress, Before(edit, 3), Qt::RightButton, Qt::RightButton);
  QMenu* menu = ShownPopup();
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(TMenu(menu, nullptr).IsCommandEnabled(129));
  ClickItem(menu, 129, Qt::LeftButton);
  ASSERT_TRUE(RunEventLoopUntil([&] { return edit.GetActiveStaff()->GetItemCount() == items + 1; }));
  EXPECT_TRUE(edit.GetActiveStaff()->GetItem(3)->IsRest());
  EXPECT_EQ(4, edit.GetState().GetInsertionPoint());
}

} // namespace
