/*
 * Converts between tick lengths and written note values by halving the whole note once per
 * duration code. A length is matched against candidate values one at a time, and filling a longer
 * stretch repeats that choice on what is left. Nothing here keeps state, so the results depend on
 * the arguments alone.
 */
#include "ntn/NoteValues.h"

#include "ntn/TimeSignatureData.h"

int64_t DurationToTicks(int64_t count, int code) {
  // The check must come before the shift, which is undefined for a negative or too large code.
  if (code < DurWhole || code > DurSixtyFourth)
    return 0;
  return count * (TicksPerWhole >> code);
}

int BeatTicks(int count, int code, TMeter meter) {
  const int ticks = static_cast<int>(DurationToTicks(1, code));
  // A count of 6 eighths beats in 3 * 96 = 288 ticks, while 3 eighths stay at 96.
  if (meter == TMeter::Compound && count >= 6 && count % 3 == 0)
    return 3 * ticks;
  return ticks;
}

TWrittenDuration ChooseWrittenDuration(int64_t ticks, TTriplets triplets) {
  const bool allowTriplets = triplets == TTriplets::Allowed;
  // Dotted whole, whole, then per shorter value: the triplet of the value before it, dotted, plain.
  auto fits = [ticks](const TWrittenDuration& candidate) { return candidate.ticks <= ticks; };
  const TWrittenDuration dottedWhole{DurWhole, true, false, TicksPerWhole * 3 / 2};
  if (fits(dottedWhole))
    return dottedWhole;
  const TWrittenDuration whole{DurWhole, false, false, TicksPerWhole};
  if (fits(whole))
    return whole;
  for (int code = DurHalf; code <= DurSixtyFourth; ++code) {
    const int plain = TicksPerWhole >> code;
    if (allowTriplets) {
      const int previous = TicksPerWhole >> (code - 1);
      const TWrittenDuration triplet{code - 1, false, true, previous * 2 / 3};
      if (fits(triplet))
        return triplet;
    }
    const TWrittenDuration dotted{code, true, false, plain * 3 / 2};
    if (fits(dotted))
      return dotted;
    const TWrittenDuration plainValue{code, false, false, plain};
    if (fits(plainValue))
      return plainValue;
  }
  // Nothing shorter is written: a length below a sixty-fourth becomes one.
  return TWrittenDuration{DurSixtyFourth, false, false, ShortestWrittenTicks};
}

int GetBeatTicks(const TTimeSignatureData& timeSig, TMeter meter) {
  return BeatTicks(timeSig.GetBeats(), timeSig.GetBeatValue(), meter);
}

int CountPieces(int64_t ticks) {
  int pieces = 0;
  for (; ticks > 0; ++pieces)
    ticks -= ChooseWrittenDuration(ticks, TTriplets::NotAllowed).ticks;
  return pieces;
}
