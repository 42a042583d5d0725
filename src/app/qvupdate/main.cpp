// qvupdate: applies an update package (named on the command line, or chosen) to the installation in the
// package's directory.
#include "install/ui/Programs.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TProgramPlaces places;
  places.ownDirectory = ProgramDirectory();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunUpdateProgram(places, arguments);
}
