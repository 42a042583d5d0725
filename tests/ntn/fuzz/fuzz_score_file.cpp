// Reads a score file from arbitrary bytes: no crash, no leak, no hang. A score that was read writes to
// bytes that read back as a current file with the same staves, and it compiles into a small song buffer.
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicScore.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/ScoreFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TQMXFlatRamStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TScoreFileResult result;
  auto score = ReadScoreHeader(in, result);
  if (in.GetMinorVersion() != kCurrentMinorVersion)
    __builtin_trap();
  if ((score != nullptr) != (result.code == ScoreFileCurrent || result.code == ScoreFileOlder))
    __builtin_trap();
  if (!score)
    return 0;

  TQMXFlatRamStream out(4096, 4096);
  WriteScoreHeader(out, *score);
  std::vector<uint8_t> written = out.ReleaseBuffer();
  TQMXFlatRamStream again(written.data(), static_cast<uint32_t>(written.size()), static_cast<uint32_t>(written.size()));
  auto back = ReadScoreHeader(again, result);
  if (!back || result.code != ScoreFileCurrent || back->GetStaffCount() != score->GetStaffCount())
    __builtin_trap();
  for (int s = 0; s < score->GetStaffCount(); ++s)
    if (back->GetStaff(s)->GetItemCount() != score->GetStaff(s)->GetItemCount())
      __builtin_trap();

  TMidiFileBuf song;
  song.Allocate(2);
  score->BuildMidiSong(song);
  return 0;
}
