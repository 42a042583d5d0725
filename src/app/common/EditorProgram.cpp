/*
 * Brings the editor up, runs it and takes it down again in one function. The command line is first
 * offered to an editor that runs already, and only without one does the start go on: string
 * loader, text codec, model host, patch list path and window factory come before the application
 * object, which gets its factory and font services before it runs. When the player library raises
 * its error, the start ends in a message and status 1.
 */
#include "app/common/EditorProgram.h"

#include "drawing/MusicFonts.h"
#include "editor/PatchList.h"
#include "editor/ScoreWindow.h"
#include "editor/StaffDialog.h"
#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "platform/owl/Services.h"
#include "resources/StringTable.h"
#include "shell/AboutDialog.h"
#include "shell/DdeHandOver.h"
#include "shell/FileUtil.h"
#include "shell/QuavermarkApp.h"
#include "shell/ShellModelHost.h"
#include "shell/SysInfo.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The files a second start hands to the running editor: none when "/n" asks that none be opened.
std::vector<std::string> FilesToHandOver(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  for (const std::string& a : files)
    if (a == "/n" || a == "/N")
      return {};
  return files;
}

TMusicFontServices ProgramFontServices() {
  // Qt removes a font by the number it gave out, the service by path, so both functions share this
  // map; being static, it outlives the call that made them.
  static std::map<std::string, int> added;
  TMusicFontServices services;
  services.AddFont = [](const std::string& path) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    if (id < 0)
      return 0;
    added[path] = id;
    // The answer is the number of font families, so 0 means failure and a file with one family
    // gives 1.
    return static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
  };
  services.RemoveFont = [](const std::string& path) {
    if (auto it = added.find(path); it != added.end()) {
      QFontDatabase::removeApplicationFont(it->second);
      added.erase(it);
    }
  };
  services.IsInstalled = [] { return IsMusicFontInstalled(); };
  return services;
}

} // namespace

int RunEditorProgram(int argc, char** argv, const char* programName) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(programName);

  // A second start gives its files to the editor that runs already.
  switch (HandOverFiles(FilesToHandOver(argc, argv))) {
  case THandOverResult::HandedOver:
    return 0;
  case THandOverResult::SomeRefused:
    return 1;
  case THandOverResult::NoRunningProgram:
    break;
  }

  SysInfo().SetStringLoader([](unsigned id) {
    const std::optional<std::string_view> text = LoadString(id);
    return text ? std::string(*text) : std::string();
  });
  InstallModelTextCodec();
  TShellModelHost host;
  PatchListCache().SetPath(GetPatchListPath());
  TScoreWindowFactory factory;

  try {
    TQuavermarkApp app(ProductTitle);
    app.SetDocumentFactory(&factory);
    app.SetMusicFontServices(ProgramFontServices());
    // The staff dialog lists the ports by the names the port manager gives them.
    SetPortNameSource([&app](TMidiNameList& names) { app.GetMidiManager().FillPortNames(names); });
    const int status = app.Run();
    // The source holds a reference to app, which is destroyed at the end of this block, so it is
    // taken out first.
    SetPortNameSource({});
    return status;
  } catch (const TXPlayerLibrary& error) {
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    GetMessageBoxService().Show(nullptr, std::string(error.what()) + "\n\nThe program cannot start without it.",
                                "Unhandled Exception", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return 1;
  }
}
