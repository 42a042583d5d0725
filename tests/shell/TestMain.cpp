#include "ShellTestApp.h"

::testing::Environment* const ShellEnvironment = ::testing::AddGlobalTestEnvironment(new TShellTestEnvironment);
