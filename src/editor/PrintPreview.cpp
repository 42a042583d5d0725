#include "editor/PrintPreview.h"

#include "editor/PrintJob.h"
#include "editor/PrintPage.h"
#include "editor/PrintState.h"
#include "platform/gdi/QtDC.h"
#include "platform/owl/Services.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

TPreviewCopyCommand& CopyCommand() {
  static TPreviewCopyCommand command;
  return command;
}

// Paints the recorded page scaled to a pane of the sheet's proportions, centred in the widget.
class TPaneWidget : public QWidget {
public:
  TPaneWidget(QWidget* parent, const QPicture& picture) : QWidget(parent), m_picture(picture) {
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const TPrintState& s = PrintState();
    QPainter painter(this);
    if (s.physWidth <= 0 || s.physHeight <= 0)
      return;
    const TSize pane = PreviewPaneSize(s.physWidth, s.physHeight, s.aspectX, s.aspectY, width() - 4, height() - 6);
    const QRect rect((width() - pane.cx) / 2, (height() - pane.cy) / 2, pane.cx, pane.cy);
    painter.fillRect(rect, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(double(pane.cx) / s.physWidth, double(pane.cy) / s.physHeight);
    painter.translate(s.offsetX, s.offsetY);
    // Without antialiasing a line thinner than a pixel at this scale still shows as one pixel, as the
    // staff lines of the sheet must.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawPicture(0, 0, m_picture);
  }

private:
  const QPicture& m_picture;
};

} // namespace

class TPreviewPane : public TControl {
public:
  TPreviewPane(TWindow* parent, unsigned id, const QPicture& picture) : TControl(parent, id), m_picture(picture) {}

protected:
  QWidget* CreateControl(QWidget* parentWidget) override { return new TPaneWidget(parentWidget, m_picture); }

private:
  const QPicture& m_picture;
};

namespace {

class TSeparator : public TControl {
public:
  TSeparator(TWindow* parent, unsigned id) : TControl(parent, id) {}

protected:
  QWidget* CreateControl(QWidget* parentWidget) override {
    auto* line = new QFrame(parentWidget);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  }
};

} // namespace

TSize PreviewPaneSize(int physWidth, int physHeight, int aspectX, int aspectY, int width, int height) {
  if (physWidth <= 0 || physHeight <= 0 || aspectY == 0 || width <= 0 || height <= 0)
    return {};
  // The sheet's width in the units of its height; the products are taken before the divisions, in 64
  // bits, so that a sheet higher than wide keeps its width.
  const int64_t w0 = int64_t{physWidth} * aspectX / aspectY;
  const int64_t h0 = physHeight;
  if (w0 <= 0)
    return {};
  if (w0 * height / h0 > width)
    return {width, static_cast<int>(h0 * width / w0)};
  return {static_cast<int>(w0 * height / h0), height};
}

void SetPreviewCopyCommand(TPreviewCopyCommand command) { CopyCommand() = std::move(command); }

// clang-format off
DEFINE_RESPONSE_TABLE1(TPrintPreviewDlg, TMCTDialog)
  EV_COMMAND(TPrintPreviewDlg::IdStart, CmStart),
  EV_COMMAND(TPrintPreviewDlg::IdNext, CmNext),
  EV_COMMAND(TPrintPreviewDlg::IdCopy, CmCopy),
END_RESPONSE_TABLE;
// clang-format on

TPrintPreviewDlg::TPrintPreviewDlg(TWindow* parent)
    : TMCTDialog(parent, ResourceId, "Score Print Preview"), m_picture(std::make_unique<QPicture>()) {
  m_pane = new TPreviewPane(this, IdPane, *m_picture);
  new TSeparator(this, IdSeparator);
  new TButton(this, IDCANCEL, "&Done", true);
  new TButton(this, IdStart, "&Start");
  new TButton(this, IdNext, "&Next");
  new TButton(this, IdCopy, "&Copy");
  PrintState().startItems.clear();
}

TPrintPreviewDlg::~TPrintPreviewDlg() = default;

