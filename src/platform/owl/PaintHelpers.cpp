#include "platform/owl/PaintHelpers.h"

#include "platform/win/SysColors.h"
#include "platform/win/Version.h"

bool IsNewShellLook() { return (GetVersion() & 0xFF) >= 4; }

TColor GetSysTColor(int index) {
  const COLORREF color = GetSysColor(index);
  return TColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

void FillSolidRect(TDC& dc, const TRect& rect, TColor color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  // A box without a pen covers one pixel less each way than its corners say, so the box is one larger.
  TPenSelection pen(dc, TPen{TPenStyle::Null, 1, TColor()});
  TBrushSelection brush(dc, TBrush{TBrushStyle::Solid, color});
  dc.Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
}
