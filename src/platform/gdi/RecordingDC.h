// A device context that draws nowhere and writes one readable line per drawing call, for layout tests:
//   LineTo 120,40 pen=solid/1/#000000
// It keeps each call as a record as well, for the metafile and SVG writers (MetafileWriter.h, SvgWriter.h).
// Measuring works as on every other context.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiRecord.h"

class TRecordingDC : public TDC {
public:
  explicit TRecordingDC(int pixelsPerInch = 96);
  const std::vector<std::string>& Lines() const;
  const TGdiRecords& Records() const;
  // Every line, each ended by a line feed.
  std::string Dump() const;
  void Clear();

private:
  class TBackend;
  TBackend* m_recorder; // owned by the TDC front
};
