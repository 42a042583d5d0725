// A small window tree for the routing, enabling and accelerator tests: an MDI frame with a client, one
// child and an editing window inside the child, each logging what reaches it.
#pragma once

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Keys.h"
#include "platform/owl/MdiWindows.h"

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

inline std::vector<std::string> RouteLog;

class TEditProbe : public TWindow {
public:
  explicit TEditProbe(TWindow* parent) : TWindow(parent) {}
  void CmOne() { RouteLog.push_back("edit:1"); }
  void CmThree() { RouteLog.push_back("edit:3"); }
  void CeThree(TCommandEnabler& ce) {
    ce.SetText("&Undo Paste\tCtrl+Z");
    ce.Enable(true);
  }
  void CeEight(TCommandEnabler& ce) { ce.SetCheck(TCommandEnabler::Checked); } // no Enable: the route goes on
  void EvKeyDown(unsigned key, unsigned, unsigned) override { Keys.push_back("down:" + std::to_string(key)); }
  void EvChar(unsigned ch, unsigned, unsigned) override { Keys.push_back("char:" + std::to_string(ch)); }
  std::vector<std::string> Keys;

protected:
  void SetupWindow() override {
    TWindow::SetupWindow();
    GetWidget()->setFocusPolicy(Qt::StrongFocus);
  }
  DECLARE_RESPONSE_TABLE(TEditProbe);
};

class TChildProbe : public TMDIChild {
public:
  explicit TChildProbe(TMDIClient& client) : TMDIChild(client, "child") {}
  bool EvCommand(unsigned id) override {
    RouteLog.push_back("child:pass");
    return TMDIChild::EvCommand(id);
  }
  void CmOneOrTwo(unsigned id) { RouteLog.push_back("child:" + std::to_string(id)); }
  DECLARE_RESPONSE_TABLE(TChildProbe);
};

class TFrameProbe : public TMDIFrame {
public:
  explicit TFrameProbe(TMDIClient* client) : TMDIFrame("frame", client) {}
  void CmFour() { RouteLog.push_back("frame:4"); }
  void CmEight() { RouteLog.push_back("frame:8"); }
  DECLARE_RESPONSE_TABLE(TFrameProbe);
};

class TAppProbe : public TApplication {
public:
  TAppProbe() : TApplication("probe") {}
  void CmFive() { RouteLog.push_back("app:5"); }
  void CeThree(TCommandEnabler& ce) {
    ce.SetText("&Undo\tCtrl+Z");
    ce.Enable(false);
  }
  DECLARE_RESPONSE_TABLE(TAppProbe);
};

// The tree, created and shown; the editing window has the focus.
struct TWindowTree {
  TWindowTree() {
    auto* client = new TMDIClient;
    auto frameOwner = std::make_unique<TFrameProbe>(client);
    Frame = frameOwner.get();
    App.SetMainWindow(std::move(frameOwner));
    Frame->Create();
    Frame->Show(SW_SHOW);
    Client = client;
    Child = new TChildProbe(*client);
    Edit = new TEditProbe(Child);
    Child->Create();
    FocusEdit();
    RouteLog.clear();
  }
  ~TWindowTree() {
    // Windows shut down during the test are deleted from the event queue.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void FocusEdit() {
    QApplication::setActiveWindow(Frame->GetWidget());
    Edit->SetFocus();
    QCoreApplication::processEvents();
  }
  TAppProbe App;
  TFrameProbe* Frame;
  TMDIClient* Client;
  TChildProbe* Child;
  TEditProbe* Edit;
};
