// The module and the application object: start-up (InitInstance, InitMainWindow), the main window, the
// message loop, the accelerators, the idle work and the application's own response table (searched last
// on every command's route).
//
// Idle work runs when the event queue empties: IdleAction(0), IdleAction(1), ... while it returns true,
// each repeated call after the repeat interval (so a program whose idle work never ends, such as a play
// highlight following the music, does not keep the processor busy); after false nothing runs until an
// event arrives. Inside a modal dialog or a menu the windows get WM_ENTERIDLE instead (MSGF_DIALOGBOX to
// the dialog; MSGF_MENU to the window the menu reports to, see GetMenuOwner, or the first of its parents
// that answers, else the main window), once each time the queue empties, and their handlers call
// IdleAction themselves.
#pragma once

#include "platform/owl/Accelerators.h"
#include "platform/owl/EventHandler.h"
#include "platform/win/SharedLibrary.h"

#include <memory>
#include <stdexcept>
#include <string>

class QWidget;
class TFrameWindow;
class TAppEventFilter;

// The exceptions of the window framework.
class TXOwl : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A library that a module was asked to load could not be loaded.
class TXInvalidModule : public TXOwl {
public:
  TXInvalidModule(const std::string& name, const std::string& reason);
};

// The caption of the framework's exception report.
inline constexpr const char* OwlExceptionCaption = "ObjectWindows Exception";

class TModule {
public:
  explicit TModule(std::string name) : m_name(std::move(name)) {}
  // A module over the shared library at the path `name`, loaded now when `shouldLoad`; one that cannot be
  // loaded throws TXInvalidModule. The library is unloaded with the module.
  TModule(std::string name, bool shouldLoad);
  virtual ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;
  const std::string& GetName() const { return m_name; }
  bool IsLoaded() const { return m_library.IsLoaded(); }
  // The library's export, null when it has none (or nothing is loaded).
  void* GetProcAddress(const char* name) const { return m_library.Find(name); }
  template <typename F> F GetProcAddress(const char* name) const { return m_library.Find<F>(name); }
  // The directory of the running program, ending in '/'.
  static std::string ProgramDirectory();
  // The framework's exception report: the exception's text in a box with the caption above (stop icon,
  // OK); returns the button chosen.
  int Error(const TXOwl& x);

private:
  std::string m_name;
  TSharedLibrary m_library;
};

class TApplication : public TModule, public TEventHandler {
public:
  // A Qt application (QApplication) must exist already; there is one application object at a time.
  explicit TApplication(const std::string& name);
  ~TApplication() override;

  // InitInstance, the message loop until the main window has gone, TermInstance; returns the exit status.
  int Run();
  // InitMainWindow, then creates and shows the main window with ShowCommand.
  virtual void InitInstance();
  virtual void InitMainWindow() {}
  virtual int TermInstance(int status) { return status; }

  TFrameWindow* GetMainWindow() const { return m_mainWindow.get(); }
  // Takes the main window.
  void SetMainWindow(std::unique_ptr<TFrameWindow> window);
  // The main window's close chain.
  virtual bool CanClose();

  // The main window's idle work (its children's, its tool bars' enabling).
  virtual bool IdleAction(long idleCount);
  // How long a repeated idle call waits after one that returned true (10 ms at first).
  void SetIdleRepeatInterval(int milliseconds);

  // The accelerator table applied to keys bound for the main window.
  void SetAccelerators(TAccelTable table) { m_accelerators = std::move(table); }
  const TAccelTable& GetAccelerators() const { return m_accelerators; }
  // Translates a key stroke for the main window: when it gives a command and the command's enabler,
  // asked now, says it is enabled, the main window gets the command and the result is true. Otherwise the
  // key goes on to the window that has the focus.
  bool ProcessAccelerator(const TKeyInput& key);

  int ShowCommand = 1; // SW_SHOWNORMAL
  // The 3-D dialog controls: their library's module (null until loaded) and whether they are on.
  std::unique_ptr<TModule> Ctl3dModule;
  bool Ctl3dEnabled = false;

  DECLARE_RESPONSE_TABLE(TApplication);

private:
  friend class TAppEventFilter;
  void AboutToBlock();
  void RunIdle();
  // WM_ENTERIDLE for the open popup to the window it reports to.
  void SendMenuIdle(const QWidget& popup);

  std::unique_ptr<TFrameWindow> m_mainWindow;
  TAccelTable m_accelerators;
  std::unique_ptr<TAppEventFilter> m_filter;
  long m_idleCount = 0;
  bool m_eventSeen = true;
  bool m_repeatDue = false;
  bool m_inIdle = false;
  int m_repeatInterval = 10;
  bool m_installedBeep = false;
};

// The application object, null before it is constructed and after it is destroyed.
TApplication* GetApplicationObject();
