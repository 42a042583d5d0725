/*
 * Paints a toolbar, its dock station and its floating frame into images and compares single pixels
 * with the expected colours, once for the old shell look and once for the new. The fixture sets
 * the Windows version before it builds a frame with a three-button bar, and the tests then grab a
 * window and read points from the picture. Version and settings profile are process-wide, so they
 * are set first and put back last, after the windows are gone.
 */
#include "shell/Toolbar.h"

#include "platform/owl/FrameWindow.h"
#include "platform/win/SysColors.h"
#include "platform/win/Version.h"
#include "shell/DockStation.h"
#include "shell/SysInfo.h"
#include "shell/ToolbarButton.h"
#include "shell/ToolbarFrame.h"

#include "common/EventLoop.h"
#include "common/TempConfigDir.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// COLORREF holds red in its lowest byte while QRgb holds blue there, so the components are taken
// apart and reassembled. qRgb sets alpha to 255, which At matches by forcing the same alpha on the
// pixels it reads.
QRgb Sys(int index) {
  const COLORREF c = GetSysColor(index);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A frame with one bar of three buttons, in both looks; pictures of the bar, its station and its floating
// frame as they are painted.
class ToolbarPaint : public TTempConfigDir, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    TTempConfigDir::SetUp();
    // Set before the frame and the bar exist, so that whatever they read from the version while
    // being built belongs to the look under test.
    SetVersion(GetParam() ? Windows95Version : Windows31Version);
    m_company = SysInfo().GetCompany();
    m_product = SysInfo().GetProduct();
    SysInfo().SetProfile("Quavermark", "QVR.INI");
    SysInfo().SetRegistryMode(false);
    m_frame = std::make_unique<TFrameWindow>(nullptr, "Quavermark");
    m_frame->SetClientWindow(new TWindow(m_frame.get()));
    m_bar = new TToolbar(*m_frame, "Paint");
    for (unsigned id : {1u, 2u, 3u})
      m_bar->Insert(*new TToolbarButtonGadget(id, static_cast<int>(id), TToolbarButtonGadget::Command, true));
    // Comes after the three inserts because the shapes are worked out from the gadgets the bar
    // holds.
    m_bar->ComputeShapes();
    m_frame->Create();
    m_frame->MoveWindow(20, 20, 500, 300);
    m_frame->Show(SW_SHOWNORMAL);
    RunEventLoopFor(10);
  }
  void TearDown() override {
    // The windows go while the test's own profile is still set. Restoring the saved company and
    // product first would let settings written on destruction land under the restored profile. The
    // event loop then runs deletions that were put off.
    m_frame->Destroy();
    m_frame.reset();
    RunEventLoopFor(10);
    SysInfo().SetProfile(m_company, m_product);
    SetVersion(Windows95Version);
    TTempConfigDir::TearDown();
  }
  // The suffix taken from the parameter gives the two looks separate picture files; without it the
  // second run would overwrite the first.
  static QImage Grab(const TWindow& window, const char* name) {
    const QImage image = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QV_TEST_OUTPUT_DIR);
    image.save(QString(QV_TEST_OUTPUT_DIR) + "/" + name + (GetParam() ? "-new.png" : "-old.png"));
    return image;
  }
  // Format_RGB32 has no meaningful alpha, so it is forced to opaque to let plain equality with a
  // qRgb value work.
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

  std::unique_ptr<TFrameWindow> m_frame;
  TToolbar* m_bar = nullptr;

private:
  std::string m_company;
  std::string m_product;
};

TEST_P(ToolbarPaint, TheBarDrawsItsEdgesAllRoundAndItsButtons) {
  const QImage bar = Grab(*m_bar, "toolbar-docked");
  const int w = bar.width();
  const int h = bar.height();
  // Stops the test before fixed coordinates such as (7, 6) are read from a bar that was not laid
  // out.
  ASSERT_GT(w, 20);
  const QRgb shadow = Sys(GetParam() ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME);
  EXPECT_EQ(At(bar, 0, h / 2), shadow);
  EXPECT_EQ(At(bar, w / 2, 0), shadow);
  if (GetParam()) {
    // Etched: a highlight line inside the shadow at the left and top, outside it at the right and bottom.
    EXPECT_EQ(At(bar, 1, h / 2), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(bar, w / 2, 1), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(bar, w - 2, h / 2), shadow);
    EXPECT_EQ(At(bar, w - 1, h / 2), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(bar, w / 2, h - 2), shadow);
    EXPECT_EQ(At(bar, w / 2, h - 1), Sys(COLOR_BTNHIGHLIGHT));
    // The first button's raised frame starts at the margins (8 - 1, 6).
    EXPECT_EQ(At(bar, 7, 6), Sys(COLOR_BTNHIGHLIGHT));
    // One pixel left of the button frame is still plain face colour, which pins the frame's start
    // to x = 7 exactly.
    EXPECT_EQ(At(bar, 6, 6), Sys(COLOR_BTNFACE));
  } else {
    EXPECT_EQ(At(bar, w - 1, h / 2), shadow);
    EXPECT_EQ(At(bar, w / 2, h - 1), shadow);
    // In the old look no highlight follows the outer line: the face colour begins at once.
    EXPECT_EQ(At(bar, 1, h / 2), Sys(COLOR_BTNFACE));
    // Old shell margins 7 and 5: the button's black frame at (6, 5) past its cut corner.
    EXPECT_EQ(At(bar, 7, 5), Sys(COLOR_WINDOWFRAME));
  }
}

