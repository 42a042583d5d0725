// TSpinButton: the small up/down button beside a number edit (its buddy). It paints itself through the
// device context; a press on an arrow spins the buddy once at once, again after 300 ms, then every 50 ms
// while the button is held on that arrow. Moving off the arrows pauses the repeat, moving back resumes it.
// The repeat stops when the button is released, and also when the press is lost without a release (the
// window manager or a modal box took the mouse, the pointer's button is no longer down) or the spin
// button is hidden or disabled.
#pragma once

#include <QPointer>

#include "platform/owl/Window.h"

class TQMXEditValue;

// Where the spin button goes beside its buddy's rectangle (in the parent's coordinates), with the
// system's border width and height: right of the buddy, one border higher, its height always odd.
TRect SpinButtonRectBesideBuddy(const TRect& buddy, int borderWidth, int borderHeight);

// The arrow of a point in a client area h pixels high: +1 in the upper half, -1 in the lower one, 0 on
// the middle line or outside. The lower half is tested first.
int SpinArrowAt(const TSize& client, const TPoint& point);

class TSpinButton : public TWindow {
public:
  static constexpr unsigned RepeatTimer = 1;
  static constexpr unsigned FirstRepeatDelay = 300; // milliseconds
  static constexpr unsigned RepeatInterval = 50;

  explicit TSpinButton(TQMXEditValue* buddy);
  ~TSpinButton() override;

  TQMXEditValue* GetBuddy() const { return m_buddy; }
  // 0 none, +1 up, -1 down.
  int GetActiveArrow() const { return m_activeArrow; }
  bool IsCaptured() const { return m_captured; }

  void PlaceBesideBuddy();
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  // Paints the client area of the given size (the widget's size when it has one).
  void PaintArea(TDC& dc, const TSize& client);

  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  // The window takes no double clicks: a quick second press is one more press.
  void EvLButtonDblClk(unsigned modKeys, const TPoint& point) override { EvLButtonDown(modKeys, point); }
  void EvLButtonUp(unsigned modKeys, const TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const TPoint& point) override;
  void EvTimer(unsigned id) override;
  void EvSetFocus() override;
  // The press ends without a release: the timer stops, the capture and the active arrow go.
  void CancelCapture();

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  // The repeat timer; a test replaces them with a clock of its own.
  virtual void SetRepeatTimer(unsigned milliseconds);
  virtual void KillRepeatTimer();
  // Whether the left mouse button is still held down.
  virtual bool IsLeftButtonDown() const;
  virtual TSize ClientSize() const;

private:
  void Repaint();

  TQMXEditValue* m_buddy;         // not owned
  QPointer<QWidget> m_spinWidget; // also while it waits for its deletion after the window let it go
  int m_activeArrow = 0;
  bool m_captured = false;
};
