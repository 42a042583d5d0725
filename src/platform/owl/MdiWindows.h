// The multiple-document windows: an MDI frame whose client holds the document windows (MDI children).
#pragma once

#include "platform/owl/FrameWindow.h"

#include <QPointer>

#include <memory>

class QObject;

class QMdiArea;
class QMenu;

// The MDI commands of the Window menu.
inline constexpr unsigned CM_CASCADECHILDREN = 24361;
inline constexpr unsigned CM_TILECHILDREN = 24363;
inline constexpr unsigned CM_ARRANGEICONS = 24364;
inline constexpr unsigned CM_CLOSECHILDREN = 24365;

class TMDIChild;

// Size types of a document window's size notification.
inline constexpr unsigned SIZE_RESTORED = 0;
inline constexpr unsigned SIZE_MINIMIZED = 1;
inline constexpr unsigned SIZE_MAXIMIZED = 2;

// Hit-test answers: a press in the client area, or on the border.
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTBORDER = 18;

class TMDIClient : public TWindow {
public:
  TMDIClient();
  ~TMDIClient() override;

  // The active child (the one shown in front), null when there is none.
  TMDIChild* GetActiveMDIChild() const;
  std::vector<TMDIChild*> GetMDIChildren() const;
  void SetActiveMDIChild(TMDIChild* child);

  void CmCascadeChildren();
  void CmTileChildren();
  void CmArrangeIcons();
  // Closes every child when all of them agree (the close chain), else none.
  void CmCloseChildren();
  void CeHaveChildren(TCommandEnabler& ce);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void CleanupWindow() override;
  bool PaintsItself() const override { return false; }

private:
  friend class TFrameWindow;
  friend class TMDIClientFilter;
  friend class TMDIChild;
  QMdiArea* Area() const;
  void Activated(TMDIChild* activated);

  HWND m_active = 0;
  std::unique_ptr<QObject> m_filter;

public:
  DECLARE_RESPONSE_TABLE(TMDIClient);
};

class TMDIChild : public TWindow {
public:
  TMDIChild(TMDIClient& client, const std::string& title);
  ~TMDIChild() override;

  QWidget* GetClientWidget() const override { return m_inner; }
  // The child window's frame, the widget of the window itself, is a QMdiSubWindow.
  bool IsMaximized() const;
  bool IsMinimized() const;

  // Activation: the client calls it on the child that becomes active and on the one that stops being
  // active, with both windows (either may be null).
  virtual void EvMDIActivate(TWindow* activated, TWindow* deactivated) {}
  // The window's size changed, or it was minimized, maximized or restored: SIZE_RESTORED, SIZE_MINIMIZED
  // or SIZE_MAXIMIZED and the new size of the window's frame.
  virtual void EvMDISize(unsigned sizeType, const TSize& size) {}
  // A mouse button pressed inside the window's client area while it is not the active child: HTCLIENT
  // lets the press through (it also activates the window); HTBORDER only activates the window.
  virtual LRESULT EvNCHitTest() { return HTCLIENT; }

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  bool PaintsItself() const override { return false; }

private:
  friend class TMDIChildSizeFilter;
  QPointer<QWidget> m_inner;
  std::unique_ptr<QObject> m_sizeFilter;
};

// The frame's "&Window" popup lists the children after its own items each time it opens ("&1 " and the
// child's caption, up to nine), the active one checked; choosing one makes it the active child.
class TMDIFrame : public TFrameWindow {
public:
  static constexpr int MaxListedChildren = 9;

  TMDIFrame(const std::string& title, TMDIClient* client);
  TMDIClient* GetClient() const { return m_mdiClient; }
  // The focused window inside the frame; else the active child; else the client.
  TWindow* GetCommandTarget() const override;
  // Writes the list of children into the Window popup (done when it opens).
  void UpdateChildList();

protected:
  void SetupWindow() override;

private:
  TMDIClient* m_mdiClient;
  QPointer<QMenu> m_windowMenu;
};
