/*
 * Runs one popup window from a single timer. SetText hides the window and starts the delay;
 * EvTimer then compares the pointer with the rectangle from SetTool and either clears the text or
 * calls Show and goes on polling with the same timer. Time, pointer, capture and screen size are
 * read through the TToolTipDesktop object, while the placing and the delay are free functions that
 * work on their arguments alone.
 */
#include "shell/ToolTip.h"

#include "platform/gdi/DC.h"
#include "platform/mmsystem/MmSystem.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "shell/DrawUtil.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace {

TToolTip* ProgramToolTip = nullptr;
// A count rather than a flag, so nested THintReporting scopes keep it above zero until the
// outermost one ends.
int HintReportingCount = 0;

class TSystemToolTipDesktop : public TToolTipDesktop {
public:
  uint32_t TickCount() override { return timeGetTime(); }
  TPoint CursorPos() override {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  // A capture held by one of the framework's windows and a mouse grab made directly in Qt both
  // count.
  bool MouseCaptured() override { return TWindow::GetCapture() != nullptr || QWidget::mouseGrabber() != nullptr; }
  TSize ScreenSize() override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
      return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const QRect r = screen->geometry();
    return {r.width(), r.height()};
  }
};

// The cut counts UTF-16 units. Show measures and Paint draws through this function, so the
// window's size fits the text that is drawn.
std::u16string TipText(const std::string& text) {
  std::u16string wide = QString::fromStdString(text).toStdU16String();
  if (wide.size() > TToolTip::MaxText)
    wide.resize(TToolTip::MaxText);
  return wide;
}

} // namespace

std::unique_ptr<TToolTipDesktop> CreateSystemToolTipDesktop() { return std::make_unique<TSystemToolTipDesktop>(); }

TPoint PlaceToolTip(const TRect& tool, const TRect* placement, TSize tipSize, TSize screen, int cursorHeight,
                    int borderHeight) {
  // A given placement is taken as it is, without the screen checks below.
  if (placement)
    return {placement->left - 1, placement->top};
  // With the tool's bottom at 100, a cursor height of 32 and a border of 1 the tip starts at 100 +
  // 10 + 2 = 112. If it is 17 high and the screen 120, it would end at 129, so it goes above the
  // tool.
  TPoint at{tool.left, tool.bottom + cursorHeight / 3 + 2 * borderHeight};
  if (at.y + tipSize.cy > screen.cy)
    at.y = tool.top - tipSize.cy;
  if (at.x + tipSize.cx > screen.cx)
    at.x = tool.right - tipSize.cx;
  return at;
}

// A tip hidden at 1000 gives the short delay at 1300 and the long one at 1700. A difference of
// exactly 600 still counts as short.
unsigned ToolTipDelay(uint32_t now, uint32_t lastHide) {
  // Unsigned difference: the tick count wraps after 49.7 days.
  return now - lastHide > TToolTip::ShowDelay ? TToolTip::ShowDelay : TToolTip::QuickShowDelay;
}

int ToolbarHintReporting() { return HintReportingCount; }
THintReporting::THintReporting() { ++HintReportingCount; }
THintReporting::~THintReporting() { --HintReportingCount; }

TToolTip* GetToolTip() { return ProgramToolTip; }

// clang-format off
DEFINE_RESPONSE_TABLE1(TToolTip, TWindow)
  EV_MESSAGE(WM_NCHITTEST, EvNCHitTest),
END_RESPONSE_TABLE;
// clang-format on

TToolTip::TToolTip(std::unique_ptr<TToolTipDesktop> desktop)
    : TWindow(nullptr), m_desktop(desktop ? std::move(desktop) : CreateSystemToolTipDesktop()) {
  Create();
  ProgramToolTip = this;
}

TToolTip::~TToolTip() {
  StopTimer();
  // A tip made later may have taken the place; the end of an older one must not clear it.
  if (ProgramToolTip == this)
    ProgramToolTip = nullptr;
}

QWidget* TToolTip::CreateWidget(QWidget*) {
  // A frameless popup on top that neither takes the focus nor the mouse.
  auto* widget = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setFocusPolicy(Qt::NoFocus);
  return widget;
}

