/*
 * Handles a bar line's storage, bar counting, repeat passes and drawing choices. Audit decides
 * from the neighbouring items whether it starts a bar. In a walk the pass counters live in the
 * shared TMusicRunningData: AdvanceTime sets and counts them, and NextPlayIndex reads them to
 * choose the next item.
 */
#include "ntn/BarLineData.h"

#include <algorithm>

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

TBarLineData::TBarLineData(TBarLineStyle style, int repeatCount) { Set(style, repeatCount); }

// The not-counted flag is not stored; the audit sets it again.
TBarLineData::TBarLineData(TQMXStream& stream) {
  // Style in the low seven bits, repeat count in the high byte: 0x0205 is a local repeat close
  // played twice.
  const uint16_t word = stream.ReadShort();
  m_style = word & 0x7F;
  m_repeatCount = word >> 8;
}

void TBarLineData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_style | (m_repeatCount << 8));
}

void TBarLineData::Set(TBarLineStyle style, int repeatCount) {
  m_style = style & 0x7F;
  m_repeatCount = repeatCount & 0xFF;
}

namespace {

// The item after the nearest bar line before index whose style passes the test; index 1 when none does.
template <class TTest> int AfterPreviousBar(const TMusicStaff& staff, int index, TTest test) {
  // A jump lands behind the opening bar line, so its AdvanceTime does not run again and set the
  // pass back to 1.
  int i = index;
  do {
    i = staff.FindBar(i, -1);
    const TNotatedItem* item = staff.GetItem(i);
    if (item && item->GetItemType() == ItemBarLine && test(static_cast<const TBarLineData*>(item)->GetStyle()))
      return i + 1;
  } while (i > 0);
  return 1;
}

} // namespace

void TBarLineData::Audit(TMusicStaff& staff, int index) {
  const int note = staff.FindNextNote(index, -1);
  const TNotatedItem* item = staff.GetItem(note);
  // Only the first bar line after the nearest note counts: with a note at 4 and bar lines at 5 and
  // 6, 5 counts and 6 does not.
  if (note < index && item && item->IsNoteLike())
    m_notCounted = staff.FindBar(note, 1) != index;
  else
    m_notCounted = index != 0;
}

void TBarLineData::AdvanceTime(TMusicRunningData& running) {
  running.StartBar();
  switch (m_style) {
  case BarSectionOpen:
  case BarSectionClose:
    running.SetMasterPass(1);
    break;
  case BarLocalRepeatOpen:
    running.SetLocalPass(1);
    break;
  case BarLocalRepeatClose:
    running.NextLocalPass();
    break;
  case BarMasterRepeatOpen:
    running.SetMasterPass(1);
    running.SetMasterCount(2);
    break;
  case BarMasterRepeatClose:
    running.NextMasterPass();
    break;
  default:
    break;
  }
}

int TBarLineData::NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) {
  switch (m_style) {
  case BarLocalRepeatClose:
    // Only playback takes local repeats.
    if (running.IsToolWalk())
      return index + 1;
    // With a repeat count of 3, passes 1 and 2 jump back and pass 3 goes on.
    if (running.GetLocalPass() >= m_repeatCount) {
      running.SetLocalPass(1);
      return index + 1;
    }
    return AfterPreviousBar(staff, index, [](int style) { return style == BarLocalRepeatOpen; });
  case BarMasterRepeatClose:
    if (!running.RepeatsAllowed() || running.GetMasterPass() >= running.GetMasterCount())
      return index + 1;
    // A section bar line also ends the search, so a close without its own opening repeats from the
    // nearest section bar line.
    return AfterPreviousBar(staff, index, [](int style) {
      return style == BarMasterRepeatOpen || style == BarSectionOpen || style == BarSectionClose;
    });
  default:
    return index + 1;
  }
}

// The cap at the last style also keeps a stored 8 from being drawn as BarSlashMark.
TBarLineStyle TBarLineData::GetDrawKind(const TLinePlace& place) const {
  if (place.index == 0 && !place.orchestralStaff)
    return place.layoutHasOrchestral ? BarSectionOpen : BarSingle;
  if (place.index == place.lastIndex && place.carried)
    return BarSingle;
  // A style a file holds beyond the table draws as the last style of the table.
  return static_cast<TBarLineStyle>(std::min(m_style, int(BarMasterRepeatClose)));
}

bool TBarLineData::ShowsBarNumber(const TLinePlace& place, bool barNumbersShown) const {
  // Tested before the view, so these exclusions hold in the editor as well.
  if (!barNumbersShown || !CountsAsBar() || place.index == place.lastIndex || m_style == BarLocalRepeatClose)
    return false;
  return place.editView || (place.carried && !place.lastPlacement);
}