TEST_P(ToolbarPaint, TheTopStationDrawsItsEdgeTowardTheClient) {
  TDockStation* station = StationFor(ToolbarTop);
  ASSERT_NE(station, nullptr);
  const QImage image = Grab(*station, "toolbar-station");
  const int h = image.height();
  const int x = image.width() - 3; // right of the bar
  if (GetParam()) {
    // Etched lines at the top and the bottom.
    EXPECT_EQ(At(image, x, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(At(image, x, 1), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(At(image, x, h - 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(At(image, x, h - 1), Sys(COLOR_BTNHIGHLIGHT));
  } else {
    // The old look has no line at the top of the station, just the one at the bottom that faces
    // the client area.
    EXPECT_EQ(At(image, x, 0), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(image, x, h - 1), Sys(COLOR_WINDOWFRAME));
  }
}

TEST_P(ToolbarPaint, TheFloatingFrameDrawsItsBorderCaptionAndCloseBox) {
  // The position is given before the style, so that the frame opens there when the floating bit is
  // set.
  m_bar->SetFramePosition({100, 100});
  m_bar->SetStyle(static_cast<uint16_t>(m_bar->GetStyle() | ToolbarFloating), true);
  TToolbarFrame* frame = m_bar->GetFloatingFrame();
  ASSERT_NE(frame, nullptr);
  // Set explicitly so that the caption colour does not depend on which window the desktop has made
  // active.
  frame->SetActive(true);
  QImage image = Grab(*frame, "toolbar-frame");
  const int w = image.width();
  const int h = image.height();
  EXPECT_EQ(At(image, w - 1, h / 2), qRgb(0, 0, 0)); // black along the right and the bottom
  EXPECT_EQ(At(image, w / 2, h - 1), qRgb(0, 0, 0));
  // The border is compared with literal black, grey and white, whereas the caption is compared
  // with the system colours.
  EXPECT_EQ(At(image, w - 2, h / 2), qRgb(128, 128, 128));
  EXPECT_EQ(At(image, 1, h / 2), qRgb(255, 255, 255));
  const TRect caption = frame->GetCaptionRect();
  EXPECT_EQ(caption.bottom - caption.top, m_bar->GetSmallCaptionHeight());
  // The close box at the caption's right end: raised, with a cross through its middle.
  const TRect box = frame->GetCloseBoxRect();
  EXPECT_EQ(At(image, box.left - 2, caption.top + 1), Sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(box.right, caption.right - 1);
  EXPECT_EQ(At(image, box.left, box.top), qRgb(255, 255, 255));
  EXPECT_EQ(At(image, box.right - 1, box.bottom - 1), qRgb(0, 0, 0));
  // Right and bottom are exclusive, so a box 9 pixels wide has its centre at offset 4 and its last
  // column at right - 1.
  const int middle = (box.right - box.left) / 2;
  EXPECT_EQ(At(image, box.left + middle, box.top + middle), qRgb(0, 0, 0));
  EXPECT_EQ(frame->HitTest({box.left + 1, box.top + 1}), TToolbarFrame::HitCloseBox);
  EXPECT_EQ(frame->HitTest({caption.left + 2, caption.top + 2}), TToolbarFrame::HitCaption);
  EXPECT_EQ(frame->HitTest({1, h / 2}), TToolbarFrame::HitLeft);
  EXPECT_EQ(frame->HitTest({w - 1, h / 2}), TToolbarFrame::HitRight);
  EXPECT_EQ(frame->HitTest({w / 2, h - 1}), TToolbarFrame::HitBottom);
  EXPECT_EQ(frame->HitTest({w / 2, 0}), TToolbarFrame::HitTop);

  // Inactive: the inactive caption colour.
  frame->SetActive(false);
  // The close box and caption rectangles from the active frame are used again here: a change of
  // activation recolours the caption but is not expected to move anything.
  image = Grab(*frame, "toolbar-frame-inactive");
  EXPECT_EQ(At(image, box.left - 2, caption.top + 1), Sys(COLOR_INACTIVECAPTION));
}

// Bool() yields false and then true; the naming function turns them into OldShell and NewShell, so
// a failing test's name tells the look.
INSTANTIATE_TEST_SUITE_P(BothLooks, ToolbarPaint, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "NewShell" : "OldShell";
});

} // namespace
