/*
 * Keeps the state that notes, rests and chords share, converts it to and from the packed stream
 * record, and derives length and stem direction from it. Slurs travel forward in two ways: Audit
 * hands them to the next note in staff order, while UpdateRunningData and AdvanceTime carry them
 * through the running data of a walk. In such a walk an item must be updated before its time is
 * advanced, or a slur start would take its own slur as one coming in.
 */
#include "ntn/SongNote.h"

#include "ntn/MusicRunningData.h"
#include "ntn/NotatedItem.h"
#include "ntn/NtnIdx.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffUtl.h"

namespace {

// The attribute word in files orders the bits differently from memory, and older minor versions lack some.
struct TFileAttribute {
  int bit;        // memory bit number
  int minVersion; // the first minor version that stores it
};
// The row index is the file bit, so reordering rows changes how stored files read. File word
// 0x0001 sets memory bit 12 from minor version 5 on and is ignored before that.
constexpr TFileAttribute kFileAttributes[] = {
    {AttrDoubleDotted, 5},    // file bit 0
    {AttrStaccato, 0},        // 1
    {AttrDotted, 0},          // 2
    {AttrTieIn, 0},           // 3
    {AttrTieOut, 0},          // 4
    {AttrAccent, 0},          // 5
    {AttrChordMember, 0},     // 6
    {AttrRestChordMember, 4}, // 7
    {AttrSlurOut, 4},         // 8
    {AttrSlurIn, 4},          // 9
    {AttrTenuto, 5},          // 10
    {AttrOctaveUp, 5},        // 11
    {AttrOctaveDown, 5},      // 12
};

constexpr int kMaxDurationCode = DurSixtyFourth;

} // namespace

TSongNote::TSongNote(int durationCode, uint16_t attributes)
    : m_attributes(attributes & (AttrMask(AttrCount) - 1)), m_durationCode(durationCode & 0x0F) {}

TSongNote::TSongNote(TQMXStream& stream) {
  const int version = stream.GetMinorVersion();
  const int code = stream.ReadShort() & 0x0F;
  // Codes 7 to 15 fit the field but name no note value; they read as the default quarter.
  m_durationCode = code <= kMaxDurationCode ? code : DurQuarter;

  // Bits 0-1 hold the beam state, 2-3 the triplet state, 4-5 the stem setting and 6 the slur
  // direction: 0x65 reads as first of a beam, first of a triplet, stem down, direction 1. Stem
  // value 3 names no setting and becomes automatic.
  const uint16_t group = stream.ReadShort();
  m_beamState = group & 0x03;
  m_tripletState = (group >> 2) & 0x03;
  const int stem = (group >> 4) & 0x03;
  m_stemSetting = stem <= static_cast<int>(StemDown) ? static_cast<TStemSetting>(stem) : StemAuto;
  if (version >= 4) {
    m_slurDirection = (group >> 6) & 0x01;
  } else {
    // Older files keep a slur code here instead of the direction.
    switch ((group >> 6) & 0x03) {
    case 1:
      m_attributes |= AttrMask(AttrSlurOut);
      break;
    case 2:
      m_attributes |= AttrMask(AttrSlurOut) | AttrMask(AttrSlurIn);
      break;
    case 3:
      m_attributes |= AttrMask(AttrSlurIn);
      break;
    default:
      break;
    }
  }

  // One after the other in file-bit order, so that of an exclusive pair the later one wins.
  const uint16_t fileWord = stream.ReadShort();
  // A word with both file bits 0 and 2 ends up dotted, not double dotted. Below version 4 the slur
  // rows are skipped, so the marks taken from the older slur code above stay as they are.
  for (int fileBit = 0; fileBit < static_cast<int>(std::size(kFileAttributes)); ++fileBit) {
    const TFileAttribute& row = kFileAttributes[fileBit];
    if ((fileWord & (1u << fileBit)) && version >= row.minVersion)
      TSongNote::SetAttribute(row.bit);
  }
}

// The stream's version is not consulted: slur direction and attributes go out in the layout that
// the stream constructor reads from minor version 5 on.
void TSongNote::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_durationCode);
  stream.WriteShort(m_beamState | (m_tripletState << 2) | (static_cast<int>(m_stemSetting) << 4) |
                    (m_slurDirection << 6));
  int fileWord = 0;
  for (int fileBit = 0; fileBit < static_cast<int>(std::size(kFileAttributes)); ++fileBit)
    if (HasAttribute(kFileAttributes[fileBit].bit))
      fileWord |= 1 << fileBit;
  stream.WriteShort(fileWord);
}

int TSongNote::GetGroupState(TGroupKind groupKind) const {
  switch (groupKind) {
  case GroupBeam:
    return m_beamState;
  case GroupTriplet:
    return m_tripletState;
  default:
    return GroupNone;
  }
}

void TSongNote::SetDurationCode(int code) { m_durationCode = code & 0x0F; }

void TSongNote::SetAttribute(int bit) {
  if (bit < 0 || bit >= AttrCount)
    return;
  // Setting dotted on 0x1000 (double dotted) gives 0x1002 here, and the exclusion below leaves
  // 0x0002.
  m_attributes |= AttrMask(bit);
  auto exclude = [this](int other) { m_attributes &= static_cast<uint16_t>(~AttrMask(other)); };
  switch (bit) {
  case AttrDotted:
    exclude(AttrDoubleDotted);
    break;
  case AttrDoubleDotted:
    exclude(AttrDotted);
    break;
  case AttrStaccato:
    exclude(AttrTenuto);
    break;
  case AttrTenuto:
    exclude(AttrStaccato);
    break;
  case AttrOctaveUp:
    exclude(AttrOctaveDown);
    break;
  case AttrOctaveDown:
    exclude(AttrOctaveUp);
    break;
  default:
    break;
  }
}

