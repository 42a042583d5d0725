/*
 * Carries the model's waits, status texts and message boxes to the shell, converting each text
 * from code page 1252 to UTF-8 on the way. Waits and status texts are counted as they begin, so
 * that the destructor can end whatever is still open before it puts the previous host back.
 */
#include "shell/ShellModelHost.h"

#include "ntn/CodePage1252.h"
#include "platform/owl/Application.h"
#include "platform/owl/Controls.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Services.h"
#include "shell/SysInfo.h"

#include <QString>

namespace {

// Goes through UTF-16: the single byte E9 becomes U+00E9 and then the two bytes C3 A9.
std::string Utf8Of(const std::string& cp1252) {
  const std::u16string text = Cp1252ToUtf16(cp1252);
  return QString::fromStdU16String(text).toStdString();
}

TWindow* MainWindow() {
  TApplication* app = GetApplicationObject();
  return app ? app->GetMainWindow() : nullptr;
}

} // namespace

// The first function turns control text into the model's bytes, the second turns them back.
void InstallModelTextCodec() {
  SetTransferTextCodec({[](const QString& text) { return Utf16ToCp1252(text.toStdU16String()); },
                        [](std::string_view bytes) { return QString::fromStdU16String(Cp1252ToUtf16(bytes)); }});
}

TShellModelHost::TShellModelHost() : m_previous(SetModelHost(this)) {}

TShellModelHost::~TShellModelHost() {
  while (m_waits > 0)
    EndWait();
  while (m_pushedTexts > 0)
    ClearStatusText();
  // Hosts must go in the reverse order of their creation, or this would reinstall the wrong one.
  SetModelHost(m_previous);
}

void TShellModelHost::BeginWait() {
  ++m_waits;
  SysInfo().BeginWait();
}

void TShellModelHost::EndWait() {
  // An end without a begin is ignored, so this host never ends a wait that someone else began.
  if (m_waits == 0)
    return;
  --m_waits;
  SysInfo().EndWait();
}

void TShellModelHost::SetStatusText(const std::string& text) {
  SysInfo().PushStatus(Utf8Of(text));
  ++m_pushedTexts;
}

void TShellModelHost::ClearStatusText() {
  if (m_pushedTexts == 0)
    return;
  --m_pushedTexts;
  SysInfo().PopStatus();
}

bool TShellModelHost::AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) {
  const int answer = GetMessageBoxService().Show(MainWindow(), Utf8Of(text), Utf8Of(title), MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES)
    return true;
  if (answer == IDNO)
    return false;
  // Reached when the box returns neither yes nor no.
  return defaultAnswer;
}

void TShellModelHost::ShowInformation(const std::string& title, const std::string& text) {
  GetMessageBoxService().Show(MainWindow(), Utf8Of(text), Utf8Of(title), MB_OK | MB_ICONINFORMATION);
}

void TShellModelHost::ShowError(const std::string& title, const std::string& text) {
  // No owner window: the model's error boxes stand alone.
  GetMessageBoxService().Show(nullptr, Utf8Of(text), Utf8Of(title), MB_OK | MB_ICONEXCLAMATION);
}
