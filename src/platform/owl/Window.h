// TWindow: a window object over a Qt widget, with a response table, a window id for posted messages,
// timers by id, the key, mouse, focus, size and paint handlers, idle work and the close chain.
//
// Two steps, as in OWL: the object is constructed (with its parent, which owns it from then on), then
// Create makes the widget and calls SetupWindow, which creates the children's widgets. A window deletes
// its children when it is deleted. Closing asks first: CloseWindow destroys nothing until CanClose of the
// window and of every child it asks has agreed (see CanClose).
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "platform/owl/EventHandler.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class TApplication;
class TDC;
class TWindowBridge;

// Mouse key flags of the mouse handlers.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// Show commands.
enum TShowCommand { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };

class TWindow : public TEventHandler {
public:
  // The parent (null for a top-level window) takes ownership of the new window.
  explicit TWindow(TWindow* parent, const std::string& title = {});
  ~TWindow() override;

  // --- creation
  // Makes the widget (CreateWidget) under the parent's client widget and runs SetupWindow. False when
  // the parent has no widget yet.
  bool Create();
  bool IsCreated() const;
  // Destroys the widgets of the window and its children (children first, each after its CleanupWindow);
  // the objects stay.
  void Destroy();
  QWidget* GetWidget() const;
  // Where child windows' widgets go (the widget itself unless a frame keeps a separate client area).
  virtual QWidget* GetClientWidget() const;
  // The window that owns the widget or its nearest ancestor widget; null when none does.
  static TWindow* FromWidget(const QWidget* widget);

  // --- family
  TWindow* GetParent() const { return m_parent; }
  // Moves a window whose widget does not exist yet to another parent (which then owns it).
  void SetParent(TWindow* parent);
  const std::vector<TWindow*>& GetChildren() const { return m_children; }
  // The child with the id, or null.
  TWindow* ChildWithId(unsigned id) const;
  TApplication* GetApplication() const;
  // Child id (controls, MDI children); 0 when none.
  unsigned GetId() const { return m_id; }
  void SetId(unsigned id) { m_id = id; }
  // The window's id for posted messages; valid from construction to destruction, never 0.
  HWND GetHandle() const { return m_handle; }
  // The window with the id, null when it has gone. UI thread only (posting is what other threads do).
  static TWindow* FromHandle(HWND handle);

  // --- messages
  // Handles the message now: WM_COMMAND, WM_CLOSE and WM_TIMER go to their virtual handlers, other
  // messages to the response table.
  LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues the message; it is handled on the UI thread after the messages queued before it.
  bool PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

  // --- commands (see CommandEnabler.h for the route)
  // A command that reaches this window: its response table; true when a handler ran.
  virtual bool EvCommand(unsigned id);
  // An enabler that reaches this window: its response table; true when a handler ran.
  virtual bool EvCommandEnable(TCommandEnabler& ce);
  // Whether a command handler for the id is here (decides the state of a command no enabler answers).
  virtual bool HandlesCommand(unsigned id) const { return HasCommandHandler(id); }
  // A notification from a child control; a notification the table does not take, with code 0 (a button's
  // click), is handled as the command with the control's id.
  virtual bool EvChildNotify(unsigned id, unsigned code);

  // --- close chain
  // Whether the window may close: every child is asked in turn and the first refusal stops the asking.
  virtual bool CanClose();
  // When CanClose agrees, shuts the window down (ShutDownWindow); otherwise nothing changes.
  virtual void CloseWindow(int returnValue = 0);
  // Destroys the window; a window with a parent is also deleted, soon after (it may be on the call stack).
  virtual void ShutDownWindow(int returnValue = 0);
  // WM_CLOSE, also a top-level widget's close button: CloseWindow.
  virtual void EvClose();

  // --- idle and timers
  // The idle work of the window and its children; true when some of it wants to run again soon.
  virtual bool IdleAction(long idleCount);
  // Starts (or restarts) the timer with the id: EvTimer(id) every so many milliseconds.
  bool SetTimer(unsigned id, unsigned milliseconds);
  // Stops the timer; false when it was not running.
  bool KillTimer(unsigned id);
  virtual void EvTimer(unsigned id) {}

