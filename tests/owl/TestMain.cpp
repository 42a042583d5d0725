#include "OwlTestApp.h"

::testing::Environment* const OwlEnvironment = ::testing::AddGlobalTestEnvironment(new TOwlTestEnvironment);
