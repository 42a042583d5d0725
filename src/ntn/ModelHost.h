// The one way the model talks to the user: the wait cursor, status texts, questions, information and
// error boxes. The shell installs its implementation at start-up; tests install a scripted one. Without one,
// the default host shows nothing and answers every question with its default answer.
//
// Texts are bytes in code page 1252, as the model keeps them.
#pragma once

#include <string>

class TModelHost {
public:
  TModelHost() = default;
  TModelHost(const TModelHost&) = delete;
  TModelHost& operator=(const TModelHost&) = delete;
  virtual ~TModelHost() = default;

  // The wait cursor nests: it shows from the first BeginWait until the matching last EndWait.
  virtual void BeginWait() {}
  virtual void EndWait() {}
  // Shows a status text above the ones shown before; ClearStatusText takes it away again.
  virtual void SetStatusText(const std::string& text) { (void)text; }
  virtual void ClearStatusText() {}
  // A yes/no question; the answer, or defaultAnswer when nobody can be asked.
  virtual bool AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) {
    (void)title;
    (void)text;
    return defaultAnswer;
  }
  virtual void ShowInformation(const std::string& title, const std::string& text) {
    (void)title;
    (void)text;
  }
  // An error box: the exclamation icon, no owner window.
  virtual void ShowError(const std::string& title, const std::string& text) {
    (void)title;
    (void)text;
  }
};

// The host in force: the installed one, or the default host.
TModelHost& GetModelHost();
// Installs a host (not owned; it must outlive its installation) and returns the one it replaces, null
// for the default host. Null installs the default host again.
TModelHost* SetModelHost(TModelHost* host);

// The wait cursor for the length of a scope.
class TModelWaitCursor {
public:
  TModelWaitCursor() { GetModelHost().BeginWait(); }
  TModelWaitCursor(const TModelWaitCursor&) = delete;
  TModelWaitCursor& operator=(const TModelWaitCursor&) = delete;
  ~TModelWaitCursor() { GetModelHost().EndWait(); }
};

// The status line's text while the object lives: Show puts a text in the place of the one this object
// showed before, Clear (and the end of the scope) takes it away.
class TModelStatusText {
public:
  TModelStatusText() = default;
  explicit TModelStatusText(const std::string& text) { Show(text); }
  TModelStatusText(const TModelStatusText&) = delete;
  TModelStatusText& operator=(const TModelStatusText&) = delete;
  ~TModelStatusText() { Clear(); }

  void Show(const std::string& text);
  void Clear();

private:
  bool m_shown = false;
};

// The wait cursor and a status text for the length of a scope.
class TModelWaitScope {
public:
  explicit TModelWaitScope(const std::string& statusText) : m_status(statusText) {}

private:
  // Members end in reverse order: the text goes before the wait cursor.
  TModelWaitCursor m_wait;
  TModelStatusText m_status;
};
