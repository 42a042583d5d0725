// The floating frame of a tool bar: a small window of its own, owned by the main window, with a small
// caption, a close box and a sizing border, sized to one of the bar's precomputed shapes. Dragging the
// caption drags the bar (it may dock again); dragging a side steps from shape to shape; the close box hides
// the bar; a double click on the caption docks the bar back where it was.
//
// The window has no system frame: it paints its caption, close box and border itself, in the look of the
// new shell or, on the old one, in the 3-D or the plain look.
#pragma once

#include "platform/owl/Window.h"
#include "shell/ToolbarPlacement.h"

#include <memory>

class TFrameWindow;
class TToolbar;

class TToolbarFrame : public TWindow {
public:
  // What a point of the frame's window is.
  enum THitCode { HitClient, HitCaption, HitCloseBox, HitLeft, HitRight, HitTop, HitBottom };

  TToolbarFrame(TFrameWindow& mainWindow, const std::string& title, TToolbar& bar, TPoint position);
  ~TToolbarFrame() override;

  TToolbar* GetBar() const { return m_bar; }
  // Takes the size of the bar's current shape (without moving) and places the bar inside.
  void SizeToBar();
  // Moves the frame's window (no size change, no activation).
  void MoveTo(TPoint screenPosition);
  // The frame goes once the handlers on the call stack have returned; the bar is no longer in it.
  void Release();
  // The bar is being deleted while it floats.
  void BarGone();

  // The decoration, in the frame window's coordinates.
  TRect GetCaptionRect() const;
  TRect GetCloseBoxRect() const;
  // Where the bar's window goes: its layout size at (-edge, -edge) from this corner.
  TPoint GetClientOrigin() const;
  THitCode HitTest(const TPoint& point) const;
  bool IsOwnCaption() const { return m_ownCaption; }
  bool IsActive() const { return m_active; }
  // The caption in the active or inactive colours (active at first).
  void SetActive(bool active);
  bool IsTracking() const { return m_trackCode != HitClient; }
  const TRect& GetResizeRect() const { return m_resizeRect; }

  // Hides the bar and makes it hidden with its position kept, then destroys the frame.
  void EvClose() override;
  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvLButtonDblClk(unsigned modKeys, const TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const TPoint& point) override;
  void EvRButtonDown(unsigned modKeys, const TPoint& point) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  // The frame's caption: the caption colours of the active or inactive state, the title, the close box.
  void PaintFrame(TDC& dc);
  // The close box pressed (inverted) or released.
  void InvertCloseBox(TDC& dc);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  // A system colour change repaints the frame and goes on to the bar.
  LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
  void Track(const TPoint& screenPoint);
  void EndTracking(bool apply);

  TToolbar* m_bar;
  TWindow* m_oldParent = nullptr;
  TPoint m_position;
  int m_borderSize;
  TSize m_frameSize;
  int m_captionHeight;
  bool m_closeBox = true;
  bool m_ownCaption = true;
  bool m_look3D = true;
  bool m_active = true;
  bool m_closePressed = false;
  THitCode m_trackCode = HitClient;
  TRect m_resizeRect;
  TRect m_trackStart;
  int m_trackStartShape = 0;
  bool m_dragging = false;
  bool m_released = false;
  std::unique_ptr<class TFrameActivation> m_activation;
};
