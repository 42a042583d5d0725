// Feeds arbitrary bytes to the whole MIDI file import: the import stream, then the formatting passes. The
// score must come out whole: at least one staff, each within its item limit and framed by bar lines.
#include "midi/MidiImport.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TMidiImportOptions options;
  // The first byte chooses the options, so that every path of the stream is reached.
  const uint8_t choice = size ? data[0] : 0;
  options.importTempo = choice & 1;
  options.importSustain = choice & 2;
  options.importInstruments = choice & 4;
  options.autoBeam = choice & 8;
  options.smallestNote = (choice >> 4) % 7;
  TMusicScore score(TSongInfo{});
  {
    TSMFImportStream stream(source, score, options);
    stream.Read();
  }
  FormatImportedSong(score, options);
  if (score.GetStaffCount() < 1)
    __builtin_trap();
  for (int s = 0; s < score.GetStaffCount(); ++s) {
    const TMusicStaff& staff = *score.GetStaff(s);
    if (staff.GetItemCount() < 2 || staff.GetItemCount() > TMusicStaff::kMaxItems ||
        staff.GetItem(0)->GetItemType() != ItemBarLine ||
        staff.GetItem(staff.GetLastIndex())->GetItemType() != ItemBarLine)
      __builtin_trap();
  }
  return 0;
}
