/*
 * Runs real toolbars on an open frame window and checks docking, floating, hiding, dragging,
 * stored settings, commands and hints. The fixture gives the tests a settings profile of their
 * own; a test usually stores values, starts the two program bars, acts on them and closes the
 * frame, at which point the bars write their settings back. The order matters: values must be
 * stored before the bars are created and read after the frame is closed. Version, profile, status
 * stack, system colours, dock stations and the registry of bars are shared by the process, so
 * tests restore what they change or compare with the state they found.
 */
#include "shell/Toolbar.h"

#include "platform/owl/FrameWindow.h"
#include "platform/owl/Keys.h"
#include "platform/owl/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/Version.h"
#include "shell/DockStation.h"
#include "shell/DragOutline.h"
#include "shell/ProgramToolbars.h"
#include "shell/SysInfo.h"
#include "shell/ToolTip.h"
#include "shell/ToolbarButton.h"
#include "shell/ToolbarFrame.h"

#include "FakeDesktop.h"

#include "common/EventLoop.h"
#include "common/TempConfigDir.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A frame with a plain client window, in a settings directory of its own (ini mode).
class Toolbars : public TTempConfigDir {
protected:
  // The company, product and registry mode found here are kept so TearDown can put them back for
  // tests that run later in the same process.
  void SetUp() override {
    TTempConfigDir::SetUp();
    SetVersion(Windows95Version);
    m_company = SysInfo().GetCompany();
    m_product = SysInfo().GetProduct();
    m_registryMode = SysInfo().IsRegistryMode();
    SysInfo().SetProfile("Quavermark", "QVR.INI");
    SysInfo().SetRegistryMode(false);
    // The status stack's base entry, as the program has it.
    if (SysInfo().GetStatusCount() == 0)
      SysInfo().PushStatus("Ready");
  }
  void TearDown() override {
    // Comes before the profile and the mode are restored, because the bars write their settings as
    // their windows are destroyed and must still find the test's own ini profile.
    CloseFrame();
    SysInfo().SetProfile(m_company, m_product);
    SysInfo().SetRegistryMode(m_registryMode);
    SetVersion(Windows95Version);
    TTempConfigDir::TearDown();
  }
  TFrameWindow& NewFrame() {
    // Replaces the frame held so far, so a test that starts the program twice calls CloseFrame in
    // between to have the first bars store their settings.
    m_frame = std::make_unique<TFrameWindow>(nullptr, "Quavermark");
    m_frame->SetClientWindow(new TWindow(m_frame.get()));
    return *m_frame;
  }
  void OpenFrame() {
    m_frame->Create();
    m_frame->MoveWindow(50, 50, 700, 500);
    m_frame->Show(SW_SHOWNORMAL);
    // Lets the show and layout events run, so that visibility and positions can be checked right
    // after.
    RunEventLoopFor(10);
  }
  // Destroys the windows (the bars write their settings) and deletes the frame with its bars.
  void CloseFrame() {
    // A test may already have closed the frame itself; the call from TearDown then does nothing.
    if (!m_frame)
      return;
    // Destroying the windows comes first since the bars store their settings then; the frame
    // object goes next, and the event loop runs the deletions that were put off.
    m_frame->Destroy();
    m_frame.reset();
    RunEventLoopFor(10);
  }
  // A started program: the two bars on an open frame.
  TProgramToolbars StartProgram() {
    // The bars are put on the frame before it is opened. The returned pointers are plain ones and
    // dangle once CloseFrame has run.
    const TProgramToolbars bars = CreateProgramToolbars(NewFrame());
    OpenFrame();
    return bars;
  }
  // The default is a number no test expects, so a missing key shows up as such and is not mistaken
  // for a stored 0 or -1.
  int Stored(const char* bar, const char* key) const {
    return SysInfo().ReadInt((std::string("Toolbars\\") + bar).c_str(), key, -12345);
  }
  // Takes effect on bars created afterwards; bars already on a frame write their own values over
  // it when they close.
  void Store(const char* bar, const char* key, int value) {
    SysInfo().WriteInt((std::string("Toolbars\\") + bar).c_str(), key, value);
  }
  // Qt gives the position relative to the parent widget, so a docked bar can report (-2, -2) with
  // its outer edge outside the station.
  static TPoint PosInParent(const TToolbar& bar) {
    const QPoint p = bar.GetWidget()->pos();
    return {p.x(), p.y()};
  }

  std::unique_ptr<TFrameWindow> m_frame;

private:
  std::string m_company;
  std::string m_product;
  bool m_registryMode = true;
};