// Placement and font are copied, so the caller's objects need not outlive the call. The tool's
// rectangle is in screen coordinates, as EvTimer compares it with the pointer there.
void TToolTip::SetTool(const TRect& tool, const TRect* placement, const TFontDesc* font) {
  m_tool = tool;
  m_placeBelowTool = placement == nullptr;
  m_placement = placement ? *placement : TRect{};
  m_hasFont = font != nullptr;
  m_font = font ? *font : TFontDesc{};
}

void TToolTip::SetText(const char* text) {
  // Setting the same text again must not restart a running delay. Null passes this test, so it
  // stops the timer even when the caption is already empty.
  if (text && GetCaption() == text)
    return;
  SetCaption(text ? text : "");
  // The hiding time is noted just for a tip that was visible; clearing one still waiting does not
  // shorten the next delay.
  if (IsWindowVisible()) {
    m_hasFont = false;
    m_lastHide = m_desktop->TickCount();
    TWindow::Show(SW_HIDE);
    UpdateWindow();
  }
  StopTimer();
  if (!GetCaption().empty())
    StartTimer(ToolTipDelay(m_desktop->TickCount(), m_lastHide));
}

void TToolTip::StartTimer(unsigned delay) {
  SetTimer(TimerId, delay);
  // The delay doubles as the running flag: StopTimer and EvTimer take 0 as no timer.
  m_timerDelay = delay;
}

void TToolTip::StopTimer() {
  if (m_timerDelay == 0)
    return;
  KillTimer(TimerId);
  m_timerDelay = 0;
}

const TFontDesc& TToolTip::TextFont() const {
  // Without a font of its own the tip uses the variable-pitch system font, the bars' face.
  static const TFontDesc variablePitch = TGadgetWindowFont();
  return m_hasFont ? m_font : variablePitch;
}

void TToolTip::EvTimer(unsigned id) {
  if (id != TimerId || m_timerDelay == 0)
    return;
  const TPoint p = m_desktop->CursorPos();
  // The right and bottom edges are outside, so two buttons that touch do not both claim the
  // pointer.
  const bool overTool = p.x >= m_tool.left && p.x < m_tool.right && p.y >= m_tool.top && p.y < m_tool.bottom;
  // This also holds for the first tick: if the mouse left during the delay, the text is cleared
  // and no tip appears.
  if (!overTool || m_desktop->MouseCaptured()) {
    SetText(nullptr);
    return;
  }
  if (IsWindowVisible())
    return;
  // The tick that ended the delay reaches this point; the timer starts again at the polling
  // interval, and later ticks return above while the tip is visible.
  StopTimer();
  Show();
  StartTimer(PollInterval);
}

void TToolTip::Show() {
  auto dc = TDC::CreateScreenDC();
  // The font has to be selected before measuring, and is the one Paint uses.
  TFontSelection font(*dc, TextFont());
  const TSize extent = dc->GetTextExtent(TipText(GetCaption()));
  const TSize size{extent.cx + 7, extent.cy + 4};
  const TPoint at = PlaceToolTip(m_tool, m_placeBelowTool ? nullptr : &m_placement, size, m_desktop->ScreenSize(),
                                 GetSystemMetrics(SM_CYCURSOR), GetSystemMetrics(SM_CYBORDER));
  MoveWindow(at.x, at.y, size.cx, size.cy);
  // The widget shows without activating and stays on top (see CreateWidget).
  TWindow::Show(SW_SHOW);
  UpdateWindow();
}

void TToolTip::Paint(TDC& dc, bool, const TRect&) {
  TRect r = GetClientRect();
  DrawBorderLines(dc, r, BorderAll, GetSysTColor(COLOR_BTNHIGHLIGHT), GetSysTColor(COLOR_WINDOWFRAME));
  // The new shell has colours for tips; the older one shows them light yellow with black text.
  const bool newShell = IsNewShellLook();
  FillSolidRect(dc, r, newShell ? GetSysTColor(COLOR_INFOBK) : TColor(255, 255, 128));
  TDCStateSaver state(dc);
  dc.Select(TextFont());
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextColor(newShell ? GetSysTColor(COLOR_INFOTEXT) : TColor(0, 0, 0));
  const std::u16string text = TipText(GetCaption());
  const TSize extent = dc.GetTextExtent(text);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  // The space left over is halved: a text 50 wide in a rectangle of 55 starts 2 pixels in.
  dc.TextOut(r.left + (r.right - r.left - extent.cx) / 2, r.top + (r.bottom - r.top - extent.cy) / 2, text);
}
