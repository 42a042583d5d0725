// The three installation programs from their start to their end: each is one instance at a time, shows
// its backdrop maximised and runs its procedure from the backdrop's first command. The programs' main
// files only hand over their arguments and their own directory.
#pragma once

#include "install/FileTypes.h"

#include <string>
#include <vector>

// Where a program runs from and what the desktop is for it.
struct TProgramPlaces {
  std::string ownDirectory; // ends with '/'
  TDesktopPlaces desktop = TDesktopPlaces::FromEnvironment();
  // Program Manager is started inside the program when no other one answers; tests leave it off when
  // they bring their own.
  bool startProgman = true;
};

// The directory of the running program, with its closing '/'.
std::string ProgramDirectory();

// A lock held while the program runs: false when another instance of the program holds it.
class TSingleInstance {
public:
  explicit TSingleInstance(const std::string& name);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;
  bool IsFirst() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

// `setup`: installs from its own directory. Returns the program's exit status.
int RunSetupProgram(const TProgramPlaces& places);
// `qvremove`: removes the installation in its own directory.
int RunRemoveProgram(const TProgramPlaces& places);
// `qvupdate`: applies the package named first among `arguments`, or one the user chooses.
int RunUpdateProgram(const TProgramPlaces& places, const std::vector<std::string>& arguments);
