// The state carried along while a staff is walked in play order: time, clef, key and bar accidentals,
// pending ties and slurs, time signature, MIDI channel, port and transposition, velocity with an optional
// crescendo or decrescendo ramp, performance style, and the repeat and jump state.
//
// A plain value: copied freely, no virtual operations. Fields are plain integers kept within the ranges the
// walk relies on.
#pragma once

#include <array>
#include <cstdint>

#include "ntn/StaffUtl.h"

class TMusicStaff;

// Walk modes.
enum : int {
  WalkPlay = 0,      // playback or drawing
  WalkAudit = 1,     // audit or accidental pass
  WalkTranspose = 2, // transposition pass
};

// The two pending-tie sets, by tie direction.
enum : int {
  TieSetUpward = 0,   // ties drawn above (tie direction 0)
  TieSetDownward = 1, // ties drawn below (tie direction 1)
};

class TMusicRunningData {
public:
  // Staff positions a pending-tie set can hold; others are never in a set.
  static constexpr int LowestTiePosition = -48;
  static constexpr int HighestTiePosition = 47;
  static constexpr int DefaultVelocity = 110;
  static constexpr int MaxBeats = 99;

  // Both tie sets empty, then Reset.
  TMusicRunningData();

  // Everything back to the start of a walk; channel and port are kept.
  void Reset();

  int64_t GetTime() const { return m_time; }
  // Applies an active ramp over the ticks first, then adds them.
  void AddTime(int64_t ticks);

  int GetChannel() const { return m_channel; }
  void SetChannel(int channel); // 0..15
  int GetPort() const { return m_port; }
  void SetPort(int port); // 0..15

  int GetClef() const { return m_clef; }
  int GetClefOctave() const { return m_clefOctave; }
  // A kind outside 0..3 counts as treble, a shift outside 0..2 as none.
  void SetClef(int kind, int octaveShift);

  int GetTransposition() const { return m_transposition; }
  // Stores 0 instead in any walk mode but playback.
  void SetTransposition(int semitones);

  int GetVelocity() const { return m_velocity; }
  void SetVelocity(int velocity); // kept within 1..127

  int GetBeats() const { return m_beats; }
  int GetBeatCode() const { return m_beatCode; }
  void SetTimeSig(int beats, int code); // beats kept within 1..99, code within 0..7
  // DurationToTicks of beats and code.
  int64_t GetBarTicks() const;

  int GetPerformanceStyle() const { return m_performanceStyle; }
  void SetPerformanceStyle(int style);

  void SetAuditMode() { m_walkMode = WalkAudit; }
  void SetTransposeMode() { m_walkMode = WalkTranspose; }
  int GetWalkMode() const { return m_walkMode; }
  bool IsToolWalk() const { return m_walkMode != WalkPlay; }

  // Ties: set is TieSetUpward or TieSetDownward. Positions outside -48..47 and other sets are ignored.
  bool IsTiePending(int set, int position) const;
  void SetTiePending(int set, int position);
  // Takes the position out of both sets.
  void ClearTiePending(int position);

  // Ties sounding on in playback: the pitch held at a staff position, so that the note taking the tie up
  // lets it sound on and any other note arriving there ends it. False (nothing held) for a position
  // outside -48..47 or a pitch outside 0..127.
  bool HoldTie(int position, int pitch);
  // The pitch held at the position, which is then no longer held; -1 when none.
  int TakeHeldTie(int position);

  // Slurs: direction 1 is below the notes, 0 above.
  void OpenSlur(int direction);
  void CloseSlur();
  bool IsInSlur() const { return m_slurOpen; }
  int GetSlurDirection() const { return m_slurBelow ? 1 : 0; }

