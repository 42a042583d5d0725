// setup: installs Quavermark Composer from the distribution directory it runs from.
#include "install/ui/Programs.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TProgramPlaces places;
  places.ownDirectory = ProgramDirectory();
  return RunSetupProgram(places);
}
