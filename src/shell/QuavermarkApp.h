// The editor's application object: the port manager and the player binding, the options and the
// recent-file history, the music font check, the popup menus and the accelerators, the main frame, and the
// play highlight that follows the music while a score plays. One instance, a local object of the
// program's main function.
//
// Start-up: the constructor (settings profile, ports, player library; a player library that cannot be
// loaded throws TXPlayerLibrary) -> Run -> InitInstance (paths, options, music font, 3-D controls, popup
// menus, accelerators) -> InitMainWindow (MDI client, frame, tool tip) -> the frame's start-up continuation.
// Shutdown: the frame closes -> Run returns -> the destructor (options and history saved, player binding,
// ports).
#pragma once

#include "platform/owl/Application.h"
#include "platform/owl/MenuTemplate.h"
#include "shell/AppOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTimer;
class TDocumentFactory;
class TMidiManager;
class TMidiPlayer;
class TQuavermarkFrame;
class TToolTip;

// The services the music font check uses: adding the font beside the program to the program's fonts and
// asking whether the face is there. The program gives the real ones; tests their own.
struct TMusicFontServices {
  // Adds the font file; the number of faces added (0 on failure).
  std::function<int(const std::string& path)> AddFont;
  // Removes what AddFont added.
  std::function<void(const std::string& path)> RemoveFont;
  std::function<bool()> IsInstalled;
};

class TQuavermarkApp : public TApplication {
public:
  // The application's name is the product title. An empty library path loads the player library from the
  // program's own directory.
  explicit TQuavermarkApp(const std::string& name, const std::string& playerLibrary = {});
  ~TQuavermarkApp() override;

  void InitInstance() override;
  void InitMainWindow() override;
  // The main window's idle work; when it finds a score playing, the play highlight moves at once and
  // then from the play timer. Never more work for the playing alone: the loop waits for events.
  bool IdleAction(long idleCount) override;
  // How often the play highlight follows the player's song position while a score plays.
  static constexpr int PlayPositionInterval = 15; // milliseconds
  // Gives the playing window the player's song position; stops the play timer once nothing plays.
  void ShowPlayPosition();
  bool IsPlayTimerRunning() const;

  // The 3-D dialog controls. The 16-bit build loads their library (once; Ctl3dLibraryName beside the
  // program), registers the program with it and stores the switch: a library that cannot be loaded throws
  // TXInvalidModule, one without "Ctl3dRegister" is given up and leaves the switch as it was; switching off
  // keeps a loaded library. Nothing in the other build: dialogs look the same either way.
  void SetCtl3d(bool on);
  // The library SetCtl3d loads; tests give another.
  void SetCtl3dLibrary(std::string path) { m_ctl3dLibrary = std::move(path); }
  void LoadOptions();
  void SaveOptions();
  TAppSettings& GetSettings() { return m_settings; }
  void AddToHistory(const std::string& path, const std::string& title);
  // Writes the recent-file items of the frame's History menu.
  void UpdateHistoryMenu();
  std::string GetHistoryEntry(int index) const { return m_settings.GetHistoryEntry(index); }

  TMidiManager& GetMidiManager() const { return *m_ports; }
  TMidiPlayer& GetMidiPlayer() const { return *m_player; }
  TQuavermarkFrame* GetFrame() const;
  // The program's directory (ending in '/'), and the sample-song directory under it, the default of the
  // last directory.
  const std::string& GetProgramDirectory() const { return m_programDirectory; }
  std::string GetSampleDirectory() const { return m_programDirectory + "SAMPLES/"; }
  const TMenuTemplate& GetPopupMenus() const { return m_popupMenus; }

  // The arguments after the program's name; the process's own unless a test gives others.
  const std::vector<std::string>& GetArguments() const { return m_arguments; }
  void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
  void SetDocumentFactory(TDocumentFactory* factory) { m_factory = factory; }
  TDocumentFactory* GetDocumentFactory() const { return m_factory; }
  void SetMusicFontServices(TMusicFontServices services) { m_fontServices = std::move(services); }
  // Ends the process at once when the music font check fails; a test puts in its own.
  void SetAbnormalExit(std::function<void()> exit) { m_abnormalExit = std::move(exit); }

  // Checks that the music font is there, as the option AddFontOnStartup asks; false after the boxes that
  // say it is not (the program cannot go on).
  bool InstallMusicFont();
  // Whether the font was added at start and is to be removed at exit.
  bool AddedMusicFont() const { return !m_fontResourcePath.empty(); }

  // The application became active (true) or another one did (false).
  void EvActivateApp(bool active);
  void CeUndo(TCommandEnabler& ce);
  void CeRedo(TCommandEnabler& ce);

private:
  TAppSettings m_settings;
  std::unique_ptr<TMidiManager> m_ports;
  std::unique_ptr<TMidiPlayer> m_player;
  std::string m_programDirectory;
  std::string m_fontResourcePath;
  std::string m_ctl3dLibrary;
  TMenuTemplate m_popupMenus;
  std::vector<std::string> m_arguments;
  TDocumentFactory* m_factory = nullptr;
  TMusicFontServices m_fontServices;
  std::function<void()> m_abnormalExit;
  std::unique_ptr<TToolTip> m_toolTip;
  bool m_initialized = false;
  std::unique_ptr<QObject> m_activation; // the context of the activation signal's connection
  std::unique_ptr<QTimer> m_playTimer;

public:
  DECLARE_RESPONSE_TABLE(TQuavermarkApp);
};

// The application object, null outside its lifetime.
TQuavermarkApp* GetQuavermarkApp();

// The one song buffer of the program, for playing and exporting.
class TMidiFileBuf;
TMidiFileBuf& GetSongBuffer();

// The 3-D dialog controls library of the 16-bit build, and the box that says it could not be loaded.
inline constexpr const char* Ctl3dLibraryName = "libctl3dv2.so";
inline constexpr const char* Ctl3dLoadErrorText = "Load Error detected for 3d Controls Library";

// The texts of the music font check's boxes.
inline constexpr const char* MusicFontMissingText =
    "The QVR true-type font is missing or corrupted.\n\nThe program will now attempt to recreate the font. If this "
    "fails, we recommend that you discontinue using the program until the required music font is available.";
inline constexpr const char* MusicFontRecreationTitle = "QVR Music Font Creation";
inline constexpr const char* MusicFontFailedText =
    "The recreation attempt for the QVR music font has failed. The program cannot work correctly due to this "
    "error. Please make sure that the QVR true-type font file is available in the application directory and "
    "then try again.";
inline constexpr const char* MusicFontUnavailableText =
    "The Quavermark Composer music font is not currently available in the system.\n\nThe program will not work "
    "correctly without this font. Please make sure that the QVR true-type font file is available in the "
    "application directory and then try again.";
