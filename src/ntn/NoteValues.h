// Note values in ticks: the lengths of duration codes, beat lengths, and the written duration chosen for a
// length. Ticks: 192 to the quarter note. Duration codes 0 whole to 6 sixty-fourth.
#pragma once

#include <cstdint>

// The codes of durations are the items' own.
#include "ntn/SongNote.h"

class TTimeSignatureData;

constexpr int TicksPerQuarter = 192;
constexpr int TicksPerWhole = 768;
// The shortest written value, a sixty-fourth; no written duration is shorter.
constexpr int ShortestWrittenTicks = 12;

// count times the ticks of the code; 0 for a code outside 0..6. 64-bit, so no count can overflow it.
int64_t DurationToTicks(int64_t count, int code);

// How a bar beats: in its written beat value, or in compound time, where a 6/8, 9/8 or 12/8 bar beats in
// dotted quarters.
enum class TMeter : int { Simple, Compound };

// The ticks of one note of the code; three times that in compound time when the count is a multiple of 3
// of at least 6.
int BeatTicks(int count, int code, TMeter meter);

// BeatTicks with the time signature's beat count and beat value code.
int GetBeatTicks(const TTimeSignatureData& timeSig, TMeter meter);

// A written duration chosen for a length in ticks.
struct TWrittenDuration {
  int code = DurWhole; // 0..6
  bool dotted = false;
  bool triplet = false; // when set, the item's triplet state becomes 1
  int ticks = 0;        // the length of what is written: code, dot and triplet together
};

// The longest candidate not longer than ticks, tried in the order dotted whole, whole, then for each shorter
// value: (with triplets) the triplet of the value before it, the dotted value, the plain value. Never shorter
// than a sixty-fourth: a length below 12 ticks is written as a sixty-fourth and the result says 12, so the
// written length always matches what the item will last and a caller that subtracts it always ends.
// TSongNote::DurationToCode writes the result into the item.
TWrittenDuration ChooseWrittenDuration(int64_t ticks, TTriplets triplets);

// How many written values the greedy choice (no triplets) takes to fill a length; 0 for none.
int CountPieces(int64_t ticks);
