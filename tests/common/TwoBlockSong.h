// A song of one block and one note more, all within a few ticks, so a player must load its second block
// while the first plays.
#pragma once

#include "ntn/MidiFileBuf.h"
#include "ntn/MidiMessage.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult FillTwoBlockSong(TMidiFileBuf& song) {
  if (song.Allocate(2) != 2)
    return ::testing::AssertionFailure() << "two blocks could not be allocated";
  const int events = MidiBlockCapacity + 1;
  for (int i = 0; i < events; ++i) {
    TMidiMessage event;
    event.tick = i / 100;
    event.message.Init(MidiNoteOn, 0, i / 128, i % 128, 100);
    if (song.AddEvent(event))
      return ::testing::AssertionFailure() << "event " << i << " was refused";
  }
  return ::testing::AssertionSuccess();
}
