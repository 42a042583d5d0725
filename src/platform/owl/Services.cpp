#include "platform/owl/Services.h"

#include "platform/owl/ServiceSlot.h"
#include "platform/owl/Window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <ctime>
#include <memory>

namespace {

QWidget* OwnerWidget(TWindow* owner) {
  QWidget* w = owner ? owner->GetWidget() : nullptr;
  return w ? w->window() : nullptr;
}

class TQtMessageBoxes : public TMessageBoxService {
public:
  int Show(TWindow* owner, const std::string& text, const std::string& caption, unsigned style) override {
    QMessageBox box(OwnerWidget(owner));
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
    }
    struct TButton {
      QMessageBox::StandardButton Button;
      int Result;
    };
    std::vector<TButton> buttons;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    default:
      buttons = {{QMessageBox::Ok, IDOK}};
      break;
    }
    QMessageBox::StandardButtons all;
    for (const TButton& b : buttons)
      all |= b.Button;
    box.setStandardButtons(all);
    box.setDefaultButton(buttons.front().Button);
    const int chosen = box.exec();
    for (const TButton& b : buttons)
      if (chosen == b.Button)
        return b.Result;
    // Closed by the window's close box or Escape: the box's cancelling answer.
    for (const TButton& b : buttons)
      if (b.Result == IDCANCEL || b.Result == IDNO)
        return b.Result;
    return buttons.front().Result;
  }
};

} // namespace

std::string DesktopFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
      patterns << p << p.toLower() << p.toUpper();
    patterns.removeDuplicates();
    // The dialog reads the last parenthesized list as the patterns, so a name that shows its own list
    // ("Updater Files (*.UPG)") gets the whole list in its place instead of a second one.
    QString name = parts[i].trimmed();
    if (name.endsWith(')') && name.lastIndexOf(" (") > 0)
      name.truncate(name.lastIndexOf(" ("));
    result << name + " (" + patterns.join(' ') + ")";
  }
  return result.join(";;").toStdString();
}

namespace {

// The desktop's own dialog has no room for a button of ours, so a dialog with Help is Qt's own. The press
// reaches the owner as the message a common dialog's Help button sends, while the dialog stays open.
void AddHelpButton(QFileDialog& dialog, TWindow* owner) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (!buttons)
    return;
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  const HWND handle = owner ? owner->GetHandle() : 0;
  QObject::connect(help, &QPushButton::clicked, help, [handle] {
    if (TWindow* w = TWindow::FromHandle(handle))
      w->SendMessage(RegisterWindowMessage(CommDlgHelpMessage));
  });
}

class TQtFileDialogs : public TFileDialogService {
public:
  std::string Run(TWindow* owner, const TFileDialogRequest& r) override {
    QFileDialog dialog(OwnerWidget(owner), QString::fromStdString(r.Title), QString::fromStdString(r.InitialDirectory),
                       QString::fromStdString(DesktopFileFilter(r.Filter)));
    dialog.setAcceptMode(r.Kind == TFileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.Kind == TFileDialogRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(r.DefaultExtension));
    if (!r.OverwritePrompt)
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.FileName.empty() && r.FileName.find('*') == std::string::npos)
      dialog.selectFile(QString::fromStdString(r.FileName));
    if (r.ShowHelp)
      AddHelpButton(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return {};
    return dialog.selectedFiles().front().toStdString();
  }
};