void TPrintPreviewDlg::LayoutControls(QDialog& dialog) {
  auto* row = new QHBoxLayout(&dialog);
  row->addWidget(m_pane->GetWidget(), 1);
  row->addWidget(GetControl(IdSeparator)->GetWidget());
  auto* strip = new QVBoxLayout;
  for (unsigned id : {unsigned(IDCANCEL), IdStart, IdNext, IdCopy})
    strip->addWidget(GetControl(id)->GetWidget());
  strip->addStretch();
  row->addLayout(strip);
}

void TPrintPreviewDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  // The whole desktop, frame and all: a window manager fits a maximized window's frame to the screen,
  // where the geometry alone would put the frame's bottom past it; a bare X server keeps the geometry.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    GetWidget()->setGeometry(screen->availableGeometry());
  GetWidget()->setWindowState(GetWidget()->windowState() | Qt::WindowMaximized);
  Render();
}

void TPrintPreviewDlg::EnableButton(unsigned id, bool enable) {
  if (TControl* control = GetControl(id)) {
    if (!enable && control->HasFocus())
      GetControl(IDCANCEL)->SetFocus();
    control->EnableWindow(enable);
  }
}

void TPrintPreviewDlg::Render() {
  TPrintState& s = PrintState();
  m_ended = false;
  *m_picture = QPicture();
  {
    QPainter painter(m_picture.get());
    painter.fillRect(QRect(-s.offsetX, -s.offsetY, s.physWidth, s.physHeight), Qt::white);
    std::unique_ptr<TDC> dc = CreateShownSmallerPainterDC(painter, ShownScale());
    while (m_page < s.fromPage) {
      if (!DrawPage(nullptr, m_page) || !AdvanceStartItems()) {
        m_ended = true;
        break;
      }
      ++m_page;
    }
    if (m_ended) {
      // The score ends before the chosen range: an empty sheet, and nothing to step to.
      m_page = 0;
      GetControl(IDCANCEL)->SetFocus();
      EnableButton(IdStart, false);
      EnableButton(IdNext, false);
      EnableButton(IdCopy, false);
    } else {
      m_pageStart = s.startItems;
      if (m_page > s.toPage)
        m_ended = true;
      else if (DrawPage(dc.get(), m_page) == 0)
        m_ended = true;
      if (m_ended) {
        GetControl(IDCANCEL)->SetFocus();
        EnableButton(IdNext, false);
      }
    }
  }
  if (QWidget* pane = m_pane->GetWidget())
    pane->update();
}

double TPrintPreviewDlg::ShownScale() const {
  const TPrintState& s = PrintState();
  const QWidget* pane = m_pane->GetWidget();
  if (!pane || s.physWidth <= 0)
    return 0;
  const TSize size =
      PreviewPaneSize(s.physWidth, s.physHeight, s.aspectX, s.aspectY, pane->width() - 4, pane->height() - 6);
  return double(size.cx) / s.physWidth;
}

void TPrintPreviewDlg::CmStart() {
  PrintState().startItems.clear();
  EnableButton(IdNext, true);
  m_page = 1;
  Render();
}

void TPrintPreviewDlg::CmNext() {
  AdvanceStartItems();
  ++m_page;
  Render();
}

void TPrintPreviewDlg::CmCopy() {
  const TPreviewCopyCommand& command = CopyCommand();
  if (!command) {
    GetMessageBoxService().Show(this, "This feature is currently unavailable in this Win32 version of this product.",
                                "Feature Unavailable", MB_OK | MB_ICONINFORMATION);
    return;
  }
  TPrintState& s = PrintState();
  TPreviewCopyRequest page;
  page.width = s.areaWidth;
  page.height = s.areaHeight;
  page.aspectX = s.aspectX;
  page.aspectY = s.aspectY;
  page.pixelsPerInchX = s.dpiX;
  page.pixelsPerInchY = s.dpiY;
  const std::vector<int> start = m_pageStart;
  const int shown = m_page;
  page.draw = [start, shown](TDC& dc) {
    TPrintState& state = PrintState();
    state.startItems = start;
    state.zeroOffsets = true;
    DrawPage(&dc, shown);
    state.zeroOffsets = false;
  };
  command(this, page);
  // The copy laid the page out again from its own start: the layout is where it was.
}