// The two passes differ in the etched bit: 0x2880 in the new look and 0x2800 in the old.
TEST_F(Toolbars, AFirstStartDocksBothBarsAtTheTopEachOnItsLineAndStoresTheStyleOfTheLook) {
  struct TCase {
    uint32_t version;
    int style;
  };
  for (const TCase c : {TCase{Windows95Version, 0x2880}, TCase{Windows31Version, 0x2800}}) {
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    SetVersion(c.version);
    // A null key and a null value drop the whole section. Otherwise the second pass would find the
    // style 0x2880 that the first one stored and would not be a first start.
    SysInfo().WriteString("Toolbars\\File", nullptr, nullptr);
    SysInfo().WriteString("Toolbars\\Notes", nullptr, nullptr);
    const TProgramToolbars bars = StartProgram();
    ASSERT_NE(bars.File, nullptr);
    // A bar's command id is 20310 plus its index among the registered bars.
    EXPECT_EQ(bars.File->GetCommandId(), 20310u);
    EXPECT_EQ(bars.Notes->GetCommandId(), 20311u);
    TDockStation* top = StationFor(ToolbarTop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(bars.File->GetParent(), top);
    EXPECT_EQ(bars.Notes->GetParent(), top);
    EXPECT_EQ(top->GetFirstBar(), bars.File);
    EXPECT_EQ(bars.File->NextInStation, bars.Notes);
    EXPECT_TRUE(bars.File->IsWindowVisible());
    EXPECT_TRUE(bars.Notes->IsWindowVisible());
    // "File" above "Notes", both starting at the left.
    EXPECT_EQ(PosInParent(*bars.File).x, PosInParent(*bars.Notes).x);
    EXPECT_LT(PosInParent(*bars.File).y, PosInParent(*bars.Notes).y);
    // The values read below exist once the frame has closed; from here on the pointers in bars
    // must not be used.
    CloseFrame();
    EXPECT_EQ(Stored("File", "Style"), c.style);
    EXPECT_EQ(Stored("Notes", "Style"), c.style);
    EXPECT_EQ(Stored("File", "StartNewLine"), 1);
    EXPECT_EQ(Stored("File", "ShowDisabled"), 1);
    EXPECT_EQ(Stored("File", "FloatingSize"), 0);
    // -1 marks a floating position that has not been set, since the bar has not floated yet.
    EXPECT_EQ(Stored("File", "XFramePosition"), -1);
  }
  EXPECT_EQ(ToolbarCount(), 0u); // the bars left the registry with the frame
}

// With a bar height of 34 the second bar starts at -2 + 34 - 2 = 30 and ends at 64; adding the
// insets of 4 and taking off the edge of 2 makes the station 66 thick.
TEST_F(Toolbars, TheTopStationLaysItsLinesOutOverlappingByTheEdge) {
  const TProgramToolbars bars = StartProgram();
  TSize file, notes;
  bars.File->GetDesiredSize(file);
  bars.Notes->GetDesiredSize(notes);
  EXPECT_EQ(file.cy, 6 + 22 + 6); // margins and a button
  EXPECT_EQ(PosInParent(*bars.File), (TPoint{-2, -2}));
  EXPECT_EQ(PosInParent(*bars.Notes), (TPoint{-2, -2 + file.cy - 2}));
  // Top and bottom etched edges of 2 pixels each.
  EXPECT_EQ(StationFor(ToolbarTop)->GetThickness(), file.cy + (file.cy - 4) + 4 - 2);
  EXPECT_EQ(StationFor(ToolbarLeft)->GetThickness(), 0); // an empty station takes no room
}

// For the first bar 0x2F30 gives the top location and 0x30 for hidden and floating, which joined
// to the creator's 0x0880 makes 0x28B0. 0x3000 names two locations, so the creator's 0x2880
// stands.
TEST_F(Toolbars, AStoredStyleGivesOnlyItsPlacementBits) {
  Store("File", "Style", 0x2F30);  // hidden and floating; edge bits that are not the creator's
  Store("Notes", "Style", 0x3000); // two stations: the creator's
  const TProgramToolbars bars = StartProgram();
  EXPECT_EQ(bars.File->GetStyle(), 0x28B0);
  EXPECT_FALSE(bars.File->IsWindowVisible());
  // A bar that is both hidden and floating has no frame; one is made when the bar is shown.
  EXPECT_EQ(bars.File->GetFloatingFrame(), nullptr);
  EXPECT_EQ(bars.Notes->GetStyle(), 0x2880);
  // The hidden bar is not in the station's list either, so the second bar comes first there.
  EXPECT_EQ(StationFor(ToolbarTop)->GetFirstBar(), bars.Notes);
  // Shown again, the hidden bar floats.
  EXPECT_TRUE(ToolbarCommand(20310));
  ASSERT_NE(bars.File->GetFloatingFrame(), nullptr);
  EXPECT_EQ(bars.File->GetParent(), bars.File->GetFloatingFrame());
  EXPECT_TRUE(bars.File->IsWindowVisible());
}

TEST_F(Toolbars, FloatHideShowAndDockBackAtTheRememberedPlaces) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& notes = *bars.Notes;
  // Given before the style changes, so that the new frame opens at this point.
  notes.SetFramePosition({300, 200});
  notes.SetStyle(0x2890, true);
  TToolbarFrame* frame = notes.GetFloatingFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWindowRect().left, 300);
  EXPECT_EQ(frame->GetWindowRect().top, 200);
  // The floating size is an index into the bar's shapes, not a measure in pixels; GetShapeSize
  // turns it into the outer size of the frame.
  const TSize shape = notes.GetShapeSize(notes.GetFloatingSize());
  EXPECT_EQ(frame->GetWindowRect().right - frame->GetWindowRect().left, shape.cx);
  EXPECT_EQ(StationFor(ToolbarTop)->GetFirstBar()->NextInStation, nullptr); // only "File" is docked

  // The show/hide command hides it: the frame goes; again: it comes back at the same place.
  EXPECT_TRUE(ToolbarCommand(notes.GetCommandId()));
  EXPECT_EQ(notes.GetFloatingFrame(), nullptr);
  EXPECT_FALSE(notes.IsWindowVisible());
  // Gives the old frame, whose deletion is put off, time to go before another one is made.
  RunEventLoopFor(10);
  EXPECT_TRUE(ToolbarCommand(notes.GetCommandId()));
  ASSERT_NE(notes.GetFloatingFrame(), nullptr);
  EXPECT_EQ(notes.GetFloatingFrame()->GetWindowRect().left, 300);
  EXPECT_EQ(notes.GetFloatingFrame()->GetWindowRect().top, 200);

  // Docked again it goes back below "File".
  notes.SetStyle(0x2880, true);
  RunEventLoopFor(10);
  EXPECT_EQ(notes.GetFloatingFrame(), nullptr);
  EXPECT_EQ(notes.GetParent(), StationFor(ToolbarTop));
  // Its place in the station was remembered while it floated, so it returns as the second bar and
  // not in front of the first.
  EXPECT_EQ(bars.File->NextInStation, &notes);
  EXPECT_TRUE(notes.IsWindowVisible());
  EXPECT_GT(PosInParent(notes).y, PosInParent(*bars.File).y);
}

