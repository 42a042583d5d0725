// Frame windows: a top-level window with a menu bar and a client window, where the program's commands
// arrive and set out on their route.
//
// The route of a command (menu, accelerator, tool bar, posted WM_COMMAND): the command target (the
// window with the focus, when it is inside this frame; otherwise, in an MDI frame, the active MDI child,
// or the MDI client when there is none), then its parents up to the frame, then the frame, then the
// application. The first window whose EvCommand handles it ends the route. An enabler takes the same
// route and stops at the first handler that calls Enable; when none does, the command is enabled exactly
// when some window on the route has a handler for it (HandlesCommand).
#pragma once

#include "platform/owl/Window.h"

#include <vector>

class QMainWindow;
class QMenuBar;
struct TMenuItemTemplate;

class TFrameWindow : public TWindow {
public:
  explicit TFrameWindow(TWindow* parent, const std::string& title = {}, TWindow* clientWindow = nullptr);
  ~TFrameWindow() override;

  // The client window fills the frame between its decorations; the frame owns it.
  TWindow* GetClientWindow() const { return m_client; }
  void SetClientWindow(TWindow* client);
  QWidget* GetClientWidget() const override;

  // The menu bar, built from the template when the frame is created (or now, when it is).
  void AssignMenu(const std::vector<TMenuItemTemplate>& menu);
  QMenuBar* GetMenuBar() const;

  // Where a command starts its route (see above); null when no window below the frame is a candidate.
  virtual TWindow* GetCommandTarget() const;
  // The windows below the frame that a command passes, in order, target first.
  std::vector<TWindow*> CommandRoute() const;

  // The route: the windows of CommandRoute, the frame's own table, the application's table.
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

  // The main window ends the message loop when it goes.
  void ShutDownWindow(int returnValue = 0) override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

private:
  void BuildMenuBar();

  TWindow* m_client = nullptr;
  std::vector<TMenuItemTemplate> m_menu;
  bool m_hasMenu = false;
  // The widget that had the focus when the menu bar took it.
  QPointer<QWidget> m_focusBeforeMenuBar;

public:
  DECLARE_RESPONSE_TABLE(TFrameWindow);
};
