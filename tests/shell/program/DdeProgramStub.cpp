// The editor's start-up as far as the DDE server goes, for tests that start the program twice:
//   qv_dde_program_stub serve          runs the server; prints "ready", then "open <path>" for each file it
//                                      is asked to open; the Test command's exit procedure ends it (status 0)
//   qv_dde_program_stub start FILE...  a second start: hands the files to the running one and ends with 0
//                                      (handed over) or 1 (some refused); with none running, prints "started"
//                                      and ends with 2
#include "shell/DdeHandOver.h"
#include "shell/DdeServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TPrintingFrame : public TDdeCommandTarget {
public:
  bool IsScorePlaying() const override { return false; }
  void OpenFile(const std::string& path) override {
    std::printf("open %s\n", path.c_str());
    std::fflush(stdout);
  }
  void RefuseWhilePlaying() override {}
  void RunExitProcedure() override {
    std::printf("exit procedure\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }
};

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
    TPrintingFrame frame;
    if (InitDdeServer(frame) != 1)
      return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    ExitDdeServer();
    return status;
  }
  if (argc >= 2 && std::strcmp(argv[1], "start") == 0) {
    const std::vector<std::string> files(argv + 2, argv + argc);
    switch (HandOverFiles(files)) {
    case THandOverResult::HandedOver:
      return 0;
    case THandOverResult::SomeRefused:
      return 1;
    case THandOverResult::NoRunningProgram:
      std::printf("started\n");
      return 2;
    }
  }
  return 4;
}