  // --- input, focus, size, paint. A handler that wants the widget's own handling as well (an edit control
  // typing the character) calls DefaultProcessing; the base handlers do.
  virtual void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) { DefaultProcessing(); }
  virtual void EvKeyUp(unsigned key, unsigned repeatCount, unsigned flags) { DefaultProcessing(); }
  virtual void EvChar(unsigned character, unsigned repeatCount, unsigned flags) { DefaultProcessing(); }
  virtual void EvLButtonDown(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvLButtonUp(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvLButtonDblClk(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvRButtonDown(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvRButtonUp(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvMButtonDown(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  virtual void EvMouseMove(unsigned modKeys, const TPoint& point) { DefaultProcessing(); }
  // The pointer has left the window's widget.
  virtual void EvMouseLeave() {}
  virtual void EvSetFocus() {}
  virtual void EvKillFocus() {}
  virtual void EvSize(const TSize& size) {}
  // Files dropped on the window (local paths, in drop order), once DragAcceptFiles has turned it on.
  virtual void EvDropFiles(const std::vector<std::string>& paths) {}
  void DragAcceptFiles(bool accept);
  // Paints the client area of a window whose widget is the framework's own (not of a Qt control).
  virtual void Paint(TDC& dc, bool erase, const TRect& rect) {}
  void DefaultProcessing() { m_defaultRequested = true; }
  // The window that has taken the mouse (a bar whose button is held down), or null. Taking it only
  // records the owner: while a button is held Qt sends the moves to the widget it was pressed on anyway.
  void SetCapture();
  void ReleaseCapture();
  static TWindow* GetCapture();

  // --- state
  void Show(int showCommand);
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  bool HasFocus() const;
  void SetCaption(const std::string& title);
  const std::string& GetCaption() const { return m_title; }
  void MoveWindow(int x, int y, int width, int height);
  // The font of the widget's text.
  void SetWindowFont(const TFontDesc& font);
  TRect GetClientRect() const;
  // Window rectangle in screen coordinates.
  TRect GetWindowRect() const;
  // A point of the client area in screen coordinates (unchanged while there is no widget).
  TPoint ClientToScreen(const TPoint& point) const;
  void Invalidate();
  void UpdateWindow();
  // A message box owned by this window, through the installed message box service.
  int MessageBox(const std::string& text, const std::string& caption, unsigned type);

protected:
  // Makes the widget; the default is a plain widget that the window paints itself.
  virtual QWidget* CreateWidget(QWidget* parentWidget);
  // Whether the parent's SetupWindow creates this window with itself (dialogs are created when run).
  virtual bool AutoCreate() const { return true; }
  // Called after the widget exists: creates the children's widgets (in creation order).
  virtual void SetupWindow();
  // Called before the widget is destroyed.
  virtual void CleanupWindow() {}
  // Whether Create shows a child window's widget (a bar that starts hidden says no).
  virtual bool VisibleOnCreate() const { return true; }
  // Whether Paint paints the widget (false for Qt's own controls).
  virtual bool PaintsItself() const { return true; }
  // The message handling of SendMessage and posted messages.
  virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);

private:
  friend class TWindowBridge;
  void AttachWidget(QWidget* widget);
  void DetachWidget();

  TWindow* m_parent;
  std::vector<TWindow*> m_children; // owned, in creation order
  std::string m_title;
  unsigned m_id = 0;
  HWND m_handle = 0;
  QPointer<QWidget> m_widget;
  std::unique_ptr<TWindowBridge> m_bridge;
  std::unique_ptr<TWindowBridge> m_retiredBridge; // the bridge of a widget destroyed, until the object goes
  std::map<unsigned, std::unique_ptr<QTimer>> m_timers;
  bool m_defaultRequested = false;

public:
  DECLARE_RESPONSE_TABLE(TWindow);
};
