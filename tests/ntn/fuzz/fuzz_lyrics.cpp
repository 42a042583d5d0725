// Reads a staff's lyrics record from arbitrary bytes: no crash, no leak, no hang. Lyrics that were read
// write back to the very bytes they came from, and every cursor walks each line to its end and back. The
// same bytes, taken as edit text, give syllables that write back all of that text but its white space.
#include "ntn/Lyrics.h"
#include "ntn/QMXStream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void WalkLine(const TLyricText& line) {
  TLyric cursor(line);
  int count = 0;
  while (cursor.HasSyllable()) {
    (void)cursor.GetText();
    (void)cursor.PeekNext();
    cursor.Next();
    ++count;
  }
  if (cursor.GetSyllable() != count)
    __builtin_trap();
  cursor.SeekSyllable(0);
  if (cursor.GetSyllable() != 0)
    __builtin_trap();
  TLyricText again;
  again.GetFromEdit(SplitEditLines(line.PutToEdit()));
  (void)again.GetSyllableCount();
}

std::string NonBlank(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      kept += c;
  return kept;
}

// Parsing drops only white space and the hyphens that it turns into separators, and writing the syllables
// back puts those hyphens in again: what is not white space survives unchanged.
void CheckKept(std::string_view edit, const TLyricText& text) {
  if (edit.size() >= 16000 || edit.find('\0') != std::string_view::npos)
    return; // the edit text could reach its limit, or a line is skipped
  if (NonBlank(text.PutToEdit()) != NonBlank(edit))
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  auto lyrics = TStaffLyrics::Read(stream);
  if (lyrics != nullptr) {
    if (stream.HasError())
      __builtin_trap();
    const uint32_t used = stream.Tell();
    TQMXFlatRamStream out(64, 1024);
    lyrics->Write(out);
    if (out.Length() != used || !std::equal(bytes.begin(), bytes.begin() + used, out.Data()))
      __builtin_trap();
    for (int i = 0; i < lyrics->GetCount(); ++i)
      WalkLine(*lyrics->GetLine(i));
  } else if (!stream.HasError()) {
    __builtin_trap(); // a refused record always sets the error flag
  }

  const std::string edit(data, data + size);
  TLyricText text;
  text.GetFromEdit(SplitEditLines(edit));
  WalkLine(text);
  CheckKept(edit, text);
  return 0;
}
