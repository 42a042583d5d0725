// The services of the desktop that tests replace: message boxes, the open and save file dialogs, the help
// viewer and the clock. Each is a small abstract class; the real one is in force until a test installs
// its own (Set...Service returns the one it replaces; null restores the real one). UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TWindow;

// Message box styles.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
inline constexpr unsigned MB_TASKMODAL = 0x2000;

// Message box results, and the ids of the dialog buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The Help button of the dialogs.
#ifdef QV_WIN16
inline constexpr int IDHELP = 998;
#else
inline constexpr int IDHELP = 9;
#endif

class TMessageBoxService {
public:
  virtual ~TMessageBoxService() = default;
  // Shows the box (owner may be null) and returns the button chosen, IDOK, IDCANCEL, IDYES, ...
  virtual int Show(TWindow* owner, const std::string& text, const std::string& caption, unsigned style) = 0;
};
TMessageBoxService& GetMessageBoxService();
TMessageBoxService* SetMessageBoxService(TMessageBoxService* service);

// The registered message a file dialog's Help button sends its owner.
inline constexpr std::string_view CommDlgHelpMessage = "commdlg_help";

// One open or save dialog. Filters are "Name|pattern;pattern|Name|pattern|", as the program writes them.
struct TFileDialogRequest {
  enum TKind { Open, Save } Kind = Open;
  std::string Title; // empty: the system's default
  std::string Filter;
  std::string DefaultExtension; // added to a name typed without one
  std::string InitialDirectory;
  std::string FileName; // proposed name or pattern
  bool OverwritePrompt = false;
  bool FileMustExist = false;
  // A Help button whose press sends the owner the registered message "commdlg_help" (the owner shows the
  // help of the hint it set for the dialog).
  bool ShowHelp = false;
};

class TFileDialogService {
public:
  virtual ~TFileDialogService() = default;
  // The chosen path, empty when the user cancelled.
  virtual std::string Run(TWindow* owner, const TFileDialogRequest& request) = 0;
};
TFileDialogService& GetFileDialogService();
TFileDialogService* SetFileDialogService(TFileDialogService* service);
// A request's filter as the desktop's file dialog takes it: "Name (a b);;Other (c)", each pattern in both letter
// cases, a pattern list the name already shows replaced by the whole one.
std::string DesktopFileFilter(const std::string& filter);

// Help commands of WinHelp.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_CONTENTS = 0x0003;
inline constexpr unsigned HELP_PARTIALKEY = 0x0105;

class THelpService {
public:
  virtual ~THelpService() = default;
  // Shows the help file's topic (HELP_CONTEXT with the context id, HELP_CONTENTS, HELP_PARTIALKEY with an
  // empty key for the search, HELP_QUIT to close the viewer). False when there is nothing to show.
  virtual bool WinHelp(TWindow* owner, const std::string& helpFile, unsigned command, uint32_t data) = 0;
};
THelpService& GetHelpService();
THelpService* SetHelpService(THelpService* service);
// The installed help service's WinHelp.
bool WinHelp(TWindow* owner, const std::string& helpFile, unsigned command, uint32_t data);
// Where the help window finds a topic: <context>.html for HELP_CONTEXT, contents.html for HELP_CONTENTS,
// index.html (every topic by title) for the HELP_PARTIALKEY search; first in the folder "help" beside the
// help file, then among the topics compiled into the program. Empty when there is no such topic.
std::string HelpTopicUrl(const std::string& helpFile, unsigned command, uint32_t data);

// The time of day, for clocks and for the throttling of repeated requests.
class TClockService {
public:
  virtual ~TClockService() = default;
  // Seconds since 1970.
  virtual int64_t Now() = 0;
};
TClockService& GetClockService();
TClockService* SetClockService(TClockService* service);

// A message box service for tests: records every box and answers from a script.
class TScriptedMessageBoxes : public TMessageBoxService {
public:
  struct TShown {
    std::string Text;
    std::string Caption;
    unsigned Style;
  };
  // Installs itself; the previous service is restored when it goes.
  TScriptedMessageBoxes();
  ~TScriptedMessageBoxes() override;
  int Show(TWindow* owner, const std::string& text, const std::string& caption, unsigned style) override;

  // Answers in order; when they run out, each box answers IDOK, or IDYES when it has no OK button.
  std::vector<int> Answers;
  std::vector<TShown> Shown;

private:
  TMessageBoxService* m_previous;
};
