// MIDI pitches and staff positions under a clef and a key. Staff positions count half staff spaces from the
// middle line, positive downward. Letters count from A: 0 A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G.
#pragma once

// The codes of accidentals, clefs and octave shifts are the items' own.
#include "ntn/ClefData.h"
#include "ntn/MusicNote.h"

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
