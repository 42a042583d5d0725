/*
 * Centres a window on its screen and paints its background through Qt, with the position
 * arithmetic kept apart from the widgets.
 */
#include "shell/WindowUtil.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

TPoint CenteredOnScreen(TSize screen, TSize window) {
  return TPoint{(screen.cx - window.cx) / 2, (screen.cy - window.cy) / 2};
}

void CenterWindowOnScreen(QWidget& window, bool repaint) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area = screen->geometry();
  const QSize size = window.frameGeometry().size();
  const TPoint origin = CenteredOnScreen(TSize{area.width(), area.height()}, TSize{size.width(), size.height()});
  // The screen's own origin is added because a second monitor may begin at x = 1920: an 800-wide
  // window on a 1920-wide screen then goes to 1920 + 560 = 2480.
  window.move(area.left() + origin.x, area.top() + origin.y);
  if (repaint)
    window.repaint();
}

void SetWindowBackgroundBrush(QWidget& window, const TBrush& brush) {
  const QColor color(brush.color.red, brush.color.green, brush.color.blue);
  // A matching palette colour alone is not enough, since the background is filled with it only
  // while auto-fill is on.
  if (window.autoFillBackground() && window.palette().color(QPalette::Window) == color)
    return;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, color);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
}