void TSongNote::ClearAttribute(int bit) {
  if (bit >= 0 && bit < AttrCount)
    m_attributes &= static_cast<uint16_t>(~AttrMask(bit));
}

void TSongNote::SetGroupState(TGroupKind groupKind, int state) {
  if (groupKind == GroupBeam)
    SetBeamState(state);
  else if (groupKind == GroupTriplet)
    SetTripletState(state);
}

void TSongNote::SetBeamState(int state) { m_beamState = state & 0x03; }
void TSongNote::SetTripletState(int state) { m_tripletState = state & 0x03; }
// The setting is a two-bit field of the note record.
void TSongNote::SetStemSetting(TStemSetting setting) {
  m_stemSetting = static_cast<TStemSetting>(static_cast<int>(setting) & 0x03);
}

void TSongNote::SetStemDirection(int direction) {
  SetStemSetting(direction == 0 ? StemAuto : direction > 0 ? StemUp : StemDown);
}

void TSongNote::CopySongFields(const TSongNote& from) {
  m_attributes = from.m_attributes;
  m_durationCode = from.m_durationCode;
  m_stemSetting = from.m_stemSetting;
  m_beamState = from.m_beamState;
  m_tripletState = from.m_tripletState;
  m_slurDirection = from.m_slurDirection;
}

// The triplet reduction comes last, so it covers the dots too: a dotted quarter is 192 + 96 = 288
// ticks and as a triplet member 192. For codes 0 to 6 every division is exact; even a double
// dotted sixty-fourth is 12 + 6 + 3 = 21, or 14 in a triplet.
int TSongNote::GetDuration() const {
  const int plain = TicksPerWhole >> m_durationCode;
  int ticks = plain;
  if (HasAttribute(AttrDotted))
    ticks += plain / 2;
  else if (HasAttribute(AttrDoubleDotted))
    ticks += plain / 2 + plain / 4;
  if (m_tripletState != GroupNone)
    ticks = ticks * 2 / 3;
  return ticks;
}

int TSongNote::GetStemDirection() const {
  switch (m_stemSetting) {
  case StemUp:
    return 1;
  case StemDown:
    return -1;
  default:
    return GetPosition() >= 0 ? 1 : -1;
  }
}

bool TSongNote::HasGroupOrMarks() const {
  return HasAttribute(AttrChordMember) || HasAttribute(AttrRestChordMember) || m_beamState != GroupNone ||
         m_tripletState != GroupNone;
}

// An item in the middle of a chain has slur in as well, so it keeps the direction it was given and
// passes it on. Items must therefore be audited from left to right. The next note's slur in is
// cleared first, so a slur removed here leaves no end behind.
void TSongNote::Audit(TMusicStaff& staff, int index) {
  const bool slurOut = HasAttribute(AttrSlurOut);
  if (slurOut && !HasAttribute(AttrSlurIn)) {
    // A chain starts here: the slur goes to the side away from the stem (of the other voice, when the
    // item holds two).
    const int stem = HasSplitStems() ? -GetStemDirection() : GetStemDirection();
    m_slurDirection = stem < 0 ? 0 : 1;
  }
  TSimpleNtnIdx cursor(&staff);
  cursor.SetIndex(index);
  if (!cursor.MoveToNoteInSection(1))
    return;
  TSongNote* next = cursor.GetNote();
  next->ClearAttribute(AttrSlurIn);
  if (slurOut) {
    next->SetAttribute(AttrSlurIn);
    next->SetSlurDirection(m_slurDirection);
  }
}

void TSongNote::UpdateRunningData(TMusicRunningData& running, TMusicStaff&, int) {
  ClearAttribute(AttrSlurIn);
  if (running.IsInSlur()) {
    SetAttribute(AttrSlurIn);
    m_slurDirection = running.GetSlurDirection();
  }
}

void TSongNote::AdvanceTime(TMusicRunningData& running) {
  if (HasAttribute(AttrChordMember) || HasAttribute(AttrRestChordMember))
    return;
  running.AddTime(GetDuration());
  // Slur out is tested first: an item in the middle of a chain, with both marks, keeps the running
  // slur open with its own direction, and only the last one closes it.
  if (HasAttribute(AttrSlurOut))
    running.OpenSlur(m_slurDirection);
  else if (HasAttribute(AttrSlurIn))
    running.CloseSlur();
}

void TSongNote::Refresh() {}
bool TSongNote::HasSplitStems() const { return false; }
bool TSongNote::HasMixedDurations() const { return false; }
bool TSongNote::StartsSyllable() const { return false; }
int TSongNote::GetHeadColumns() const { return 0; }
int TSongNote::GetAccidentalColumns() const { return 0; }

// Any earlier triplet state is replaced: a triplet choice always marks the item as first of its
// group, any other clears it. The beam state is not touched. Chord members get the same values as
// the chord, so their lengths agree.
int TSongNote::DurationToCode(TSongNote& item, int ticks, TTriplets triplets) {
  const TWrittenDuration written = ChooseWrittenDuration(ticks, triplets);
  auto apply = [&written](TSongNote& note) {
    note.SetDurationCode(written.code);
    note.SetTripletState(written.triplet ? GroupFirst : GroupNone);
    // Both dots go, so the item lasts exactly the length returned.
    note.ClearAttribute(AttrDoubleDotted);
    note.ClearAttribute(AttrDotted);
    if (written.dotted)
      note.SetAttribute(AttrDotted);
  };
  apply(item);
  if (item.GetItemType() == ItemChord)
    for (int i = 0; i < item.GetNoteCount(); ++i)
      apply(*item.GetNote(i));
  return written.ticks;
}
