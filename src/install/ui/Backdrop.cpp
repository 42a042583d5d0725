/*
 * Paints the installer's full-screen backdrop and runs the installer's procedures from that
 * window. EvCommand runs one of two procedures for command 1 or 2 and posts the number it returns
 * as the next command, so the chain goes on until one returns 0. PaintBackdrop and
 * CenterWindowOrigin take the screen size as an argument and need no window; the window code
 * supplies it from ScreenSize.
 */
#include "install/ui/Backdrop.h"

#include "platform/gdi/DC.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kBandCount = 64;
constexpr int kTopMargin = 100;
constexpr int kVerticalMargin = 8;

std::u16string Utf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

TFontDesc BackdropFont(int height, bool boldItalic, int escapement = 0) {
  TFontDesc font;
  font.face = "Times New Roman";
  font.height = height;
  font.weight = boldItalic ? 700 : 400;
  font.italic = boldItalic;
  font.outPrecision = TOutPrecision::TrueType;
  font.family = TFontFamily::Roman;
  font.escapement = escapement;
  return font;
}

// The text centred across at `x`, its top at `y`, in the colour.
void CentredText(TDC& dc, int x, int y, const std::u16string& text, TColor color) {
  dc.SetTextColor(color);
  // Subtracting half the width needs left alignment and the right font already selected in the DC.
  dc.TextOut(x - dc.GetTextExtent(text).cx / 2, y, text);
}

TSize ScreenSize(const QWidget* widget) {
  const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return {640, 480};
  const QRect geometry = screen->geometry();
  return {geometry.width(), geometry.height()};
}

} // namespace

TBackdropStyle ShellBackdropStyle(const std::string& title) {
  TBackdropStyle style;
  style.title = title;
  style.verticalLines = {"Quavermark Composer"};
  return style;
}

// A band is four units high: a screen of 768 gives 769 / 256 = 3, so 64 bands of 12 pixels fill it
// exactly. The minimum of 1 keeps the bands from collapsing to nothing on a very low screen.
int BackdropBandUnit(int screenHeight) { return std::max(1, (screenHeight + 1) / 256); }

void PaintBackdrop(TDC& dc, const TRect& paint, const TBackdropStyle& style, TSize screen) {
  const int unit = BackdropBandUnit(screen.cy);
  for (int band = 0; band < kBandCount; ++band) {
    const int top = 4 * band * unit, bottom = (4 * band + 4) * unit;
    // Bands outside the rectangle being repainted are skipped and the rest are cut to it; the last
    // colour component falls from 255 in the top band to 3 in the bottom one.
    if (bottom <= paint.top || top >= paint.bottom)
      continue;
    FillSolidRect(dc, {paint.left, std::max(top, paint.top), paint.right, std::min(bottom, paint.bottom)},
                  TColor(0, 0, 255 - 4 * band));
  }
  TDCStateSaver saved(dc);
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  const int centre = screen.cx / 2;
  const std::u16string maker = Utf16(kMakerLine);
  dc.Select(BackdropFont(style.makerHeight, true));
  // Measured while the maker's font is still selected, because the title is placed below this
  // height.
  const int makerHeight = dc.GetTextExtent(maker).cy;
  // Black goes first so that the white copy, drawn four pixels higher, covers it and leaves a
  // shadow.
  CentredText(dc, centre + style.makerShadow, 22, maker, TColor(0, 0, 0));
  CentredText(dc, centre - style.makerShadow, 18, maker, TColor(255, 255, 255));
  const std::u16string title = Utf16(style.title);
  dc.Select(BackdropFont(style.titleHeight, true));
  CentredText(dc, centre, makerHeight + 38, title, TColor(0, 0, 0));
  CentredText(dc, centre - 4, makerHeight + 34, title, TColor(255, 255, 255));
  // The upright lines read from the bottom of the screen upward, one beside the other from the left edge.
  const TFontDesc upright = BackdropFont(style.verticalHeight, false, 900);
  dc.Select(upright);
  int x = kVerticalMargin;
  for (const std::string& line : style.verticalLines) {
    const std::u16string text = Utf16(line);
    const TSize extent = dc.GetTextExtent(text);
    dc.SetTextColor(TColor(255, 255, 255));
    dc.TextOut(x, screen.cy - kVerticalMargin, text);
    // Turned by 90 degrees (escapement 900, in tenths), a line takes up its text height across the
    // screen, so cy is the step to the next one.
    x += extent.cy;
  }
}

// Centres the window in the space under the top margin: 400 by 200 on a 640 by 480 screen goes to
// x = 120 and y = 100 + (480 - 100 - 200) / 2 = 190. A screen lower than 300 gets no margin.
TPoint CenterWindowOrigin(TSize screen, TSize window) {
  const int margin = screen.cy < 300 ? 0 : kTopMargin;
  return {(screen.cx - window.cx) / 2, margin + (screen.cy - margin - window.cy) / 2};
}

void CenterWindow(TWindow& window) {
  QWidget* widget = window.GetWidget();
  if (!widget)
    return;
  const TSize screen = ScreenSize(widget);
  // frameGeometry includes the title bar and borders, and move places that same outer frame.
  const QSize size = widget->frameGeometry().size();
  const TPoint origin = CenterWindowOrigin(screen, {size.width(), size.height()});
  widget->move(origin.x, origin.y);
}

// The base class is initialised first, so it reads style.title before the style is moved into
// m_style.
TBackdropWindow::TBackdropWindow(TBackdropStyle style, TProcedure first, TProcedure second)
    : TWindow(nullptr, style.title), m_style(std::move(style)), m_first(std::move(first)), m_second(std::move(second)) {
}

QWidget* TBackdropWindow::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TWindow::CreateWidget(parentWidget);
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 255));
  widget->setPalette(palette);
  return widget;
}

void TBackdropWindow::ShowMaximized() {
  QWidget* widget = GetWidget();
  if (!widget)
    return;
  // Without a window manager a maximised window keeps its size: it is given the whole screen first.
  const TSize screen = ScreenSize(widget);
  widget->setGeometry(0, 0, screen.cx, screen.cy);
  widget->showMaximized();
}

bool TBackdropWindow::EvCommand(unsigned id) {
  const TProcedure* procedure = id == 1 ? &m_first : id == 2 ? &m_second : nullptr;
  if (!procedure || !*procedure)
    return TWindow::EvCommand(id);
  const unsigned next = (*procedure)();
  if (next != 0) {
    // Posted rather than called, so this handler returns before the next procedure starts and they
    // do not nest on the stack.
    PostMessage(WM_COMMAND, next);
  } else {
    // The procedure has ended, and with it the program; a window it left open for the user (the help
    // window after an installation) keeps the program running until it is closed.
    if (QWidget* widget = GetWidget())
      widget->hide();
    // The backdrop is already hidden here, so it does not count among the visible windows that
    // keep the program running.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->isVisible(); }))
      QCoreApplication::quit();
  }
  return true;
}

void TBackdropWindow::Paint(TDC& dc, bool erase, const TRect& rect) {
  PaintBackdrop(dc, rect, m_style, ScreenSize(GetWidget()));
}
