/*
 * Checks that a Windows filter, made of names and patterns split by bars, becomes the filter text
 * of a Qt file dialog.
 */
#include "platform/owl/Services.h"

#include <gtest/gtest.h>

namespace {

struct TFilterCase {
  const char* filter;
  const char* desktop;
};

TEST(DesktopFileFilter, PatternsInBothCasesOnceAndTheNamesOwnListReplaced) {
  const TFilterCase cases[] = {
      {"MIDI Files|*.MID|", "MIDI Files (*.MID *.mid)"},
      {"QVR Files|*.QVR|Song Files|*.QVR;*.QMX;*.MID|",
       "QVR Files (*.QVR *.qvr);;Song Files (*.QVR *.qvr *.QMX *.qmx *.MID *.mid)"},
      {"Updater Files (*.UPG)|*.UPG;*.upg|", "Updater Files (*.UPG *.upg)"},
      {"Any|*.*|", "Any (*.*)"},
      {"Broken|", ""},
  };
  // A name without a pattern, as in "Broken|", gives an empty text.
  for (const TFilterCase& c : cases)
    EXPECT_EQ(DesktopFileFilter(c.filter), c.desktop) << c.filter;
}

} // namespace
