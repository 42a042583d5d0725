// The multiple-document windows: an MDI frame whose client holds the document windows (MDI children).
#pragma once

#include "platform/owl/FrameWindow.h"

class QMdiArea;

// The MDI commands of the Window menu.
inline constexpr unsigned CM_CASCADECHILDREN = 24361;
inline constexpr unsigned CM_TILECHILDREN = 24363;
inline constexpr unsigned CM_ARRANGEICONS = 24364;
inline constexpr unsigned CM_CLOSECHILDREN = 24365;

class TMDIChild;

class TMDIClient : public TWindow {
public:
  TMDIClient() : TWindow(nullptr) {}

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
  bool PaintsItself() const override { return false; }

private:
  friend class TFrameWindow;
  QMdiArea* Area() const;

public:
  DECLARE_RESPONSE_TABLE(TMDIClient);
};

class TMDIChild : public TWindow {
public:
  TMDIChild(TMDIClient& client, const std::string& title);

  QWidget* GetClientWidget() const override { return m_inner; }
  // The child window's frame, the widget of the window itself, is a QMdiSubWindow.
  bool IsMaximized() const;
  bool IsMinimized() const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  bool PaintsItself() const override { return false; }

private:
  QPointer<QWidget> m_inner;
};

class TMDIFrame : public TFrameWindow {
public:
  TMDIFrame(const std::string& title, TMDIClient* client);
  TMDIClient* GetClient() const { return m_mdiClient; }
  // The focused window inside the frame; else the active child; else the client.
  TWindow* GetCommandTarget() const override;

private:
  TMDIClient* m_mdiClient;
};
