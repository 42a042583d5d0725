/*
 * Fits a window's widget to its contents before centring it, because the position depends on the
 * size.
 */
#include "shell/GeneralUtilities.h"

#include "platform/owl/Window.h"

#include <QWidget>

void CenterWindowOnScreen(TWindow& window, bool repaint) {
  QWidget* widget = window.GetWidget();
  if (!widget)
    return;
  widget->adjustSize();
  CenterWindowOnScreen(*widget, repaint);
}
