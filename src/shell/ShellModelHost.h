// The shell's side of the model's host: the wait cursor and status texts of the settings store's status
// stack (TSysInfo), and the model's questions and boxes as message boxes over the main window. The model's texts (code
// page 1252) become Unicode here.
#pragma once

#include "ntn/ModelHost.h"

// Dialog transfer buffers hold the model's text: their edits and statics convert through code page 1252.
void InstallModelTextCodec();

class TShellModelHost : public TModelHost {
public:
  // Installs itself as the model's host; the previous host comes back when it goes.
  TShellModelHost();
  ~TShellModelHost() override;

  void BeginWait() override;
  void EndWait() override;
  void SetStatusText(const std::string& text) override;
  void ClearStatusText() override;
  bool AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) override;
  void ShowInformation(const std::string& title, const std::string& text) override;
  void ShowError(const std::string& title, const std::string& text) override;

private:
  TModelHost* m_previous;
  unsigned m_waits = 0;
  int m_pushedTexts = 0;
};
