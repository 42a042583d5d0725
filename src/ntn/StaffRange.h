// TStaffRange: a run of consecutive items on one staff. The editor's selection is one; the note commands
// (dots, accents, slurs, ties, beams, triplets, durations, accidentals, stems, moving notes) are a query on a
// range followed by an action on it, and clips (clipboard data and undo snapshots) are a range's items
// written and read back.
//
// A clip: the minor format version (short), the item count (short), then each item's type code and
// record. The clipboard block of the "Quavermark Composer V1" format puts the item count once more in
// front of the clip.
//
// A clip is outside input: any program can put bytes on the clipboard. Reading checks the version, the
// count and every record into a list of its own first, and changes the staff only when all of it is sound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TMusicStaff;
class TNotatedItem;
class TQMXStream;
enum class TGroupKind : int;
enum class TStemSetting : int;

class TStaffRange {
public:
  // The clipboard format that carries a clipboard block.
  static constexpr const char* kClipboardFormat = "Quavermark Composer V1";
  // The largest range the beam and triplet commands take.
  static constexpr int kMaxGroupItems = 21;

  TStaffRange() = default;
  TStaffRange(TMusicStaff* staff, int a, int b);
  TStaffRange(const TStaffRange&) = default;
  TStaffRange& operator=(const TStaffRange&) = default;

  // Shape.
  // The whole staff: first 0, last its last index (-1 without a staff).
  void SetStaff(TMusicStaff* staff);
  // first = the smaller, last = the larger, clamped to the staff's last index. When the smaller is
  // negative the range is empty and starts at the larger. Without a staff last is -1.
  void Set(int a, int b);
  TMusicStaff* GetStaff() const { return m_staff; }
  int GetFirst() const { return m_first; }
  int GetLast() const { return m_last; }
  bool IsValid() const;
  int GetCount() const { return IsValid() ? m_last - m_first + 1 : 0; }
  void Clear() { m_last = -1; }
  void Shrink(int count) { m_last -= count; }
  // From the bar line at or before the index to the item before the next bar line.
  void SetToBar(int index);
  // Widens to whole bars, never taking in item 0 or the closing bar line; an empty range first becomes
  // the single item at first.
  void ExtendToBars();
  // No sounding item, at least one rest, and the rests stand together.
  bool IsRestOnlyBar() const;
  // Keeps the first rest as a whole rest filling its bar and deletes the other rests. False when the
  // range is not a rest-only bar.
  bool MakeBarRest();
  // Audits every item of the range in order.
  void Reaudit();
  // Repairs the beam and triplet group markers around the range.
  void Regroup();
  void RegroupKind(TGroupKind kind);
  // Deletes the range's items, then widens the place where they stood to whole bars, regroups and
  // re-audits it; the range becomes empty.
  void Delete();

  // Note queries and actions. A query answers false when its action is not possible; an action checks its
  // query first and does nothing (false) then.
  // Beams (kind 0) or triplets (kind 1); grouped tells whether the range is grouped already, so that the
  // action ungroups it.
  bool CanGroup(TGroupKind kind, bool& grouped) const;
  bool Group(TGroupKind kind);
  bool GetCommonStemDirection(int& direction) const;
  // Attribute bits: 0 accent, 1 dotted, 2 staccato, 3 tie out, 7 slur out, 9 tenuto, 10 8va, 11 8vb,
  // 12 double dotted. set tells whether it is on anywhere already, so that the action takes it off.
  bool CanToggleAttribute(int attribute, bool& set) const;
  bool ToggleAttribute(int attribute);
  // The duration code that every note and rest shares; code is left alone when there is none.
  bool GetCommonDuration(int& code) const;
  bool SetDuration(int code);
  bool GetCommonAccidental(int& accidental) const;
  bool SetAccidental(int accidental);
  // The stem setting of the range's notes; a mix reads as automatic.
  bool GetCommonStem(TStemSetting& setting) const;
  bool SetStem(TStemSetting setting);
  // Moves every note of the sounding items by delta staff positions. False, with nothing moved, when a
  // note would leave the positions a note can store.
  bool MoveNotes(int delta);

  // Extents.
  // The largest lowest position and the smallest highest position over the range.
  void GetPositionRange(int& bottom, int& top) const;
  // The furthest position the notes reach upward (+1) or downward (-1), stems and marks included;
  // 1000 upward and -1000 downward when the range holds no note.
  int GetExtremePosition(int direction) const;
  // The summed duration of the items from first to the one before last.
  int GetDuration() const;

  // Clips.
  uint32_t GetStreamSize() const;
  void Write(TQMXStream& stream) const;
  // Reads a clip into the staff at first; afterwards the range covers the items read. False, with the
  // staff as it was, when the clip is refused (version above the current one, a count that does not fit
  // the staff's room) or damaged. Bytes after the clip's last item are not looked at.
  bool Read(TQMXStream& stream);
  // The clipboard block: the item count, then the clip. Empty when the range cannot be written.
  std::vector<uint8_t> WriteClipboardBlock() const;
  // Reads a clipboard block at first, as Read does; a leading count that differs from the clip's own item
  // count is refused as damage.
  bool ReadClipboardBlock(TQMXStream& stream);
  // Reads a clip's items into a list without touching any staff: false, with the list empty, for a version
  // above the current one, a negative count or one above maxCount (checked before any item is read), a
  // count other than expectedCount (when that is 0 or more) or a damaged record.
  static bool ReadClipItems(TQMXStream& stream, int expectedCount, int maxCount,
                            std::vector<std::unique_ptr<TNotatedItem>>& items);
  // Puts items read from a clip into the staff before first, runs their insertion hooks in order and
  // re-audits them with the item after them; the range then covers them. False, with the staff and the list as they
  // were, when first is not an insertion point of the staff (1 .. its last index) or the items do not fit its room.
  bool PutItems(std::vector<std::unique_ptr<TNotatedItem>>& items);

private:
  // Reads the clip; expectedCount below 0 accepts any count.
  bool ReadClip(TQMXStream& stream, int expectedCount);
  // Whether a triplet (kind 1) or beam (kind 0) group reaches into the range from before or after it.
  bool CutsGroup(TGroupKind kind) const;
  bool CanSetDuration() const;

  TMusicStaff* m_staff = nullptr;
  int m_first = 0;
  int m_last = -1;
};
