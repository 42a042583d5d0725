/*
 * Keeps the program's single caret in one static TCaret and shows it as a blinking child widget of
 * the owner. The public calls check ownership, change that state and then call Update, which
 * brings the widget into line with it. The widget may therefore be missing or rebuilt without
 * losing position, size or hide level.
 */
#include "platform/owl/Caret.h"

#include "platform/owl/Window.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// The caret's block: a small child widget over the owner's contents. A Windows caret inverts the pixels
// under it; a Qt widget cannot read what its parent painted, so the block is drawn in the window text
// colour instead, and it lets the mouse through.
class TCaretWidget : public QWidget {
public:
  explicit TCaretWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(&m_blink, &QTimer::timeout, this, [this] {
      m_on = !m_on;
      update();
    });
  }
  void Start() {
    // Each start begins a full blink period with the block visible, so a caret that keeps moving
    // stays solid.
    m_on = true;
    m_blink.start(CaretBlinkTime);
    show();
    raise();
    update();
  }
  void Stop() {
    m_blink.stop();
    hide();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (m_on)
      QPainter(this).fillRect(rect(), Qt::black);
  }

private:
  QTimer m_blink;
  bool m_on = true;
};

// HideLevel counts the hides still to be matched, and the caret shows at 0. Widget is a QPointer
// because Qt deletes the block together with the owner's widget, which sets the pointer to null.
struct TCaret {
  HWND Owner = 0;
  int HideLevel = 1;
  TPoint Position{0, 0};
  TSize Size{0, 0};
  QPointer<TCaretWidget> Widget;
};

TCaret& Caret() {
  static TCaret caret;
  return caret;
}

TWindow* Owner() { return TWindow::FromHandle(Caret().Owner); }

void Update() {
  TCaret& c = Caret();
  TWindow* owner = Owner();
  // The owner may have no widget yet. The state is kept, and a later call to Update makes the
  // block.
  if (!owner || !owner->GetWidget()) {
    if (c.Widget)
      c.Widget->Stop();
    return;
  }
  if (!c.Widget)
    c.Widget = new TCaretWidget(owner->GetWidget());
  c.Widget->setGeometry(c.Position.x, c.Position.y, c.Size.cx, c.Size.cy);
  if (c.HideLevel == 0)
    c.Widget->Start();
  else
    c.Widget->Stop();
}

bool OwnedBy(const TWindow& window) { return Caret().Owner != 0 && Caret().Owner == window.GetHandle(); }

} // namespace

bool CreateCaret(TWindow& window, int width, int height) {
  // Taking the caret from its former owner first removes the block from that window.
  DestroyCaret();
  TCaret& c = Caret();
  c.Owner = window.GetHandle();
  // From 1, a HideCaret gives 2, and then two ShowCaret calls are needed to reach 0.
  c.HideLevel = 1;
  c.Size = {width, height};
  Update();
  return true;
}

bool DestroyCaret() {
  TCaret& c = Caret();
  if (c.Owner == 0)
    return false;
  // Null if the owner's widget has already taken the block with it, and deleting null does
  // nothing.
  delete c.Widget;
  c = TCaret{};
  return true;
}

bool ShowCaret(TWindow& window) {
  if (!OwnedBy(window))
    return false;
  // Stops at 0, so surplus ShowCaret calls are not saved up against a later HideCaret.
  if (Caret().HideLevel > 0)
    --Caret().HideLevel;
  Update();
  return true;
}

bool HideCaret(TWindow& window) {
  if (!OwnedBy(window))
    return false;
  ++Caret().HideLevel;
  Update();
  return true;
}

bool SetCaretPos(int x, int y) {
  if (Caret().Owner == 0)
    return false;
  Caret().Position = {x, y};
  Update();
  return true;
}

bool GetCaretPos(TPoint& point) {
  if (Caret().Owner == 0)
    return false;
  point = Caret().Position;
  return true;
}

TCaretState GetCaretState() {
  const TCaret& c = Caret();
  TCaretState state;
  state.Owner = Owner();
  state.Shown = state.Owner && c.HideLevel == 0;
  state.Position = c.Position;
  state.Size = c.Size;
  return state;
}
