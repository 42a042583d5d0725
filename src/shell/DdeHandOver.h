// A second start of the editor hands its files to the one already running, instead of running twice.
#pragma once

#include <string>
#include <vector>

enum class THandOverResult {
  NoRunningProgram, // no editor answered (or there were no files): this one starts as usual
  HandedOver,       // the running editor took every file: this one ends (exit status 0)
  SomeRefused,      // the running editor answered but refused or missed a file: this one ends (status 1)
};

// Connects to the running editor's DDE server and sends each file as "[Open(path)]", the last first, as
// the command line opens them; a relative path is made absolute first (the running editor has another
// working directory). `files` are the command-line arguments after the program name, "/n" already taken
// out; empty ones are skipped. A path that the command cannot carry (one holding ")]", or too long) is
// not sent and counts as refused. What goes wrong is written to the standard error output.
THandOverResult HandOverFiles(const std::vector<std::string>& files);