  // Key and bar accidentals, as letter masks (bit n for letter n, A = 0).
  // Sets the key masks and the bar flats and sharps to them; clears the bar double masks.
  void SetKey(unsigned flats, unsigned sharps);
  // Bar flats and sharps from the key, bar doubles cleared: at every bar line.
  void StartBar();
  // Sharp, flat, double sharp and double flat put the letter into their own bar mask only; natural takes it
  // out of all four; other codes and letters outside 0..6 change nothing.
  void SetBarAccidental(int letter, int accidental);
  // The accidental in force for a letter: sharp, else flat, else double sharp, else double flat, else natural.
  int GetBarAccidental(int letter) const;
  // The semitone offset of the accidental in force for a letter, tested double sharp (+2), sharp (+1), double
  // flat (-2), flat (-1), else 0: what a note without a written accidental sounds with.
  int GetBarAccidentalOffset(int letter) const;
  // Sharps counted, or minus the flats when there are more flats than sharps.
  int GetKey() const;
  unsigned GetKeyFlats() const { return m_keyFlats; }
  unsigned GetKeySharps() const { return m_keySharps; }
  unsigned GetBarFlats() const { return m_barFlats; }
  unsigned GetBarSharps() const { return m_barSharps; }
  unsigned GetBarDoubleFlats() const { return m_barDoubleFlats; }
  unsigned GetBarDoubleSharps() const { return m_barDoubleSharps; }

  // Repeats and jumps. Passes count from 1.
  int GetLocalPass() const { return m_localPass; }
  void SetLocalPass(int pass);
  void NextLocalPass();
  int GetMasterPass() const { return m_masterPass; }
  void SetMasterPass(int pass);
  void NextMasterPass();
  int GetMasterCount() const { return m_masterCount; }
  void SetMasterCount(int count);
  // The larger of the two passes: the lyric verse sung on this pass.
  int GetVerse() const;
  void SetRepeatOnce() { m_repeatOnce = true; }
  void ClearRepeatOnce() { m_repeatOnce = false; }
  bool RepeatsAllowed() const { return !m_repeatOnce; }
  // Sets both the repeat-once and the jump-taken flags.
  void SetJumped();
  bool HasJumped() const { return m_jumped; }
  // The jump from To Coda to the coda, taken at most once per walk like the D.C. and D.S. jumps.
  void SetCodaTaken() { m_codaTaken = true; }
  bool HasTakenCoda() const { return m_codaTaken; }

  // Dynamics: a velocity ramp from start to end over a length in ticks, applied as time passes.
  void SetRamp(int startVelocity, int endVelocity, int64_t length);
  void ClearRamp();
  bool IsCrescendo() const { return m_crescendo; }
  bool IsDecrescendo() const { return m_decrescendo; }
  void ApplyRamp(int64_t ticks);

  // Where the walk driver stands: the staff being walked and the index of the item it is acting on, so
  // that an item's acting operation can look at what follows it (a tie that nothing takes up must still
  // end its sound). Set only while the walk's action runs; null and -1 at all other times.
  void SetWalkPlace(TMusicStaff* staff, int index) {
    m_walkStaff = staff;
    m_walkIndex = index;
  }
  TMusicStaff* GetWalkStaff() const { return m_walkStaff; }
  int GetWalkIndex() const { return m_walkIndex; }

private:
  static constexpr int TieWords = 6;
  using TTieSet = std::array<uint16_t, TieWords>;

  std::array<TTieSet, 2> m_ties{};
  static constexpr int TiePositions = HighestTiePosition - LowestTiePosition + 1;
  std::array<int8_t, TiePositions> m_heldTies; // -1: nothing held
  int64_t m_time = 0;
  int m_channel = 0;
  int m_port = 0;
  int m_clef = ClefTreble;
  int m_clefOctave = 0;
  int m_transposition = 0;
  int m_velocity = DefaultVelocity;
  int m_beats = 4;
  int m_beatCode = 2;
  int m_performanceStyle = 0;
  bool m_repeatOnce = false;
  bool m_jumped = false;
  bool m_codaTaken = false;
  int m_walkMode = WalkPlay;
  bool m_slurOpen = false;
  bool m_slurBelow = false;
  bool m_crescendo = false;
  bool m_decrescendo = false;
  int m_rampStep = 0;   // index into the ramp step table, 0..7
  int m_rampAmount = 0; // velocity change per step length, 0..255
  int m_localPass = 1;
  int m_masterPass = 1;
  int m_masterCount = 2;
  unsigned m_keyFlats = 0;
  unsigned m_keySharps = 0;
  unsigned m_barFlats = 0;
  unsigned m_barSharps = 0;
  unsigned m_barDoubleFlats = 0;
  unsigned m_barDoubleSharps = 0;
  TMusicStaff* m_walkStaff = nullptr;
  int m_walkIndex = -1;
};
