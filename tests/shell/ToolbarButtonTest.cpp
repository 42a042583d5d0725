#include "shell/ToolbarButton.h"

#include "platform/gdi/QtDC.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/Version.h"
#include "resources/Accelerators.h"
#include "shell/Bitmaps.h"

#include "common/EventLoop.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb Face = 0xFFC0C0C0;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Grey = 0xFF808080;

// A 4 x 3 picture: face, black, white and grey pixels in known places.
//   . k . w
//   k k d .
//   . . . .
QImage SmallPicture() {
  const char* rows[] = {".k.w", "kkd.", "...."};
  QImage image(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const char c = rows[y][x];
      image.setPixel(x, y, c == 'k' ? Black : c == 'w' ? White : c == 'd' ? Grey : Face);
    }
  return image;
}

// A button that shows the small picture instead of a resource.
class TPictureButton : public TToolbarButtonGadget {
public:
  TPictureButton(int id, TType type, bool enabled = true, TState state = Up)
      : TToolbarButtonGadget(0u, id, type, enabled, state) {}
  bool LoadBitmap() override { return TakeBitmap(SmallPicture()); }
};

// A window that records the commands posted to it.
class TCommandSink : public TWindow {
public:
  TCommandSink() : TWindow(nullptr) {}
  bool EvCommand(unsigned id) override {
    Commands.push_back(id);
    return true;
  }
  bool EvCommandEnable(TCommandEnabler& ce) override {
    if (ce.GetId() == 7) {
      ce.Enable(EnableSeven);
      ce.SetCheck(CheckSeven);
    }
    return true;
  }
  std::vector<unsigned> Commands;
  bool EnableSeven = true;
  int CheckSeven = TCommandEnabler::Checked;
};

class ToolbarButton : public ::testing::Test {
protected:
  void SetUp() override { SetVersion(Windows95Version); }
  void TearDown() override {
    SetVersion(Windows95Version);
    ResetSysColors();
  }
  // Lets posted commands arrive.
  void Deliver() { RunEventLoopFor(20); }
  QRgb Cel(const TToolbarButtonGadget& b, int cel, int x, int y) {
    return b.GetCels().pixel(cel * b.GetBitmapSize().cx + x, y) | 0xFF000000;
  }
};

QRgb Checker(int x, int y) { return ((x + y) % 2 == 0) ? White : Face; }

TEST_F(ToolbarButton, TheFourCelsOfASmallPicture) {
  TPictureButton button(1, TToolbarButtonGadget::Command);
  button.BuildImages();
  ASSERT_EQ(button.GetCels().width(), 16);
  ASSERT_EQ(button.GetCels().height(), 3);
  const QImage picture = SmallPicture();
  // The shape of the disabled and indeterminate cels: the pixels neither face nor white.
  const bool shape[3][4] = {{false, true, false, false}, {true, true, true, false}, {false, false, false, false}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(Cel(button, 0, x, y), picture.pixel(x, y) | 0xFF000000);
      // Disabled: the shape in shadow, its highlight copy one pixel right and down where no shape is.
      const bool lit = x > 0 && y > 0 && shape[y - 1][x - 1];
      const QRgb disabled = shape[y][x] ? Grey : lit ? White : Face;
      EXPECT_EQ(Cel(button, 1, x, y), disabled);
      // Indeterminate: the shape in shadow on the checkerboard (cel 2 starts at x 8).
      EXPECT_EQ(Cel(button, 2, x, y), shape[y][x] ? Grey : Checker(8 + x, y));
      // Down: the picture, its face pixels on the checkerboard (cel 3 starts at x 12).
      const bool face = (picture.pixel(x, y) | 0xFF000000) == Face;
      EXPECT_EQ(Cel(button, 3, x, y), face ? Checker(12 + x, y) : picture.pixel(x, y) | 0xFF000000);
    }
}