TEST_F(Toolbars, ClosingTheFloatingFrameHidesTheBarAndTheCommandBringsItBack) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& file = *bars.File;
  file.SetFramePosition({120, 330});
  file.SetStyle(0x2890, true);
  ASSERT_NE(file.GetFloatingFrame(), nullptr);
  file.GetFloatingFrame()->EvClose();
  EXPECT_EQ(file.GetFloatingFrame(), nullptr);
  // Hiding adds 0x20 and leaves the floating bit in place: 0x2890 becomes 0x28B0. That bit is why
  // the command below brings back a floating frame and not a docked bar.
  EXPECT_EQ(file.GetStyle(), 0x28B0);
  RunEventLoopFor(10); // the frame is deleted once its handler has returned
  ToolbarCommand(file.GetCommandId());
  ASSERT_NE(file.GetFloatingFrame(), nullptr);
  EXPECT_EQ(file.GetFloatingFrame()->GetWindowRect().left, 120);
  EXPECT_EQ(file.GetFloatingFrame()->GetWindowRect().top, 330);
}

// The inner block ends the life of the first set of pointers before CloseFrame deletes the bars
// behind them.
TEST_F(Toolbars, PlacesComeBackAfterARestart) {
  {
    const TProgramToolbars bars = StartProgram();
    bars.File->SetFramePosition({222, 111});
    bars.File->SetStyle(0x2890, true);
    // Shape 1 instead of the default 0, so that a value that was not stored would be noticed after
    // the restart.
    bars.File->SetFloatingSize(1);
    bars.Notes->SetStyle(0x18A0, true); // hidden, in the left station's place
  }
  CloseFrame();
  EXPECT_EQ(Stored("File", "Style"), 0x2890);
  EXPECT_EQ(Stored("File", "XFramePosition"), 222);
  EXPECT_EQ(Stored("File", "FloatingSize"), 1);
  const TProgramToolbars bars = StartProgram();
  ASSERT_NE(bars.File->GetFloatingFrame(), nullptr);
  EXPECT_EQ(bars.File->GetFloatingFrame()->GetWindowRect().left, 222);
  EXPECT_EQ(bars.File->GetFloatingFrame()->GetWindowRect().top, 111);
  EXPECT_EQ(bars.File->GetFloatingSize(), 1);
  EXPECT_FALSE(bars.Notes->IsWindowVisible());
  // Shown again, it docks in the left station, one button per row.
  ToolbarCommand(bars.Notes->GetCommandId());
  // The stored 0x18A0 named the left station even while the bar was hidden; showing it clears 0x20
  // and docks it there.
  EXPECT_EQ(bars.Notes->GetParent(), StationFor(ToolbarLeft));
  const TGadget* first = bars.Notes->FirstGadget();
  const TGadget* second = bars.Notes->NextGadget(*first);
  // Equal left edges, with the second button starting where the first ends, show the vertical
  // layout.
  EXPECT_EQ(first->GetBounds().left, second->GetBounds().left);
  EXPECT_EQ(second->GetBounds().top, first->GetBounds().bottom);
}