// Shows the topics of a help file as HTML pages in a help window of the program's own (see HelpTopicUrl).
class TBrowserHelp : public THelpService {
public:
  bool WinHelp(TWindow* owner, const std::string& helpFile, unsigned command, uint32_t data) override {
    if (command == HELP_QUIT) {
      if (m_viewer)
        m_viewer->deleteLater();
      return true;
    }
    const std::string url = HelpTopicUrl(helpFile, command, data);
    if (!m_viewer) {
      m_viewer = new QTextBrowser; // a top-level window; Qt deletes it when it is closed
      m_viewer->setAttribute(Qt::WA_DeleteOnClose);
      // Links lead only to other topics; nothing is handed to a browser or another program.
      m_viewer->setOpenExternalLinks(false);
      m_viewer->setOpenLinks(true);
      m_viewer->resize(520, 600);
    }
    m_viewer->setWindowTitle(QFileInfo(QString::fromStdString(helpFile)).fileName());
    if (!url.empty())
      m_viewer->setSource(QUrl(QString::fromStdString(url)));
    else
      m_viewer->setPlainText(QStringLiteral("There is no help topic for this item (%1).").arg(data));
    // Asked from a modal dialog's Help button, the window stays a window of its own but is owned by the
    // dialog: kept above it, and not shut out by it (a modal dialog takes every click and key from the
    // program's other windows).
    QWidget* modal = QApplication::activeModalWidget();
    m_viewer->winId();
    m_viewer->windowHandle()->setTransientParent(modal && modal != m_viewer ? modal->windowHandle() : nullptr);
    m_viewer->show();
    m_viewer->raise();
    return !url.empty();
  }

private:
  QPointer<QTextBrowser> m_viewer;
};

class TSystemClock : public TClockService {
public:
  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }
};

TServiceSlot<TMessageBoxService, TQtMessageBoxes> MessageBoxes;
TServiceSlot<TFileDialogService, TQtFileDialogs> FileDialogs;
TServiceSlot<THelpService, TBrowserHelp> Help;
TServiceSlot<TClockService, TSystemClock> Clock;

} // namespace

TMessageBoxService& GetMessageBoxService() { return MessageBoxes.Get(); }
TMessageBoxService* SetMessageBoxService(TMessageBoxService* s) { return MessageBoxes.Set(s); }
TFileDialogService& GetFileDialogService() { return FileDialogs.Get(); }
TFileDialogService* SetFileDialogService(TFileDialogService* s) { return FileDialogs.Set(s); }
THelpService& GetHelpService() { return Help.Get(); }
THelpService* SetHelpService(THelpService* s) { return Help.Set(s); }
TClockService& GetClockService() { return Clock.Get(); }
TClockService* SetClockService(TClockService* s) { return Clock.Set(s); }

bool WinHelp(TWindow* owner, const std::string& helpFile, unsigned command, uint32_t data) {
  return GetHelpService().WinHelp(owner, helpFile, command, data);
}

// The topics compiled into the program (resources/help); outside any namespace, as Qt's macro needs.
static void InitHelpTopics() { Q_INIT_RESOURCE(help); }

std::string HelpTopicUrl(const std::string& helpFile, unsigned command, uint32_t data) {
  static const bool initialised = (InitHelpTopics(), true);
  (void)initialised;
  QString page;
  if (command == HELP_CONTEXT)
    page = QString::number(data) + ".html";
  else if (command == HELP_CONTENTS)
    page = QStringLiteral("contents.html");
  else if (command == HELP_PARTIALKEY)
    page = QStringLiteral("index.html");
  else
    return {};
  const QString folder = QFileInfo(QString::fromStdString(helpFile)).absolutePath() + "/help/";
  if (!helpFile.empty() && QFile::exists(folder + page))
    return QUrl::fromLocalFile(folder + page).toString().toStdString();
  if (QFile::exists(":/help/" + page))
    return "qrc:/help/" + page.toStdString();
  return {};
}

TScriptedMessageBoxes::TScriptedMessageBoxes() : m_previous(SetMessageBoxService(this)) {}

TScriptedMessageBoxes::~TScriptedMessageBoxes() { SetMessageBoxService(m_previous); }

int TScriptedMessageBoxes::Show(TWindow*, const std::string& text, const std::string& caption, unsigned style) {
  Shown.push_back({text, caption, style});
  if (!Answers.empty()) {
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  const unsigned type = style & MB_TYPEMASK;
  return type == MB_YESNO || type == MB_YESNOCANCEL ? IDYES : IDOK;
}
