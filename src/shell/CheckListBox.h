// TQMXMultiSelListBox: a multiple-selection list whose items draw themselves: a check box image that
// shows whether the item is selected, then the item's text, highlighted only while the item has the focus.
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "platform/owl/Controls.h"

#include <QImage>

class TDC;

// One item to draw, as the list hands it to DrawItem.
struct TDrawItem {
  int ItemId = -1; // -1: the list is empty and only the focus would be drawn
  TRect Rect;
  bool Selected = false;
  bool Focused = false;
  std::string Text;
};

class TQMXMultiSelListBox : public TListBox {
public:
  // bitmapId: two images side by side (empty box, box with check mark), each imageWidth wide; items are at
  // least minItemHeight high.
  TQMXMultiSelListBox(TWindow* parent, unsigned id, unsigned bitmapId, int imageWidth, int minItemHeight);
  ~TQMXMultiSelListBox() override;

  // The item height, worked out on the first call from the parent's font enlarged by 2 pixels.
  int MeasureItem();
  void DrawItem(TDC& dc, const TDrawItem& item);

  TColor GetKeyColor() const { return m_keyColor; }
  const TFontDesc& GetItemFont() const { return m_itemFont; }
  int GetTextHeight() const { return m_textHeight; }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  QImage m_bitmap;
  QImage m_mask;
  TColor m_keyColor;
  int m_imageWidth;
  int m_minItemHeight;
  int m_itemHeight = 0; // 0 until measured
  int m_textHeight = 0;
  TFontDesc m_itemFont;
};