TEST_F(Toolbars, StoredValuesOutOfRangeAreClamped) {
  // The floating bit is set so that a frame opens and its clamped position can be measured.
  Store("File", "Style", 0x2810);
  Store("File", "FloatingSize", 99);
  Store("File", "XFramePosition", -90000);
  Store("File", "YFramePosition", 90000);
  Store("Notes", "FloatingSize", -7);
  const TProgramToolbars bars = StartProgram();
  EXPECT_EQ(bars.File->GetFloatingSize(), bars.File->GetShapeCount() - 1); // the last shape
  EXPECT_EQ(bars.Notes->GetFloatingSize(), 0);
  ASSERT_NE(bars.File->GetFloatingFrame(), nullptr);
  const TRect r = bars.File->GetFloatingFrame()->GetWindowRect();
  // The geometry spans the whole virtual desktop, not one monitor. The bottom is computed as top
  // plus height because QRect::bottom() is one less, while the bottom of a TRect is exclusive.
  const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  EXPECT_GE(r.left, screen.left());
  EXPECT_LE(r.bottom, screen.top() + screen.height());
}

// A bar of six toggle buttons on the frame, without settings.
TToolbar& SixButtons(TFrameWindow& frame, const char* title = "Six") {
  // The bar is not deleted by the caller; it goes with its frame. Tests call this before OpenFrame
  // so that the bar is created together with the frame.
  auto* bar = new TToolbar(frame, title);
  for (int id = 1; id <= 6; ++id)
    bar->Insert(*new TToolbarButtonGadget(103u, id, TToolbarButtonGadget::Toggle, true));
  // Must follow the inserts: the table of shapes depends on the number and width of the buttons.
  bar->ComputeShapes();
  return *bar;
}

// One row is 7 + 156 + 8 + 5 = 176 wide and 6 + 22 + 6 + 19 = 53 high. Six buttons in pairs fill
// three rows, and the next narrower layout is one per row, so there are no shapes with four or
// five rows and the table has four entries instead of six.
TEST_F(Toolbars, FloatingShapesOnePerRowCountFromOneRowToOneButtonPerRow) {
  TToolbar& bar = SixButtons(NewFrame());
  OpenFrame();
  // Six 26 x 22 buttons; margins 8 and 6; floating adds the border (4 + 1) and the caption (4 + 13 + 2).
  struct TShape {
    int rows;
    TSize size;
  };
  const std::vector<TShape> expected = {
      {1, {7 + 6 * 26 + 8 + 5, 6 + 22 + 6 + 19}},     // one row
      {2, {7 + 3 * 26 + 8 + 5, 6 + 2 * 22 + 6 + 19}}, // three and three
      {3, {7 + 2 * 26 + 8 + 5, 6 + 3 * 22 + 6 + 19}}, // pairs
      {6, {7 + 26 + 8 + 5, 6 + 6 * 22 + 6 + 19}},     // one per row
  };
  // An assertion that stops the test, since the loop below uses the shape number as an index into
  // the expected table.
  ASSERT_EQ(bar.GetShapeCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < bar.GetShapeCount(); ++i) {
    EXPECT_EQ(bar.GetShapeRows(i), expected[static_cast<size_t>(i)].rows) << "shape " << i;
    EXPECT_EQ(bar.GetShapeSize(i), expected[static_cast<size_t>(i)].size) << "shape " << i;
  }
  // An index outside the table gives an empty size, whereas SetFloatingSize pulls its argument
  // into range: 40 becomes 3.
  EXPECT_EQ(bar.GetShapeSize(-1), (TSize{0, 0}));
  EXPECT_EQ(bar.GetShapeSize(4), (TSize{0, 0}));
  bar.SetFloatingSize(40);
  EXPECT_EQ(bar.GetFloatingSize(), 3);
}

// The full bar is 7 + 156 + 8 = 171 wide. Disabling two buttons changes nothing until ShowDisabled
// is off; then four remain, 7 + 104 + 8 = 119, and the third button moves into the second one's
// place at 7 + 26 = 33.
TEST_F(Toolbars, WithoutShowDisabledTheDisabledButtonsTakeNoRoom) {
  TToolbar& bar = SixButtons(NewFrame());
  OpenFrame();
  TSize all;
  bar.GetDesiredSize(all);
  EXPECT_EQ(all.cx, 7 + 6 * 26 + 8);
  bar.GadgetAt(1)->SetEnabled(false);
  bar.GadgetAt(4)->SetEnabled(false);
  TSize shown;
  bar.GetDesiredSize(shown);
  EXPECT_EQ(shown.cx, all.cx); // shown, disabled
  bar.SetShowDisabled(false);
  bar.GetDesiredSize(shown);
  EXPECT_EQ(shown.cx, 7 + 4 * 26 + 8);
  EXPECT_EQ(bar.GadgetAt(1)->GetBounds().right, 0); // out of sight
  EXPECT_EQ(bar.GadgetAt(2)->GetBounds().left, 7 + 26);
  // The widget has the new width without an idle pass: switching the option lays the bar out at
  // once.
  EXPECT_EQ(bar.GetWidget()->width(), shown.cx);
  // Enabled again at idle: the bar grows back.
  bar.GadgetAt(1)->SetEnabled(true);
  // Enabling a button does not resize the bar by itself; the idle pass notices it and the width
  // becomes 7 + 130 + 8 = 145.
  bar.IdleAction(0);
  EXPECT_EQ(bar.GetWidget()->width(), 7 + 5 * 26 + 8);
}

