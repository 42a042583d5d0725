/*
 * Connects the print preview's copy command to the code that copies a page. The installed function
 * turns each request into a page area and a host object on the stack; CmCopy then works with both,
 * and the host answers its questions, file choices, messages and wait cursor through the program's
 * services.
 */
#include "app/qvr/PreviewCopy.h"

#include "editor/PrintPreview.h"
#include "platform/owl/Services.h"
#include "shell/QuavermarkApp.h"
#include "shell/SysInfo.h"
#include "win16/PageCopy.h"

namespace {

// The copy's boxes, save dialog and wait cursor over the program's services, owned by the preview.
class TPreviewCopyHost : public TPageCopyHost {
public:
  explicit TPreviewCopyHost(TWindow* owner) : m_owner(owner) {}

  TCopyAnswer Ask(const std::string& title, const std::string& text) override {
    // Yes means the clipboard and No a file; every other answer counts as Cancel.
    switch (GetMessageBoxService().Show(m_owner, text, title, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return TCopyAnswer::Clipboard;
    case IDNO:
      return TCopyAnswer::File;
    default:
      return TCopyAnswer::Cancel;
    }
  }
  std::optional<std::string> ChooseFile(const TExportFileDialog& dialog) override {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Title = dialog.title;
    request.Filter = dialog.filter;
    request.DefaultExtension = dialog.defaultExtension;
    request.InitialDirectory = dialog.initialDirectory;
    request.FileName = dialog.initialName;
    request.OverwritePrompt = true;
    std::string path = GetFileDialogService().Run(m_owner, request);
    // An empty path stands for a dialog left without a choice; nullopt keeps it from being taken
    // for a file name.
    if (path.empty())
      return std::nullopt;
    return path;
  }
  void ShowMessage(const std::string& title, const std::string& text) override {
    GetMessageBoxService().Show(m_owner, text, title, MB_OK | MB_ICONEXCLAMATION);
  }
  void BeginWait() override { SysInfo().BeginWait(); }
  void EndWait() override { SysInfo().EndWait(); }

private:
  TWindow* m_owner;
};

} // namespace

void InstallPreviewCopy() {
  SetPreviewCopyCommand([](TWindow* owner, const TPreviewCopyRequest& page) {
    TPageArea area;
    area.width = page.width;
    area.height = page.height;
    // The metafile's units per inch and the clipboard picture's proportions come from the aspect values.
    area.aspectX = page.aspectX;
    area.aspectY = page.aspectY;
    area.pixelsPerInchX = page.pixelsPerInchX;
    area.pixelsPerInchY = page.pixelsPerInchY;
    TQuavermarkApp* app = GetQuavermarkApp();
    TPreviewCopyHost host(owner);
    // Without an application object the directory passed on is empty.
    CmCopy(host, area, page.draw, app ? app->GetSettings().GetLastDirectory() : std::string());
  });
}