TEST_F(ToolbarButton, AColourChangeBuildsTheImagesAgainWithTheNewColours) {
  TPictureButton button(1, TToolbarButtonGadget::Command);
  button.BuildImages();
  EXPECT_EQ(Cel(button, 0, 0, 0), Face);
  SetSysColor(COLOR_BTNFACE, RGB(0, 128, 0));
  SetSysColor(COLOR_BTNHIGHLIGHT, RGB(255, 255, 0));
  button.SysColorChange();
  EXPECT_EQ(Cel(button, 0, 0, 0), 0xFF008000u);     // the standard face is mapped to the new one
  EXPECT_EQ(Cel(button, 0, 3, 0), 0xFFFFFF00u);     // so is the standard highlight
  EXPECT_EQ(Cel(button, 1, 3, 3 - 1), 0xFFFFFF00u); // the embossed highlight of the disabled cel
  EXPECT_EQ(Cel(button, 3, 0, 0), 0xFFFFFF00u);     // the checkerboard: highlight at (12, 0)
  EXPECT_EQ(Cel(button, 3, 0, 2), 0xFFFFFF00u);
  EXPECT_EQ(Cel(button, 3, 1, 2), 0xFF008000u);
}

TEST_F(ToolbarButton, TheProgramsPicturesAre22By18AndGiveButtonsOfBothSizes) {
  std::vector<unsigned> ids(FileToolbarButtons().begin(), FileToolbarButtons().end());
  ids.insert(ids.end(), NotesToolbarButtons().begin(), NotesToolbarButtons().end());
  for (unsigned id : ids) {
    SCOPED_TRACE(testing::Message() << "bitmap " << id);
    const QImage image = LoadButtonBitmap(id);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(22, 18));
  }
  TToolbarButtonGadget button(103u, 103);
  TSize size;
  button.GetDesiredSize(size);
  EXPECT_EQ(size, (TSize{26, 22}));
  SetVersion(Windows31Version);
  button.GetDesiredSize(size);
  EXPECT_EQ(size, (TSize{27, 23}));
  // Names that could reach outside the pictures' folder are not looked up.
  EXPECT_TRUE(LoadButtonBitmap("../bitmaps/103").isNull());
  EXPECT_TRUE(LoadButtonBitmap("").isNull());
}

TEST_F(ToolbarButton, TheWholeSetSideBySide) {
  // One picture of every button, up, in the order of the two bars, to look at.
  std::vector<unsigned> rows[2] = {{FileToolbarButtons().begin(), FileToolbarButtons().end()},
                                   {NotesToolbarButtons().begin(), NotesToolbarButtons().end()}};
  TImageDC dc(23 * 26 + 4, 2 * 22 + 6);
  int y = 2;
  for (const auto& row : rows) {
    int x = 2;
    for (unsigned id : row) {
      TToolbarButtonGadget button(id, static_cast<int>(id), TToolbarButtonGadget::Command, true);
      button.SetBounds({x, y, x + 26, y + 22});
      button.Paint(dc);
      x += 26;
    }
    y += 24;
  }
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  const QImage image = dc.Image().scaled(dc.Image().size() * 3);
  EXPECT_TRUE(image.save(QString(QV_TEST_OUTPUT_DIR) + "/toolbar-buttons.png"));
}

TEST_F(ToolbarButton, PaintOfTheNewShellUpAndDown) {
  TPictureButton button(1, TToolbarButtonGadget::Command);
  TImageDC dc(26, 22);
  button.SetBounds({0, 0, 26, 22});
  button.Paint(dc);
  QImage up = dc.Image();
  EXPECT_EQ(up.pixel(0, 0) | 0xFF000000, White);   // raised: the outer ring's top left is the highlight
  EXPECT_EQ(up.pixel(1, 1) | 0xFF000000, Face);    // ...and the inner one the face
  EXPECT_EQ(up.pixel(25, 21) | 0xFF000000, Black); // bottom right: the window frame outside
  EXPECT_EQ(up.pixel(24, 20) | 0xFF000000, Grey);  // ...the shadow inside
  // The picture is centred: (26 - 4) / 2 = 11, (22 - 3) / 2 = 9.
  EXPECT_EQ(up.pixel(12, 9) | 0xFF000000, Black);
  EXPECT_EQ(up.pixel(11, 10) | 0xFF000000, Black);
  EXPECT_EQ(up.pixel(11, 9) | 0xFF000000, Face);

  button.SetButtonState(TToolbarButtonGadget::Down);
  button.Paint(dc);
  const QImage down = dc.Image();
  EXPECT_EQ(down.pixel(0, 0) | 0xFF000000, Black); // sunken
  EXPECT_EQ(down.pixel(1, 1) | 0xFF000000, Grey);
  EXPECT_EQ(down.pixel(25, 21) | 0xFF000000, White);
  // One pixel right and down, on the checkerboard.
  EXPECT_EQ(down.pixel(13, 10) | 0xFF000000, Black);
  EXPECT_EQ(down.pixel(12, 10) | 0xFF000000, White); // cel 3 (0, 0): the checkerboard at (12, 0)
  EXPECT_EQ(down.pixel(14, 10) | 0xFF000000, White); // cel 3 (2, 0): at (14, 0)
  EXPECT_EQ(down.pixel(12, 12) | 0xFF000000, White); // cel 3 (0, 2): at (12, 2)
  EXPECT_EQ(down.pixel(13, 12) | 0xFF000000, Face);  // cel 3 (1, 2): at (13, 2)
}