// Six buttons share five one-pixel overlaps, so the width is 6 + 162 - 5 + 7 = 170 and the height
// 5 + 23 + 5 = 33. The version is set before the bar is made so that the buttons get the old size.
TEST_F(Toolbars, TheOldShellOverlapsButtonsByOnePixel) {
  SetVersion(Windows31Version);
  TToolbar& bar = SixButtons(NewFrame());
  OpenFrame();
  TSize size;
  bar.GetDesiredSize(size);
  // Margins 7 and 5; 27 x 23 buttons, each after the first one pixel to the left.
  EXPECT_EQ(size, (TSize{6 + 6 * 27 - 5 + 7, 5 + 23 + 5}));
  EXPECT_EQ(bar.GadgetAt(1)->GetBounds().left, bar.GadgetAt(0)->GetBounds().right - 1);
}

TEST_F(Toolbars, TheContextMenuListsEveryBarWithChecksForTheVisibleOnes) {
  const TProgramToolbars bars = StartProgram();
  // The hidden bit is added to the current style so that location and edge bits survive.
  bars.Notes->SetStyle(static_cast<uint16_t>(bars.Notes->GetStyle() | ToolbarHidden), true);
  QMenu popup;
  TMenu menu(&popup, m_frame.get());
  bars.File->BuildContextMenu(menu);
  // Two bars, a separator and the entry that opens the toolbar dialog. The ids of the bar entries
  // are their show/hide commands, so the menu needs no handling of its own for them.
  ASSERT_EQ(menu.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuStringByPosition(0), "File");
  EXPECT_EQ(menu.GetMenuItemID(0), 20310u);
  EXPECT_TRUE(menu.IsCommandChecked(20310));
  EXPECT_EQ(menu.GetMenuStringByPosition(1), "Notes");
  EXPECT_FALSE(menu.IsCommandChecked(20311));
  EXPECT_EQ(menu.GetMenuItemID(2), 0u); // separator
  EXPECT_EQ(menu.GetMenuStringByPosition(3), "&Toolbars...");
  EXPECT_EQ(menu.GetMenuItemID(3), 20304u);
}

// The cases sit at both ends of the handled range and just outside it: 20310 to 20399 are toolbar
// commands whether or not a bar exists for them, while 20309 and 20400 are left for others.
TEST_F(Toolbars, ShowHideCommandsAndTheirEnabling) {
  const TProgramToolbars bars = StartProgram();
  struct TCase {
    unsigned id;
    bool handled;
  };
  for (const TCase c : {TCase{20309, false}, TCase{20310, true}, TCase{20399, true}, TCase{20400, false}}) {
    TCommandState state(c.id);
    EXPECT_EQ(ToolbarCommandEnable(state), c.handled) << c.id;
    // An id that is not handled leaves the state as constructed, which is disabled.
    EXPECT_EQ(state.Enabled, c.handled) << c.id;
    EXPECT_EQ(state.Check, -1) << c.id; // no check mark
  }
  EXPECT_TRUE(ToolbarCommand(20399)); // no bar there: handled all the same
  EXPECT_FALSE(ToolbarCommand(20400));
  EXPECT_FALSE(ToolbarCommand(1));
  EXPECT_TRUE(ToolbarCommand(20311));
  EXPECT_TRUE(bars.Notes->GetStyle() & ToolbarHidden);
}

TEST_F(Toolbars, ADragWithCtrlFloatsTheBarWhereTheOutlineWas) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& file = *bars.File;
  const TRect start = file.GetWindowRect();
  // (3, 3) lies in the margin, since the first button begins at (7, 6); the drag starts on the
  // empty part of the bar.
  const TPoint grip{start.left + 3, start.top + 3};
  // Compared as a difference because the stack already holds a base entry. The drag pushes one
  // text and has to take it off again however it ends.
  const size_t statusDepth = SysInfo().GetStatusCount();
  file.BeginDrag(grip);
  ASSERT_TRUE(file.IsDragging());
  EXPECT_EQ(SysInfo().GetStatusCount(), statusDepth + 1);
  ASSERT_NE(file.GetDragOutline(), nullptr);
  EXPECT_TRUE(file.GetDragOutline()->IsShown());
  EXPECT_EQ(file.GetDragOutline()->GetThickness(), (TSize{1, 1})); // a docked outline
  // The flag stands for Ctrl held down, which keeps the preview floating wherever the outline is.
  file.DragTo({grip.x + 40, grip.y + 200}, true);
  EXPECT_TRUE(file.GetDragStyle() & ToolbarFloating);
  EXPECT_EQ(file.GetDragOutline()->GetThickness(), (TSize{3, 3})); // the sizing frame less one
  // Read before EndDrag, because the drag and its outline are over afterwards; the new frame must
  // open at the previewed corner.
  const TRect outline = file.GetDragRect();
  file.EndDrag();
  EXPECT_FALSE(file.IsDragging());
  EXPECT_EQ(SysInfo().GetStatusCount(), statusDepth);
  ASSERT_NE(file.GetFloatingFrame(), nullptr);
  EXPECT_EQ(file.GetFloatingFrame()->GetWindowRect().left, outline.left);
  EXPECT_EQ(file.GetFloatingFrame()->GetWindowRect().top, outline.top);
}

