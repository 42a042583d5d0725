// The MIDI file import: a standard MIDI file becomes a new score.
//
// TSMFImportStream reads the file and writes one staff per track as it goes: the performance is quantised
// onto a note grid, notes that start on one grid point become a chord, a long note a chain of tied notes,
// and silence rests; tempo, key and time signature events, program changes and the sustain pedal become
// items at their quantised times. FormatImportedSong then turns the raw staves into readable notation: a
// first track without notes is taken as the conductor whose signatures and tempos the other staves copy,
// and every staff goes through the staff passes (clef, bar lines, beats, whole-bar rests, beams).
//
// A MIDI file is outside input: times are held to 12000 quarter notes, a staff never passes its item
// limit (the rest of the track is dropped with one warning), a tempo of 0 is ignored, and the reader
// refuses what it cannot read (see TSMFInStream).
#pragma once

#include "midi/SMFInStream.h"
#include "ntn/ModelHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMusicScore;
class TMusicStaff;
class TNotatedItem;
struct TSongInfo;
enum class TMeter : int;

// The choices of the "MIDI File Import Options" dialog, with its defaults.
struct TMidiImportOptions {
  bool importTempo = false;       // tempo items from tempo events
  bool importSustain = false;     // pedal items from controller 64
  bool importInstruments = false; // patch items from program changes after the first
  bool autoBeam = true;           // the automatic beaming pass
  bool compoundTime = true;       // 6/8, 9/8 and 12/8 beat in dotted quarters
  int smallestNote = 4;           // 0 whole .. 6 sixty-fourth: the note grid
  int smallestRest = 2;           // 0 whole .. 4 sixteenth: the rest grid of the beat pass

  // 768 >> index, with the index held to its list.
  int NoteGrid() const;
  int RestGrid() const;
  TMeter Meter() const;
};

// The box titles of the import's own reports.
inline constexpr const char* SMFErrorReportedTitle = "SMF Error Reported";
inline constexpr const char* SMFWarningReportedTitle = "SMF Warning Reported";
// The latest tick the import writes: 12000 quarter notes.
inline constexpr int ImportMaxTick = 2304000;

class TSMFImportStream : public TSMFInStream {
public:
  static constexpr int kMaxHeld = 30;
  // At most this many warning boxes are shown for one file; the rest are only counted, so that a file
  // full of stray bytes cannot bury the user in boxes.
  static constexpr int kMaxWarningBoxes = 10;

  // The score is not owned; every track read appends a staff to it.
  TSMFImportStream(TQMXStream& source, TMusicScore& score, const TMidiImportOptions& options);
  // Takes the "Importing Staff" status text away again.
  ~TSMFImportStream() override;

  // Each shows the text in its box ("SMF Error Reported", "SMF Warning Reported"), then does the base's work.
  void Error(const std::string& text) override;
  void Warning(const std::string& text) override;

  void TrackStart() override;
  // Warns once for the notes of the track that no chord had room for.
  void TrackEnd() override;
  void NoteOn(int channel, int key, int velocity) override;
  void NoteOff(int channel, int key) override;
  void ControlChange(int channel, int controller, int value) override;
  void ProgramChange(int channel, int program) override;
  void TextEvent(int type, const char* text, uint32_t length) override;
  // Ports 1 to 16 (0 to 15 in the file) become the current staff's port; other values are ignored.
  void PortPrefix(int port) override;
  void Tempo(uint32_t microsecondsPerQuarter) override;
  void KeySignature(int sharpsOrFlats, int minor) override;
  void TimeSignature(int numerator, int denominatorPower, int clocksPerClick, int thirtySecondsPerQuarter) override;

  // The reader's track time in ticks of 192 to the quarter, on the note grid, not before what the staff
  // already holds and not after ImportMaxTick.
  int Quantize() const;
  // Writes the held notes (or a rest when none is held) from the staff time up to the time as tied pieces
  // of the largest values that fit; with Release the notes are let go and the last piece loses its tie.
  // Nothing happens when the staff has already reached the time.
  enum class TNoteRelease { Hold, Release };
  void FlushTo(int time, TNoteRelease release);

  int GetKeyCount() const { return m_keyCount; }
  int GetStaffTime() const { return m_staffTime; }
  int GetHeldCount() const { return m_heldCount; }

private:
  struct THeldNote {
    int key = 0; // negative when the note is spelled with flats
    bool written = false;
  };

  std::unique_ptr<TNotatedItem> BuildNoteItem();
  // Appends ahead of the closing bar line; false (the item dropped) once the staff is full.
  bool Append(std::unique_ptr<TNotatedItem> item);
  bool IsHeld(int key) const;
  void ShowStaffStatus();

  TMusicScore& m_score;
  TMidiImportOptions m_options;
  TMusicStaff* m_staff = nullptr;
  int m_staffTime = 0;
  bool m_sustainDown = false;
  int m_keyCount = 0;
  int m_quantum = 48;
  THeldNote m_held[kMaxHeld];
  int m_heldCount = 0;
  bool m_staffFull = false;
  TModelStatusText m_status;
  int m_warningBoxes = 0;
  // Notes of the current track left out of their chord: neither spelling of theirs, nor of the member in
  // their way, found a free staff position.
  int m_droppedNotes = 0;
};

// Formats every staff of a freshly read score (one with no staff at all gets one empty staff): drops the
// staves without notes, takes a first staff without notes as the conductor, evens out the staves' lengths
// with rests, runs FormatImportedStaff on each and deletes the conductor.
void FormatImportedSong(TMusicScore& score, const TMidiImportOptions& options);
// The staff passes that make readable notation of one imported staff; the conductor (may be null) gives
// the time signatures, key signatures and, for the first staff, the tempos that the staff lacks.
void FormatImportedStaff(TMusicStaff& staff, const TMusicStaff* conductor, bool first,
                         const TMidiImportOptions& options);

// Everything the import needs from its caller.
struct TMidiImportRequest {
  std::string path;
  // The song information the new score starts from; null: the program's default (GetDefaultSongInfo).
  const TSongInfo* songInfo = nullptr;
  // Lets the user change the options; false (Cancel) ends the import. Not given: the options as they are.
  std::function<bool(TMidiImportOptions&)> askOptions;
};

// Reads and formats the file into a new score. Null when the file cannot be opened ("There was a problem
// reading the file!", titled with the path) or the options were cancelled. Errors go to the model host's
// boxes as they occur and the score keeps what was read. The options are remembered for the next import.
std::unique_ptr<TMusicScore> ImportMidiFile(const TMidiImportRequest& request, TMidiImportOptions& options);
