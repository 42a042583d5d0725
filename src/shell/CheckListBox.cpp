#include "shell/CheckListBox.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/QtDC.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "shell/Bitmaps.h"
#include "shell/DrawUtil.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace {

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// Hands the list's item drawing and measuring to the control.
class TCheckListDelegate : public QStyledItemDelegate {
public:
  TCheckListDelegate(TQMXMultiSelListBox& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(option.rect.width(), m_list.MeasureItem());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TDrawItem item;
    item.ItemId = index.row();
    const QRect r = option.rect;
    item.Rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    item.Selected = option.state & QStyle::State_Selected;
    item.Focused = option.state & QStyle::State_HasFocus;
    item.Text = index.data(Qt::DisplayRole).toString().toStdString();
    painter->save();
    painter->setClipRect(r);
    {
      auto dc = CreatePainterDC(*painter);
      m_list.DrawItem(*dc, item);
    }
    painter->restore();
  }

private:
  TQMXMultiSelListBox& m_list;
};

} // namespace

TQMXMultiSelListBox::TQMXMultiSelListBox(TWindow* parent, unsigned id, unsigned bitmapId, int imageWidth,
                                         int minItemHeight)
    : TListBox(parent, id, {}, true), m_bitmap(LoadBitmapResource(bitmapId)), m_imageWidth(imageWidth),
      m_minItemHeight(minItemHeight) {
  m_keyColor = GetDibKeyColor(m_bitmap);
  m_mask = CreateMaskBitmap(m_bitmap, m_keyColor);
}

TQMXMultiSelListBox::~TQMXMultiSelListBox() = default;

QWidget* TQMXMultiSelListBox::CreateControl(QWidget* parentWidget) {
  auto* list = static_cast<QListWidget*>(TListBox::CreateControl(parentWidget));
  list->setItemDelegate(new TCheckListDelegate(*this, list));
  list->setUniformItemSizes(true);
  return list;
}

int TQMXMultiSelListBox::MeasureItem() {
  if (m_itemHeight == 0) {
    // The dialogs' controls use the stock variable-pitch font; it stands for the parent's font here.
    const TFontDesc parentFont = GetStockFont(TStockFont::AnsiVar);
    m_itemFont = parentFont;
    m_itemFont.height += parentFont.height < 0 ? -2 : 2;
    m_textHeight = std::abs(parentFont.height) + 2;
    // The enlarged height value is compared as it is, so a usual negative height gives the minimum.
    m_itemHeight = std::max(m_itemFont.height, m_minItemHeight);
  }
  return m_itemHeight;
}

void TQMXMultiSelListBox::DrawItem(TDC& dc, const TDrawItem& item) {
  if (item.ItemId == -1)
    return;
  MeasureItem();
  TDCStateSaver saver(dc);
  const TColor oldBk = dc.SetBkColor(GetSysTColor(COLOR_WINDOW));
  const int itemHeight = item.Rect.bottom - item.Rect.top;
  const TRect box{item.Rect.left, item.Rect.top + (itemHeight - m_minItemHeight) / 2, item.Rect.left + m_imageWidth,
                  item.Rect.top + (itemHeight - m_minItemHeight) / 2 + m_minItemHeight};
  FillSolidRect(dc, box, GetSysTColor(COLOR_WINDOW));
  // The image through its mask: where the mask is white (the key colour) the background stays. During
  // the blits the mask must map white to white and black to black, so the text colour is black and the
  // background white.
  const int sourceX = item.Selected ? m_imageWidth : 0;
  const TColor oldText = dc.SetTextColor(TColor(0, 0, 0));
  dc.SetBkColor(TColor(255, 255, 255));
  dc.BitBlt(box.left, box.top, m_imageWidth, m_minItemHeight, m_bitmap, sourceX, 0, TRop::SrcInvert);
  dc.BitBlt(box.left, box.top, m_imageWidth, m_minItemHeight, m_mask, sourceX, 0, TRop::SrcAnd);
  dc.BitBlt(box.left, box.top, m_imageWidth, m_minItemHeight, m_bitmap, sourceX, 0, TRop::SrcInvert);

  // The text, opaque, in the rest of the item.
  const TRect rest{item.Rect.left + m_imageWidth, item.Rect.top, item.Rect.right, item.Rect.bottom};
  const TColor back = GetSysTColor(item.Focused ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const TColor fore = GetSysTColor(item.Focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  FillSolidRect(dc, rest, back);
  TFontSelection font(dc, m_itemFont);
  dc.SetTextColor(fore);
  dc.SetBkColor(back);
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(rest.left + 3, rest.top + (itemHeight - m_textHeight) / 2, ToUtf16(item.Text));
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBk);
}