// Three ways for a drag to end without a drop: the application loses activation, Esc is pressed,
// or the mouse moves with the button already up. Ctrl is passed as held, so the preview is
// floating at that point; a bar that still has 0x2880 afterwards shows that the preview was
// dropped and not applied.
TEST_F(Toolbars, LosingTheMouseOrEscCancelsTheDrag) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& file = *bars.File;
  const TRect start = file.GetWindowRect();
  const size_t statusDepth = SysInfo().GetStatusCount();
  const auto begin = [&] {
    file.BeginDrag({start.left + 3, start.top + 3});
    file.DragTo({start.left + 50, start.top + 250}, true);
    // A failed assertion here leaves the lambda alone and not the test, so the checks that follow
    // still run.
    ASSERT_TRUE(file.IsDragging());
  };
  const auto expectCancelled = [&] {
    EXPECT_FALSE(file.IsDragging());
    EXPECT_EQ(SysInfo().GetStatusCount(), statusDepth);
    EXPECT_EQ(file.GetDragOutline(), nullptr);
    EXPECT_EQ(file.GetStyle(), 0x2880); // still docked
    EXPECT_EQ(file.GetFloatingFrame(), nullptr);
    // A capture left behind would keep sending mouse input to the bar.
    EXPECT_EQ(TWindow::GetCapture(), nullptr);
  };
  begin();
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  expectCancelled();

  begin();
  // The return value tells that the key was used up by the drag and must not be passed on.
  EXPECT_TRUE(file.PreProcessMsg(WM_KEYDOWN, VK_ESCAPE, {0, 0}));
  expectCancelled();

  begin();
  file.EvMouseMove(0, {10, 10}); // a move without the button: it came up where the bar did not see it
  expectCancelled();
}

TEST_F(Toolbars, ADoubleClickOnTheEmptyPartFloatsAndOnTheCaptionDocksBack) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& notes = *bars.Notes;
  // (2, 2) is in the margin; a double click has to miss the buttons to count as one on the bar.
  notes.EvLButtonDblClk(0, {2, 2});
  ASSERT_NE(notes.GetFloatingFrame(), nullptr);
  TToolbarFrame& frame = *notes.GetFloatingFrame();
  // A copy taken while the frame exists. The double click docks the bar, so the frame reference
  // must not be used after the event loop has run.
  const TRect caption = frame.GetCaptionRect();
  frame.EvLButtonDblClk(0, {caption.left + 3, caption.top + 2});
  RunEventLoopFor(10);
  EXPECT_EQ(notes.GetFloatingFrame(), nullptr);
  EXPECT_EQ(notes.GetParent(), StationFor(ToolbarTop));
  EXPECT_EQ(bars.File->NextInStation, &notes);
}

// Shape 2 is 7 + 52 + 8 + 5 = 72 wide and 97 high, shape 1 is 98 by 75. With the right and bottom
// edges held, the left edge moves 26 pixels outward while the top comes down by 22.
TEST_F(Toolbars, DraggingTheFramesLeftSideWidensItOneShapeAtATimeAnchoredAtTheRight) {
  TToolbar& bar = SixButtons(NewFrame());
  OpenFrame();
  bar.SetFloatingSize(2);
  bar.SetFramePosition({300, 100});
  bar.SetStyle(0x2890, true);
  TToolbarFrame& frame = *bar.GetFloatingFrame();
  const TRect before = frame.GetWindowRect();
  // Mouse points are relative to the frame, so x = 1 is on its left border and a negative x lies
  // outside it.
  frame.EvLButtonDown(MK_LBUTTON, {1, 30}); // the left border
  ASSERT_TRUE(frame.IsTracking());
  // Inside the band around the side: nothing.
  frame.EvMouseMove(MK_LBUTTON, {2, 30});
  EXPECT_EQ(bar.GetFloatingSize(), 2);
  frame.EvMouseMove(MK_LBUTTON, {-20, 30}); // outward
  EXPECT_EQ(bar.GetFloatingSize(), 1);
  frame.EvLButtonUp(0, {-20, 30});
  EXPECT_FALSE(frame.IsTracking());
  const TRect after = frame.GetWindowRect();
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(after.right - after.left, bar.GetShapeSize(1).cx);
}

} // namespace

