// A frame with the program's two tool bars, for looking at them on a real screen (tests/shell/screen): the
// bars' places come from and go to QVR.INI in QV_CONFIG_DIR. Every button is enabled except Stop, Redo and
// the double accidentals; Ctrl+Q ends the program cleanly (the bars write their places).
//   qv_toolbar_screen_stub [old]      "old": the look of the old shell
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/FrameWindow.h"
#include "platform/win/Version.h"
#include "resources/StringTable.h"
#include "shell/ProgramToolbars.h"
#include "shell/SysInfo.h"
#include "shell/Toolbar.h"
#include "shell/ToolbarButton.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

#include <cstring>
#include <string>

namespace {

class TScreenFrame : public TFrameWindow {
public:
  TScreenFrame() : TFrameWindow(nullptr, "Tool bars") {}
  bool EvCommand(unsigned id) override { return ToolbarCommand(id) || TFrameWindow::EvCommand(id); }
  bool EvCommandEnable(TCommandEnabler& ce) override {
    if (ToolbarCommandEnable(ce))
      return true;
    const unsigned id = ce.GetId();
    ce.Enable(id != 81 && id != 41 && id != 99 && id != 100);
    if (id == 103 || id == 119)
      ce.SetCheck(TCommandEnabler::Checked);
    return true;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "old") == 0)
    SetVersion(Windows31Version);
  QApplication app(argc, argv);
  SysInfo().SetProfile("Quavermark", "QVR.INI");
  SysInfo().SetRegistryMode(false);
  SysInfo().SetStringLoader([](unsigned id) { return std::string(LoadString(id).value_or("")); });
  SysInfo().PushStatus("Ready");

  TScreenFrame frame;
  frame.SetClientWindow(new TWindow(&frame));
  // Without an application object the buttons ask this frame.
  const TProgramToolbars bars = CreateProgramToolbars(frame);
  for (TToolbar* bar : {bars.File, bars.Notes})
    for (TGadget* g = bar->FirstGadget(); g; g = bar->NextGadget(*g))
      if (auto* button = dynamic_cast<TToolbarButtonGadget*>(g))
        button->SetTarget(&frame);
  frame.Create();
  frame.MoveWindow(40, 40, 760, 520);
  frame.Show(SW_SHOWNORMAL);

  QTimer idle;
  QObject::connect(&idle, &QTimer::timeout, [&frame] { frame.IdleAction(0); });
  idle.start(200);
  // Owned by the frame's widget, which goes with the frame's windows.
  auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), frame.GetWidget());
  quit->setContext(Qt::ApplicationShortcut);
  QObject::connect(quit, &QShortcut::activated, [&] {
    idle.stop();
    frame.Destroy();
    app.quit();
  });
  return app.exec();
}
