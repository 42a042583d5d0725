#include "TestWindows.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(TEditProbe, TWindow)
  EV_COMMAND(1, CmOne),
  EV_COMMAND(3, CmThree),
  EV_COMMAND_ENABLE(3, CeThree),
  EV_COMMAND_ENABLE(8, CeEight),
END_RESPONSE_TABLE;
// clang-format on

// clang-format off
DEFINE_RESPONSE_TABLE1(TChildProbe, TMDIChild)
  EV_COMMAND_RANGE(1, 2, CmOneOrTwo),
END_RESPONSE_TABLE;
// clang-format on

// clang-format off
DEFINE_RESPONSE_TABLE1(TFrameProbe, TMDIFrame)
  EV_COMMAND(4, CmFour),
  EV_COMMAND(8, CmEight),
END_RESPONSE_TABLE;
// clang-format on

// clang-format off
DEFINE_RESPONSE_TABLE1(TAppProbe, TApplication)
  EV_COMMAND(5, CmFive),
  EV_COMMAND_ENABLE(3, CeThree),
END_RESPONSE_TABLE;
// clang-format on