namespace {

TEST_F(Toolbars, AColourChangeReachesTheButtonsOfDockedAndFloatingBars) {
  const TProgramToolbars bars = StartProgram();
  bars.Notes->SetFramePosition({200, 200});
  bars.Notes->SetStyle(0x2890, true);
  ASSERT_NE(bars.Notes->GetFloatingFrame(), nullptr);
  // Reads the corner pixel of the button's picture, where the face colour is expected. A first
  // gadget that is not a button gives 0, which cannot equal an opaque colour.
  const auto firstFace = [](TToolbar& bar) {
    auto* button = dynamic_cast<TToolbarButtonGadget*>(bar.FirstGadget());
    return button ? button->GetCels().pixel(0, 0) | 0xFF000000 : 0u;
  };
  EXPECT_EQ(firstFace(*bars.File), 0xFFC0C0C0u);
  // The message is then sent by hand to the frame's children. The loop walks a copy of the child
  // list, so a change to that list during handling cannot upset it.
  SetSysColor(COLOR_BTNFACE, RGB(200, 180, 160));
  // The frame passes the message on to its child windows.
  for (TWindow* child : std::vector<TWindow*>(m_frame->GetChildren()))
    child->SendMessage(WM_SYSCOLORCHANGE);
  EXPECT_EQ(firstFace(*bars.File), qRgb(200, 180, 160));
  EXPECT_EQ(firstFace(*bars.Notes), qRgb(200, 180, 160));
  // System colours are shared by the process; left changed they would spoil colour checks in later
  // tests.
  ResetSysColors();
}

} // namespace

namespace {

// A frame that records the hints it is sent (menu selections) and how many buttons reported one then.
class THintFrame : public TFrameWindow {
public:
  THintFrame() : TFrameWindow(nullptr, "Quavermark") {}
  // The defaulted comparison lets a test compare a whole hint in one expectation.
  struct THint {
    unsigned id;
    unsigned flags;
    int reporting;
    friend bool operator==(const THint&, const THint&) = default;
  };
  std::vector<THint> Hints;

protected:
  // The reporting count is taken while the message is being handled, because it is back to 0 by
  // the time the test can look. The message still goes on to the base class, so recording does not
  // alter the frame's behaviour.
  LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MENUSELECT)
      Hints.push_back({LoWord(wParam), HiWord(wParam), ToolbarHintReporting()});
    return TFrameWindow::WindowProc(message, wParam, lParam);
  }
};

TEST_F(Toolbars, AButtonTheMouseEntersReportsItsHintAndGivesTheTipItsPlace) {
  auto desktop = std::make_unique<TFakeDesktop>();
  TToolTip tip(std::move(desktop));
  // The typed pointer is kept beside m_frame, which owns the object but knows it only as a
  // TFrameWindow without the recorded hints.
  auto* frame = new THintFrame;
  m_frame.reset(frame);
  frame->SetClientWindow(new TWindow(frame));
  const TProgramToolbars bars = CreateProgramToolbars(*frame);
  OpenFrame();
  TToolbar& file = *bars.File;
  const TGadget& second = *file.NextGadget(*file.FirstGadget());
  const TRect b = second.GetBounds();
  // The point is inside the second button; the next move goes to the margin and must clear the
  // hint.
  file.EvMouseMove(0, {b.left + 4, b.top + 4});
  file.EvMouseMove(0, {2, 2}); // off the buttons
  ASSERT_EQ(frame->Hints.size(), 2u);
  EXPECT_EQ(frame->Hints[0], (THintFrame::THint{2, 0, 1})); // Open's hint, while the button reports it
  EXPECT_EQ(frame->Hints[1].flags, MF_MENUCLOSED);          // cleared
  EXPECT_EQ(ToolbarHintReporting(), 0);
  const QPoint origin = file.GetWidget()->mapToGlobal(QPoint(b.left, b.top));
  // The tip receives the button's 26 by 22 rectangle in screen coordinates, hence the mapping of
  // its corner.
  EXPECT_EQ(tip.GetTool(), (TRect{origin.x(), origin.y(), origin.x() + 26, origin.y() + 22}));
  // Closed here and not left to TearDown: tip is a local and would be destroyed before the frame
  // whose buttons use it.
  CloseFrame();
}

TEST_F(Toolbars, CtrlPressedAndReleasedDuringADragSwitchesThePreviewAtOnce) {
  const TProgramToolbars bars = StartProgram();
  TToolbar& file = *bars.File;
  const TRect start = file.GetWindowRect();
  const TPoint grip{start.left + 3, start.top + 3};
  // A key event carries no position, so the cursor is put where the drag's pointer is; a preview
  // worked out from the cursor then still lies over the top station.
  QCursor::setPos(grip.x + 5, grip.y + 2);
  file.BeginDrag(grip);
  file.DragTo({grip.x + 5, grip.y + 2}, false);
  ASSERT_EQ(file.GetDragStyle(), 0x2880); // still over the top station
  // The press carries the Ctrl modifier and the release does not, matching the state after the key
  // has changed.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QCoreApplication::sendEvent(file.GetWidget(), &press);
  EXPECT_TRUE(file.GetDragStyle() & ToolbarFloating);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QCoreApplication::sendEvent(file.GetWidget(), &release);
  EXPECT_EQ(file.GetDragStyle(), 0x2880);
  // Ends the drag while the bar still exists, so that no capture or status text outlives the test.
  file.CancelDrag();
}

} // namespace

