// The small arithmetic the notation model shares: note values in ticks, beat lengths, the written duration
// chosen for a length, MIDI pitches and staff positions under a clef and a key, and the tied continuation of
// an item that is split.
//
// Ticks: 192 to the quarter note. Duration codes 0 whole to 6 sixty-fourth. Staff positions count half staff
// spaces from the middle line, positive downward. Letters count from A: 0 A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G.
#pragma once

#include <cstdint>
#include <memory>

// The codes of durations, accidentals, clefs and octave shifts are the items' own.
#include "ntn/ClefData.h"
#include "ntn/MusicNote.h"

class TNotatedItem;
class TTimeSignatureData;

constexpr int TicksPerQuarter = 192;
constexpr int TicksPerWhole = 768;
// The shortest written value, a sixty-fourth; no written duration is shorter.
constexpr int ShortestWrittenTicks = 12;

// count times the ticks of the code; 0 for a code outside 0..6. 64-bit, so no count can overflow it.
int64_t DurationToTicks(int64_t count, int code);

// The ticks of one note of the code; three times that when compound is set and the count is a multiple of 3
// of at least 6 (a 6/8, 9/8 or 12/8 bar beats in dotted quarters).
int BeatTicks(int count, int code, bool compound);

// BeatTicks with the time signature's beat count and beat value code.
int GetBeatTicks(const TTimeSignatureData& timeSig, bool compound);

// For a note, its tie-out flag; for a chord, whether any member has it; false for anything else and null.
bool IsTied(const TNotatedItem* item);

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

// The staff position of the A below the first octave the pitch arithmetic uses: treble 29, bass 17, alto 23,
// tenor 21; any other kind counts as treble.
int ClefBasePosition(int clefKind);

// The base position moved by a clef's octave shift: +7 for octave up, -7 for octave down.
int ShiftedClefBasePosition(int clefKind, int octaveShift);

// Semitones of a letter above A (A 0, B 2, C 3, D 5, E 7, F 8, G 10); 0 for a letter outside 0..6.
int LetterSemitones(int letter);

// The semitone offset of a written accidental code: sharp +1, flat -1, double sharp +2, double flat -2,
// natural and none 0.
int AccidentalOffset(int accidental);

// The staff position and accidental code of a MIDI pitch (clamped to 0..127) under a clef and a key (sharps
// positive, flats negative): spelled with flats in flat keys, else with sharps; keys of six and seven
// accidentals write C flat, F flat, E sharp and B sharp. Pitches below MIDI 9 lie an octave below those
// above it. The clef's octave shift is the caller's to apply.
void PitchToStaffPosition(int clefKind, int key, int pitch, int& position, int& accidental);

// Letter (0..6) and octave of a staff position under a clef with its octave shift; the octave rounds down, so
// positions far below the base still give a letter A..G and a lower octave.
int StaffPositionToLetter(int clefKind, int position);
int StaffPositionToOctave(int clefKind, int octaveShift, int position);

// The sounding pitch of a staff position: the natural pitch of its letter and octave, plus the semitone offset
// of the accidental in effect and the transposition, kept within 0..127.
int StaffPositionToPitch(int clefKind, int octaveShift, int position, int semitoneOffset, int transposition);

// A new item that continues the given one after a split. A note gives a quarter note at its position with its
// accidental and stem setting, undotted and tied onward; a rest gives a whole rest with its stem setting; a
// chord gives that note for every member (with tiedOnly, every tied member), joined into a chord when there
// are two or more, a single note for one, null for none. Null for null and, with tiedOnly, for an item that is
// not tied. Any other kind is a programming error ("Bad Notation").
enum class TContinuation { EveryNote, TiedOnly };
std::unique_ptr<TNotatedItem> MakeTiedContinuation(const TNotatedItem* item, TContinuation which);

// The stem direction of a beam or triplet group from the staff positions of its bottom and top notes: when
// both are one position, down above the middle line and up on or below it; otherwise away from the note
// farther from the middle line. 1 up, -1 down.
int GroupStemDirection(int bottom, int top);

// Lets a note-like item derive its shared fields again after its members changed: a chord's and a rest
// chord's chord part's.
void RefreshSongItem(TSongNote& item);

// Sets the item's stem direction (the sign of direction; 0 automatic) and refreshes it.
void SetStemOf(TSongNote& item, int direction);
