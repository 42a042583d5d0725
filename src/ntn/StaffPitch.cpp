#include "ntn/StaffPitch.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int LetterCount = 7;
constexpr int MaxPitch = 127;

// Floor division and a non-negative remainder, so positions and pitches below zero keep their octave.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

struct TSpelling {
  int letter;
  int accidental;
};

// Semitones above A spelled with flats, and with sharps.
constexpr std::array<TSpelling, 12> FlatSpelling = {{
    {0, AccNatural}, // A
    {1, AccFlat},    // B flat
    {1, AccNatural}, // B
    {2, AccNatural}, // C
    {3, AccFlat},    // D flat
    {3, AccNatural}, // D
    {4, AccFlat},    // E flat
    {4, AccNatural}, // E
    {5, AccNatural}, // F
    {6, AccFlat},    // G flat
    {6, AccNatural}, // G
    {0, AccFlat},    // A flat, written on the A of the octave above
}};
constexpr std::array<TSpelling, 12> SharpSpelling = {{
    {0, AccNatural}, // A
    {0, AccSharp},   // A sharp
    {1, AccNatural}, // B
    {2, AccNatural}, // C
    {2, AccSharp},   // C sharp
    {3, AccNatural}, // D
    {3, AccSharp},   // D sharp
    {4, AccNatural}, // E
    {5, AccNatural}, // F
    {5, AccSharp},   // F sharp
    {6, AccNatural}, // G
    {6, AccSharp},   // G sharp
}};

constexpr int IndexB = 2, IndexC = 3, IndexE = 7, IndexF = 8, IndexAFlat = 11;

} // namespace

int ClefBasePosition(int clefKind) {
  switch (clefKind) {
  case ClefBass:
    return 17;
  case ClefAlto:
    return 23;
  case ClefTenor:
    return 21;
  default:
    return 29;
  }
}

int ShiftedClefBasePosition(int clefKind, int octaveShift) {
  const int base = ClefBasePosition(clefKind);
  if (octaveShift == OctaveUp)
    return base + LetterCount;
  if (octaveShift == OctaveDown)
    return base - LetterCount;
  return base;
}

int LetterSemitones(int letter) {
  static constexpr std::array<int, LetterCount> Semitones = {0, 2, 3, 5, 7, 8, 10};
  return (letter >= 0 && letter < LetterCount) ? Semitones[letter] : 0;
}

int AccidentalOffset(int accidental) {
  switch (accidental) {
  case AccSharp:
    return 1;
  case AccFlat:
    return -1;
  case AccDoubleSharp:
    return 2;
  case AccDoubleFlat:
    return -2;
  default:
    return 0;
  }
}

void PitchToStaffPosition(int clefKind, int key, int pitch, int& position, int& accidental) {
  const int base = ClefBasePosition(clefKind);
  // Semitones above the A of octave 0 (MIDI 9); pitches below it fall into octave -1.
  const int c = std::clamp(pitch, 0, MaxPitch) - 9;
  const int index = FloorMod(c, 12);
  int octave = FloorDiv(c, 12);

  TSpelling spelling = key < 0 ? FlatSpelling[index] : SharpSpelling[index];
  // A flat is written on the A above, which starts the next octave of the arithmetic.
  if (key < 0 && index == IndexAFlat)
    ++octave;

  // Keys of six and seven accidentals spell some naturals on the neighbouring letter.
  if (key <= -7 && index == IndexE)
    spelling = {5, AccFlat}; // F flat
  if (key <= -6 && index == IndexB)
    spelling = {2, AccFlat}; // C flat
  if (key >= 7 && index == IndexC)
    spelling = {1, AccSharp}; // B sharp
  if (key >= 6 && index == IndexF)
    spelling = {4, AccSharp}; // E sharp

  position = base - spelling.letter - LetterCount * (octave - 1);
  accidental = spelling.accidental;
}

int StaffPositionToLetter(int clefKind, int position) {
  return FloorMod(ClefBasePosition(clefKind) - position, LetterCount);
}

int StaffPositionToOctave(int clefKind, int octaveShift, int position) {
  return FloorDiv(ShiftedClefBasePosition(clefKind, octaveShift) - position, LetterCount);
}

int StaffPositionToPitch(int clefKind, int octaveShift, int position, int semitoneOffset, int transposition) {
  const int64_t natural = 21 + LetterSemitones(StaffPositionToLetter(clefKind, position)) +
                          12 * static_cast<int64_t>(StaffPositionToOctave(clefKind, octaveShift, position));
  const int64_t pitch = natural + semitoneOffset + transposition;
  // Out-of-range pitches are held at the ends of the MIDI range rather than wrapped onto unrelated notes.
  return static_cast<int>(std::clamp<int64_t>(pitch, 0, MaxPitch));
}
