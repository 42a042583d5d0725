// One text notation of a staff for the model, import and export tests: a word per item, separated by spaces.
//   |  ||.  |:section  ||  |:  :|  |:master  :|master     bar lines by style (single, double, section open
//                                                         and close, local and master repeat open and close)
//   q  h.  e3  q~  e[ e= e]    a note: its written value (w h q e s t x for whole to sixty-fourth), '.' dotted,
//                              '3' a triplet member, '~' tied onward, then its beam state: '[' first, '=' middle,
//                              ']' last
//   rq  cq                     a rest (and a rest chord), a chord, written the same way
//   3/4  key#24b00  clef1      a time signature; a key signature's sharp and flat masks (hex); a clef kind
//   tempo240@-11  pedal+@6  pedal-@6  patch11
//   type13                     any other item, by its type code
// With pitches, a note also gives its staff position and accidental after its value (q@6n, h.@-3#; # sharp,
// b flat, n natural, x double sharp, bb double flat, nothing for none) and a chord its members' positions from
// the bottom (cq[6,4]).
#pragma once

#include <cstdio>
#include <string>

#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/PatchData.h"
#include "ntn/StaffUtl.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"

struct TStaffTextOptions {
  bool pitches = false; // note positions and accidentals, chord members
  bool ends = true;     // the bar lines at the staff's two ends
};

inline std::string StaffTextWord(TNotatedItem& item, const TStaffTextOptions& options) {
  static const char* const kBars[] = {"|", "||.", "|:section", "||", "|:", ":|", "|:master", ":|master"};
  static const char* const kAccidentals[] = {"#", "b", "n", "x", "bb", ""};
  char buffer[32];
  switch (item.GetItemType()) {
  case ItemBarLine:
    return kBars[static_cast<TBarLineData&>(item).GetStyle() & 7];
  case ItemTimeSignature: {
    auto& timeSig = static_cast<TTimeSignatureData&>(item);
    return std::to_string(timeSig.GetBeats()) + "/" + std::to_string(timeSig.GetDenominator());
  }
  case ItemKeySignature: {
    auto& key = static_cast<TKeyData&>(item);
    std::snprintf(buffer, sizeof buffer, "key#%02xb%02x", key.GetSharps(), key.GetFlats());
    return buffer;
  }
  case ItemClef:
    return "clef" + std::to_string(static_cast<TClefData&>(item).GetKind());
  case ItemTempo: {
    auto& tempo = static_cast<TTempoData&>(item);
    return "tempo" + std::to_string(tempo.GetTempo(TempoQuarter)) + "@" + std::to_string(tempo.GetPosition());
  }
  case ItemSustainPedal: {
    auto& pedal = static_cast<TSustainPedal&>(item);
    return std::string("pedal") + (pedal.IsDown() ? "+" : "-") + "@" + std::to_string(pedal.GetPosition());
  }
  case ItemPatch:
    return "patch" + std::to_string(static_cast<TPatchData&>(item).GetPatch());
  default:
    break;
  }
  TSongNote* note = AsSongNote(&item);
  if (!note)
    return "type" + std::to_string(item.GetItemType());
  std::string word;
  if (item.IsRest())
    word += 'r';
  if (item.GetItemType() == ItemChord)
    word += 'c';
  word += "whqestx"[note->GetDurationCode() % 7];
  if (note->HasAttribute(AttrDotted))
    word += '.';
  if (note->GetTripletState() != GroupNone)
    word += '3';
  if (options.pitches && item.GetItemType() == ItemNote) {
    auto& pitched = static_cast<TMusicNote&>(item);
    word += "@" + std::to_string(pitched.GetPosition());
    word +=
        kAccidentals[pitched.GetAccidental() >= AccSharp && pitched.GetAccidental() <= AccNone ? pitched.GetAccidental()
                                                                                               : AccNone];
  }
  if (options.pitches && item.GetItemType() == ItemChord) {
    word += '[';
    for (int m = 0; m < item.GetNoteCount(); ++m)
      word += (m ? "," : "") + std::to_string(item.GetNote(m)->GetPosition());
    word += ']';
  }
  if (IsTied(&item))
    word += '~';
  if (note->GetBeamState() != GroupNone)
    word += " [=]"[note->GetBeamState() & 3];
  return word;
}

inline std::string StaffText(const TMusicStaff& staff, const TStaffTextOptions& options = {}) {
  std::string out;
  const int first = options.ends ? 0 : 1;
  const int last = options.ends ? staff.GetLastIndex() : staff.GetLastIndex() - 1;
  for (int i = first; i <= last; ++i)
    out += (out.empty() ? "" : " ") + StaffTextWord(*staff.GetItem(i), options);
  return out;
}
