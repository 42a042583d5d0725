// The outline shown while a tool bar is dragged or a floating frame is resized: a frame of the given
// thickness around a screen rectangle, drawn with an 8 x 8 checkerboard. Qt cannot invert pixels on the
// desktop, so the outline is four small windows (one per side) that let the mouse through and paint the
// checkerboard in grey and black; showing it again somewhere else moves them.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <QPointer>

#include <array>

class QWidget;

class TDragOutline {
public:
  TDragOutline();
  ~TDragOutline();
  TDragOutline(const TDragOutline&) = delete;
  TDragOutline& operator=(const TDragOutline&) = delete;

  // Shows the outline around the rectangle (screen coordinates), `thickness` pixels wide each way.
  void Show(const TRect& rect, TSize thickness);
  void Hide();
  bool IsShown() const { return m_shown; }
  const TRect& GetRect() const { return m_rect; }
  TSize GetThickness() const { return m_thickness; }

  // The four blocks of an outline, as the drawing of a frame by pattern blocks takes them: top (from
  // left + thickness to right), right (from top + thickness to bottom), bottom (from left to right -
  // thickness), left (from top to bottom - thickness).
  static std::array<TRect, 4> Blocks(const TRect& rect, TSize thickness);

private:
  std::array<QPointer<QWidget>, 4> m_sides;
  TRect m_rect;
  TSize m_thickness;
  bool m_shown = false;
};
