// The file a loaded module came from: what GetModuleHandle and GetModuleFileName tell the program about
// itself and its libraries.
#pragma once

#include "platform/win/SharedLibrary.h"

#include <string>

// The program's own module.
HMODULE GetProgramModule();
// The absolute path of the module's file (the program's for the program module or null); empty when it
// cannot be found.
std::string GetModuleFileName(HMODULE module);