TEST_F(ToolbarButton, PaintOfTheOldShellUpAndPressed) {
  SetVersion(Windows31Version);
  TGadgetWindow window;
  auto* owned = new TPictureButton(1, TToolbarButtonGadget::Toggle);
  window.Insert(*owned);
  TPictureButton& button = *owned;
  TSize size;
  button.GetDesiredSize(size);
  ASSERT_EQ(size, (TSize{9, 8}));
  TImageDC dc(9, 8);
  button.SetBounds({0, 0, 9, 8});
  button.Paint(dc);
  const QImage up = dc.Image();
  EXPECT_EQ(up.pixel(0, 0) | 0xFF000000, Face); // the corners are cut off
  EXPECT_EQ(up.pixel(8, 7) | 0xFF000000, Face);
  EXPECT_EQ(up.pixel(1, 0) | 0xFF000000, Black); // the frame
  EXPECT_EQ(up.pixel(0, 3) | 0xFF000000, Black);
  EXPECT_EQ(up.pixel(1, 1) | 0xFF000000, White); // highlight top and left
  EXPECT_EQ(up.pixel(7, 3) | 0xFF000000, Grey);  // two shadow lines at the right
  EXPECT_EQ(up.pixel(6, 3) | 0xFF000000, Grey);
  EXPECT_EQ(up.pixel(3, 6) | 0xFF000000, Grey); // and at the bottom
  EXPECT_EQ(up.pixel(7, 1) | 0xFF000000, Face); // the top-right corner keeps highlight and shadow apart
  EXPECT_EQ(up.pixel(1, 6) | 0xFF000000, Face); // so does the bottom-left one
  // The picture centred at (9 - 4) / 2 = 2, (8 - 3) / 2 = 2.
  EXPECT_EQ(up.pixel(3, 2) | 0xFF000000, Black);

  // Pressed (a toggle goes deep): the shadow two pixels wide at the top and left, the down cel moved by 2.
  button.LButtonDown(0, {4, 4});
  ASSERT_TRUE(button.IsPressed());
  EXPECT_EQ(button.CurrentCel(), TToolbarButtonGadget::CelDown);
  button.Paint(dc);
  const QImage pressed = dc.Image();
  EXPECT_EQ(pressed.pixel(1, 1) | 0xFF000000, Grey);
  EXPECT_EQ(pressed.pixel(2, 2) | 0xFF000000, Grey);
  EXPECT_EQ(pressed.pixel(5, 4) | 0xFF000000, Black); // picture (1, 0) at 2 + 2 + 1, 2 + 2
  button.LButtonUp(0, {-5, -5});
}

TEST_F(ToolbarButton, TheCelFollowsEnablingAndState) {
  TPictureButton button(1, TToolbarButtonGadget::Toggle, false, TToolbarButtonGadget::Down);
  EXPECT_EQ(button.CurrentCel(), TToolbarButtonGadget::CelDisabled);
  button.SetEnabled(true);
  EXPECT_EQ(button.CurrentCel(), TToolbarButtonGadget::CelDown);
  button.SetButtonState(TToolbarButtonGadget::Indeterminate);
  EXPECT_EQ(button.CurrentCel(), TToolbarButtonGadget::CelIndeterminate);
  button.SetButtonState(TToolbarButtonGadget::Up);
  EXPECT_EQ(button.CurrentCel(), TToolbarButtonGadget::CelNormal);
}

