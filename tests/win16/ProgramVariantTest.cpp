// The 16-bit program's application object on the 16-bit libraries: its title and About line, the dialogs'
// Help button as command 998 through every layer, and the 3-D controls library loaded at start-up.
#include "editor/ZoomDialog.h"
#include "shell/AboutDialog.h"

#include "common/ModalDialog.h"
#include "common/QtWidgetsTestApp.h"
#include "shell/FrameFixture.h"

#include <QLabel>

#include <fstream>

namespace {

// A dialog of the shell's base with the framework's standard buttons.
class TStandardButtonsDialog : public TMCTDialog {
public:
  TStandardButtonsDialog() : TMCTDialog(nullptr, 531, "Plain") { AddStandardButtons(ButtonOk | ButtonHelp); }
};

class ProgramVariant : public TFrameTest {
protected:
  // The 16-bit program's application object with its player library, started with the 3-D controls library
  // given, the options in QVR.INI as the fixture wrote them plus `options`.
  void StartVariant(const std::string& ctl3dLibrary, const std::string& options = {}) {
    std::ofstream(m_dir / "config" / "QVR.INI", std::ios::app) << options;
    App = std::make_unique<TQuavermarkApp>(ProductTitle, std::string(QV_BIN_DIR) + "/libqvmidi.so");
    App->SetDocumentFactory(&Factory);
    App->SetCtl3dLibrary(ctl3dLibrary);
    App->InitInstance();
    Frame = App->GetFrame();
    ASSERT_NE(Frame, nullptr);
    RunEventLoopFor(20);
  }
  static std::string Ctl3dStub() { return std::string(QV_BIN_DIR) + "/" + Ctl3dLibraryName; }
};

TEST_F(ProgramVariant, TheFrameAndTheAboutBoxNameTheSixteenBitProgram) {
  StartVariant(Ctl3dStub());
  EXPECT_EQ("Quavermark Composer", Frame->GetWidget()->windowTitle().toStdString());
  TAboutDlg about;
  RunModal(about, [&] {
    QWidget* w = about.GetWidget();
    EXPECT_EQ("Version 1.30b (16 Bit)", w->findChild<QLabel*>("id102")->text().toStdString());
    EXPECT_EQ("Quavermark Composer", w->findChild<QLabel*>("id101")->text().toStdString());
    about.EndDialog(IDOK);
  });
}

TEST_F(ProgramVariant, TheDialogsHelpButtonIsCommand998AndOpensTheDialogsTopic) {
  // A button the framework adds and one an editor dialog lays out, each answered by the shell's base.
  TStandardButtonsDialog plain;
  int32_t size = 10;
  TZoomDlg zoom(nullptr, size);
  for (TDialog* dialog : std::initializer_list<TDialog*>{&plain, &zoom}) {
    RunModal(*dialog, [dialog] {
      EXPECT_EQ(dialog->GetControl(9), nullptr);
      ClickButton(*dialog, 998);
      dialog->EndDialog(IDCANCEL);
    });
  }
  ASSERT_EQ(Help.Calls.size(), 2u);
  EXPECT_EQ(Help.Calls[0], std::make_pair(HELP_CONTEXT, uint32_t{531}));
  EXPECT_EQ(Help.Calls[1], std::make_pair(HELP_CONTEXT, uint32_t{TZoomDlg::ResourceId}));
}

TEST_F(ProgramVariant, TheThreeDControlsLibraryIsLoadedAtStartWhenTheOptionAsks) {
  struct TCase {
    const char* what;
    std::string library;
    const char* options;
    bool enabled;
    bool loaded;
    std::vector<std::string> captions; // of the boxes shown at start
  };
  const std::vector<TCase> cases = {
      {"our library", Ctl3dStub(), "", true, true, {}},
      {"the option off", Ctl3dStub(), "Enable3dControls=0\n", false, false, {}},
      // A library that is there but has no registration: given up without a word.
      {"no Ctl3dRegister", std::string(QV_BIN_DIR) + "/libqvmidi.so", "", false, false, {}},
      {"no library", PathIn("missing/libctl3dv2.so"), "", false, false, {"ERROR", OwlExceptionCaption}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(m_dir / "config" / "QVR.INI") << "[Quavermark Composer Options]\nMidiPortUsage=1\n";
    ResetAppOptions();
    Boxes.Shown.clear();
    StartVariant(c.library, c.options);
    EXPECT_EQ(App->Ctl3dEnabled, c.enabled);
    EXPECT_EQ(App->Ctl3dModule != nullptr, c.loaded);
    std::vector<std::string> captions;
    for (const auto& box : Boxes.Shown)
      captions.push_back(box.Caption);
    EXPECT_EQ(captions, c.captions);
    if (!c.captions.empty()) {
      EXPECT_EQ(Boxes.Shown[0].Text, Ctl3dLoadErrorText);
      EXPECT_NE(Boxes.Shown[1].Text.find("missing/libctl3dv2.so"), std::string::npos) << Boxes.Shown[1].Text;
    }
    // Switching off keeps what was loaded; switching on again loads nothing more.
    App->SetCtl3d(false);
    EXPECT_FALSE(App->Ctl3dEnabled);
    EXPECT_EQ(App->Ctl3dModule != nullptr, c.loaded);
    App.reset();
    Frame = nullptr;
  }
}

TEST_F(ProgramVariant, SwitchingOnByHandThrowsTheFrameworksExceptionWhenTheLibraryIsMissing) {
  StartVariant(Ctl3dStub(), "Enable3dControls=0\n");
  App->SetCtl3dLibrary(PathIn("missing.so"));
  EXPECT_THROW(App->SetCtl3d(true), TXInvalidModule);
  EXPECT_FALSE(App->Ctl3dEnabled);
  EXPECT_EQ(App->Ctl3dModule, nullptr);
  App->SetCtl3dLibrary(Ctl3dStub());
  App->SetCtl3d(true);
  EXPECT_TRUE(App->Ctl3dEnabled);
  EXPECT_TRUE(App->Ctl3dModule && App->Ctl3dModule->GetProcAddress("Ctl3dRegister"));
}

} // namespace
