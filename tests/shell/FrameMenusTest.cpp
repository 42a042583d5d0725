/*
 * Checks the frame's free helper functions for menu hints, undo names and the command line, with
 * tables of inputs and results and without starting the application.
 */
#include "shell/QuavermarkFrame.h"

#include "platform/owl/GadgetWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameMenus, HintIdsOfItemsThatShareOne) {
  struct TCase {
    unsigned Id, Flags, Hint;
  };
  // Ids 16 to 25 share hint 16, while 26 keeps its own. A popup or system menu flag gives 0
  // whatever the id.
  const TCase cases[] = {
      {2, 0, 2},         {58, 0, 58},      {59, 0, 58},        {62, 0, 58},       {63, 0, 63},
      {16, 0, 16},       {25, 0, 16},      {26, 0, 26},        {20310, 0, 20310}, {20399, 0, 20310},
      {20304, 0, 20304}, {2, MF_POPUP, 0}, {2, MF_SYSMENU, 0}, {0, 0, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(NormalizeMenuHint(c.Id, c.Flags), c.Hint) << c.Id << "/" << c.Flags;
}

TEST(FrameMenus, UndoNamesComeFromMenuTextsOrTheirKind) {
  struct TCase {
    int Type;
    unsigned Id;
    const char* MenuText;
    const char* Name;
  };
  // Types 1 and 2 clean the menu text: "&", the trailing dots and the part after the tab go. Type
  // 3 goes by the id, and other types give "Action".
  const TCase cases[] = {
      {1, 34, "&Paste\tCtrl+V", "Paste"},
      {2, 158, "Mu&lti-point Controller...", "Multi-point Controller"},
      {1, 144, "&Bar Line (Decorated)...\tB,b", "Bar Line (Decorated)"},
      {1, 99, "", "Action"},
      {3, 1, "", "Delete"},
      {3, 2, "", "Delete"},
      {3, 3, "", "Chord Item Delete"},
      {3, 4, "", "Change Selection"},
      {3, 5, "", "Action"},
      {4, 34, "&Paste\tCtrl+V", "Action"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(UndoActionName(c.Type, c.Id, c.MenuText), c.Name) << c.Type << "/" << c.Id;
}

TEST(FrameMenus, OnlySlashNInAnyCaseSuppressesTheFiles) {
  EXPECT_TRUE(CommandLineSuppressesFiles({"a.qvr", "/n"}));
  EXPECT_TRUE(CommandLineSuppressesFiles({"/N"}));
  // The match is exact, so "/no" does not count.
  EXPECT_FALSE(CommandLineSuppressesFiles({"a.qvr", "/no", "-n", "n"}));
  EXPECT_FALSE(CommandLineSuppressesFiles({}));
}

} // namespace
