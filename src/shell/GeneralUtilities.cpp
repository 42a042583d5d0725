#include "shell/GeneralUtilities.h"

#include "platform/gdi/DC.h"
#include "platform/owl/Window.h"
#include "platform/win/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

std::string FormatVersionString(int version, int stage, int letter) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d", version / 256, version % 256);
  std::string result = text;
  if (letter != 0)
    result += static_cast<char>(letter + 96);
  if (stage == 0)
    result += " Alpha";
  else if (stage == 1)
    result += " Beta";
  return result;
}

void CenterWindowOnScreen(TWindow& window, bool repaint) {
  QWidget* widget = window.GetWidget();
  if (!widget)
    return;
  widget->adjustSize();
  QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  const QRect area =
      screen ? screen->geometry() : QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const QRect frame = widget->frameGeometry();
  widget->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  if (repaint)
    widget->update();
}

bool TextFitsWidth(TDC& dc, const TFontDesc& font, std::u16string_view text, int width) {
  TFontSelection selection(dc, font);
  return dc.GetTextExtent(text).cx < width;
}

TFontDesc FitFontToWidth(TDC& dc, TFontDesc& font, std::u16string_view text, int width) {
  while (!TextFitsWidth(dc, font, text, width) && std::abs(font.height) > 4)
    font.height = font.height * 3 / 4;
  return font;
}