namespace {

// The limit lies at 7 + 84 = 91. After two buttons and a separator the second group would run from
// 65 to 143, so it moves to a new line at y = 6 + 22 + 6 + 1 = 35. The last button would run from
// 91 to 117 and moves to y = 35 + 29 = 64. Two rows were asked for and three come out, because
// groups are kept whole.
TEST_F(Toolbars, AFloatingLayoutBreaksBetweenGroupsAtTheirSeparators) {
  auto* bar = new TToolbar(NewFrame(), "Groups");
  const auto button = [&](int id) {
    bar->Insert(*new TToolbarButtonGadget(103u, id, TToolbarButtonGadget::Toggle, true));
  };
  button(1);
  button(2);
  bar->Insert(*new TSeparatorGadget(6));
  button(3);
  button(4);
  button(5);
  bar->Insert(*new TSeparatorGadget(6));
  button(6);
  OpenFrame();
  // Two rows asked: the limit is (6 * 26 + 2 * 6) / 2 = 84 past the start (7); a group that would reach
  // it starts a new line, its separator left out and the top margin and one pixel between the lines.
  int rows = 0;
  // The number asked for goes in as 2 and the number reached comes back through the pointer.
  bar->LayoutGadgets(ToolbarTop | ToolbarFloating, 2, &rows, true);
  EXPECT_EQ(rows, 3);
  const std::vector<TRect> expected = {
      {7, 6, 33, 28},  {33, 6, 59, 28},  {-6, 0, 0, 0}, // the separator: out of sight
      {7, 35, 33, 57}, {33, 35, 59, 57}, {59, 35, 85, 57}, {-6, 0, 0, 0}, {7, 64, 33, 86},
  };
  for (unsigned i = 0; i < bar->NumGadgets(); ++i)
    EXPECT_EQ(bar->GadgetAt(i)->GetBounds(), expected[i]) << "gadget " << i;
  // Docked, the same gadgets stay in one line, the separators in their place.
  bar->LayoutGadgets(ToolbarTop, 0, &rows, true);
  EXPECT_EQ(rows, 1);
  // A separator left in the line keeps its 6 pixels of width and has no height, so the next button
  // starts at 65.
  EXPECT_EQ(bar->GadgetAt(2)->GetBounds(), (TRect{59, 6, 65, 6}));
  EXPECT_EQ(bar->GadgetAt(3)->GetBounds().left, 65);
}

} // namespace

namespace {

// A frame that enables every command.
class TEnablingFrame : public TFrameWindow {
public:
  TEnablingFrame() : TFrameWindow(nullptr, "Quavermark") {}
  // Returning true reports the request as answered, so a button that asks this frame becomes
  // enabled whatever its command is.
  bool EvCommandEnable(TCommandEnabler& ce) override {
    ce.Enable(true);
    return true;
  }
};

TEST_F(Toolbars, TheMainWindowsIdleWorkEnablesTheButtonsOfDockedAndFloatingBars) {
  auto* frame = new TEnablingFrame;
  m_frame.reset(frame);
  frame->SetClientWindow(new TWindow(frame));
  const TProgramToolbars bars = CreateProgramToolbars(*frame);
  OpenFrame();
  // Points the buttons at the enabling frame, so that their requests reach the handler above.
  for (TToolbar* bar : {bars.File, bars.Notes})
    for (TGadget* g = bar->FirstGadget(); g; g = bar->NextGadget(*g))
      static_cast<TToolbarButtonGadget*>(g)->SetTarget(frame);
  bars.Notes->SetFramePosition({200, 200});
  bars.Notes->SetStyle(0x2890, true);
  // The buttons have to be disabled to begin with, or the checks at the end would pass without the
  // idle pass doing anything.
  ASSERT_FALSE(bars.File->FirstGadget()->GetEnabled());
  ASSERT_FALSE(bars.Notes->FirstGadget()->GetEnabled());
  // Called on the frame alone: it has to reach the docked bar in its station as well as the bar in
  // a separate floating window.
  frame->IdleAction(0);
  EXPECT_TRUE(bars.File->FirstGadget()->GetEnabled());
  EXPECT_TRUE(bars.Notes->FirstGadget()->GetEnabled());
}

} // namespace

namespace {

TEST_F(Toolbars, TheToolbarListSeesTheRegisteredBarsAndShowsAndHidesThem) {
  const TProgramToolbars bars = StartProgram();
  // Offers real bars through the same calls the toolbar dialog makes on its list. It is given no
  // bars here and finds them in the registry, in the order they were created.
  TRegisteredToolbars list;
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetTitle(0), "File");
  EXPECT_EQ(list.GetTitle(1), "Notes");
  EXPECT_FALSE(list.IsHidden(1));
  list.SetHidden(1, true);
  EXPECT_TRUE(bars.Notes->GetStyle() & ToolbarHidden);
  EXPECT_FALSE(bars.Notes->IsWindowVisible());
  EXPECT_TRUE(list.IsHidden(1));
  list.SetHidden(1, false);
  // Showing clears the hidden bit and nothing else, so the bar is back at 0x2880, docked at the
  // top.
  EXPECT_EQ(bars.Notes->GetStyle(), 0x2880);
  EXPECT_TRUE(bars.Notes->IsWindowVisible());
}

} // namespace
