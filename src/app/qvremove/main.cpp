// qvremove: removes the installation of Quavermark Composer in the directory it runs from.
#include "install/ui/Programs.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TProgramPlaces places;
  places.ownDirectory = ProgramDirectory();
  return RunRemoveProgram(places);
}