TEST_F(ToolbarButton, ExclusiveGroupsAreRunsOfExclusiveButtons) {
  using B = TToolbarButtonGadget;
  TGadgetWindow window;
  auto* a = new TPictureButton(1, B::Exclusive);
  auto* b = new TPictureButton(2, B::Exclusive);
  auto* c = new TPictureButton(3, B::Exclusive);
  auto* command = new TPictureButton(4, B::Command);
  auto* d = new TPictureButton(5, B::Exclusive);
  for (TGadget* g : std::vector<TGadget*>{a, b, c, command, d})
    window.Insert(*g);
  TCommandSink sink;
  for (B* g : {a, b, c, command, d})
    g->SetTarget(&sink);

  a->SetButtonState(B::Down);
  d->SetButtonState(B::Down); // another group: a stays down
  EXPECT_EQ(a->GetButtonState(), B::Down);
  c->Activate({0, 0}); // clicking the third pops up the first
  EXPECT_EQ(a->GetButtonState(), B::Up);
  EXPECT_EQ(c->GetButtonState(), B::Down);
  EXPECT_EQ(d->GetButtonState(), B::Down);
  c->Activate({0, 0}); // an exclusive button that is down stays down, and still posts
  EXPECT_EQ(c->GetButtonState(), B::Down);
  Deliver();
  EXPECT_EQ(sink.Commands, (std::vector<unsigned>{3, 3}));
}

TEST_F(ToolbarButton, ClicksToggleAndPostButAReleaseOutsideOrWhileDisabledPostsNothing) {
  using B = TToolbarButtonGadget;
  TGadgetWindow window;
  auto* toggle = new TPictureButton(7, B::Toggle);
  window.Insert(*toggle);
  toggle->SetBounds({0, 0, 9, 8});
  TCommandSink sink;
  toggle->SetTarget(&sink);
  const auto click = [&](TPoint release) {
    window.EvLButtonDown(0, {3, 3});
    window.EvMouseMove(MK_LBUTTON, release);
    window.EvLButtonUp(0, release);
  };

  click({3, 3});
  EXPECT_EQ(toggle->GetButtonState(), B::Down);
  click({4, 4});
  EXPECT_EQ(toggle->GetButtonState(), B::Up);
  Deliver();
  EXPECT_EQ(sink.Commands, (std::vector<unsigned>{7, 7}));

  click({30, 3}); // released outside
  EXPECT_EQ(toggle->GetButtonState(), B::Up);
  EXPECT_FALSE(toggle->IsPressed());

  window.EvLButtonDown(0, {3, 3});
  toggle->SetEnabled(false); // disabled between press and release
  window.EvLButtonUp(0, {3, 3});
  EXPECT_FALSE(toggle->IsPressed());
  EXPECT_EQ(window.GetCapturedGadget(), nullptr); // it let the mouse go all the same
  EXPECT_EQ(toggle->GetButtonState(), B::Up);
  Deliver();
  EXPECT_EQ(sink.Commands.size(), 2u);
}

TEST_F(ToolbarButton, CommandEnablingSetsEnabledAndCheck) {
  using B = TToolbarButtonGadget;
  TGadgetWindow window;
  auto* button = new TPictureButton(7, B::Toggle, false);
  window.Insert(*button);
  TCommandSink sink;
  button->SetTarget(&sink);
  window.IdleAction(0);
  EXPECT_TRUE(button->GetEnabled());
  EXPECT_EQ(button->GetButtonState(), B::Down);
  sink.EnableSeven = false;
  sink.CheckSeven = TCommandEnabler::Indeterminate;
  window.IdleAction(0);
  EXPECT_FALSE(button->GetEnabled());
  EXPECT_EQ(button->GetButtonState(), B::Indeterminate);
}

TEST(SubtractRect, BandsInOrderAboveBelowLeftRight) {
  struct TCase {
    TRect outer, inner;
    std::vector<TRect> bands;
  };
  const TCase cases[] = {
      {{0, 0, 10, 10}, {3, 4, 6, 7}, {{0, 0, 10, 4}, {0, 7, 10, 10}, {0, 4, 3, 7}, {6, 4, 10, 7}}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}}, // apart: the outer alone
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 10, 10}}},  // touching is not overlapping
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},                 // covered
      {{0, 0, 10, 10}, {-5, 2, 15, 8}, {{0, 0, 10, 2}, {0, 8, 10, 10}}},
      {{0, 0, 10, 10}, {4, -5, 6, 20}, {{0, 0, 4, 10}, {6, 0, 10, 10}}},
      {{0, 0, 26, 22}, {12, 10, 34, 28}, {{0, 0, 26, 10}, {0, 10, 12, 22}}},
  };
  for (const TCase& c : cases) {
    std::array<TRect, 4> out;
    const int n = SubtractRect(c.outer, c.inner, out);
    ASSERT_EQ(n, static_cast<int>(c.bands.size()));
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(out[static_cast<size_t>(i)], c.bands[static_cast<size_t>(i)]);
  }
}

} // namespace
