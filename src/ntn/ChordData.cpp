#include "ntn/ChordData.h"

#include "ntn/ItemFactory.h"
#include "ntn/QMXStream.h"

#include "ntn/MusicRunningData.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A chord's member count comes from the file; the list is sized from it only up to this, and grows past
// it only as members are really read.
constexpr uint16_t kMaxReservedMembers = 64;
constexpr int kMaxAccidentalColumns = 15;
// Accidentals of members closer than this (in positions) to the cluster's lowest one stand in columns
// side by side.
constexpr int kAccidentalClusterSpan = 5;

TStemSetting OppositeStem(TStemSetting setting) {
  return setting == StemUp ? StemDown : setting == StemDown ? StemUp : StemAuto;
}

// One position or less above the note before it (bottom-up order): a second or a unison.
bool IsAdjacentAbove(const TMusicNote& lower, const TMusicNote& upper) {
  return lower.GetPosition() - upper.GetPosition() <= 1;
}

// The accidental in force for a letter after the chord: the members record theirs from the bottom up, so
// the top one of the letter that records one decides; the one in force before when none does.
int LeftInForce(const std::vector<std::unique_ptr<TMusicNote>>& members, int letter, const TMusicRunningData& running) {
  int left = running.GetBarAccidental(letter);
  for (const auto& member : members)
    if (const int recorded = member->GetRecordedAccidental();
        recorded != AccNone && member->GetLetter(running) == letter)
      left = recorded;
  return left;
}

} // namespace

TChordData::TChordData() : TMusicNote(0, DurQuarter, 0, AccNone) { m_members.reserve(4); }

TChordData::TChordData(std::unique_ptr<TMusicNote>& first, std::unique_ptr<TMusicNote>& second) : TChordData() {
  AddNote(first);
  AddNote(second);
}

TChordData::TChordData(TQMXStream& stream) : TMusicNote(stream) {
  stream.ReadShort(); // reserved
  const uint16_t count = stream.ReadShort();
  m_members.reserve(std::min<uint16_t>(count, kMaxReservedMembers) + 1);
  for (uint16_t i = 0; i < count && !stream.HasError(); ++i) {
    std::unique_ptr<TNotatedItem> member = ReadNestedItem(stream, {ItemNote});
    if (!member)
      break;
    // Inserted as stored: the member keeps its attributes.
    InsertMember(std::unique_ptr<TMusicNote>(static_cast<TMusicNote*>(member.release())));
  }
  // The shared fields are derived from the members, never taken from the record.
  UpdateChord();
}

TChordData::~TChordData() = default;

void TChordData::Write(TQMXStream& stream) const {
  TMusicNote::Write(stream);
  stream.WriteShort(0); // reserved
  stream.WriteShort(static_cast<int>(m_members.size()));
  for (const auto& member : m_members)
    WriteNotatedItem(stream, *member);
}

TMusicNote* TChordData::GetNote(int index) {
  if (index < 0 || index >= static_cast<int>(m_members.size()))
    return nullptr;
  return m_members[index].get();
}

TMusicNote* TChordData::FindNoteAt(int position) {
  for (const auto& member : m_members) {
    if (member->GetPosition() == position)
      return member.get();
    if (member->GetPosition() < position)
      return nullptr; // above the position: the rest lie higher still
  }
  return nullptr;
}

TMusicNote* TChordData::GetBottomNote() { return m_members.empty() ? nullptr : m_members.front().get(); }
TMusicNote* TChordData::GetTopNote() { return m_members.empty() ? nullptr : m_members.back().get(); }

void TChordData::InsertMember(std::unique_ptr<TMusicNote> note) {
  const int position = note->GetPosition();
  auto at = std::find_if(m_members.begin(), m_members.end(),
                         [position](const auto& member) { return member->GetPosition() < position; });
  m_members.insert(at, std::move(note));
}

int TChordData::GetPosition() const {
  if (m_members.empty())
    return 0;
  return (m_members.back()->GetTopPosition() + m_members.front()->GetBottomPosition()) / 2;
}

int TChordData::GetTopPosition() const { return m_members.empty() ? 0 : m_members.back()->GetTopPosition(); }
int TChordData::GetBottomPosition() const { return m_members.empty() ? 0 : m_members.front()->GetBottomPosition(); }

bool TChordData::HasGroupOrMarks() const {
  return TMusicNote::HasGroupOrMarks() || HasSplitStems() || HasMixedDurations();
}

TMusicNote* TChordData::GetOtherVoiceEnd() {
  TMusicNote* top = GetTopNote();
  if (top && top->GetStemSetting() != GetStemSetting())
    return top;
  return GetBottomNote();
}

int TChordData::GetUpperVoiceStart() const {
  const int count = GetNoteCount();
  for (int i = 1; i < count; ++i)
    if (m_members[i]->GetStemSetting() != StemDown)
      return i;
  return count;
}

// --- Membership

void TChordData::TakeShapeOf(const TMusicNote& note) {
  SetBeamState(note.GetBeamState());
  SetTripletState(note.GetTripletState());
  SetDurationCode(note.GetDurationCode());
  SetAttributeWord(note.GetAttributes() & ~AttrMask(AttrChordMember));
  SetStemSetting(note.GetStemSetting());
  SetSlurDirection(note.GetSlurDirection());
}

bool TChordData::AddNote(std::unique_ptr<TMusicNote>& note) {
  if (!note)
    return false;
  TNoteSnapshot chordBefore(*this);
  TNoteSnapshot noteBefore(*note);
  if (TryAddNote(note))
    return true;
  chordBefore.Restore();
  noteBefore.Restore();
  return false;
}

bool TChordData::TryAddNote(std::unique_ptr<TMusicNote>& note) {
  const int a = note->GetPosition();
  TStemSetting b = note->GetStemSetting();
  const int h = note->GetDuration();

  if (m_members.empty()) {
    note->SetAttribute(AttrChordMember);
    TakeShapeOf(*note);
    InsertMember(std::move(note));
    UpdateChord();
    return true;
  }

  TMusicNote& bottom = *m_members.front();
  TMusicNote& top = *m_members.back();
  const int d = bottom.GetPosition();
  const int e = top.GetPosition();
  const int f = bottom.GetDuration();
  const int g = top.GetDuration();
  // A note on the up side must not lie below the top note, one on the down side not above the bottom.
  auto clashes = [&](TStemSetting setting) { return (setting == StemUp && e < a) || (setting == StemDown && a < d); };

  if (HasSplitStems() && (h == f || h == g)) {
    // Into one of the two voices.
    const int upper = GetUpperVoiceStart();
    if (upper >= GetNoteCount())
      return false;
    const int o = m_members[upper - 1]->GetPosition(); // top of the lower voice
    const int t = m_members[upper]->GetPosition();     // bottom of the upper voice
    if (b == StemAuto) {
      if (f == g)
        b = a <= o ? StemUp : StemDown;
      else
        b = h == f ? StemDown : StemUp;
    }
    if ((b == bottom.GetStemSetting() && a < t) || (b == top.GetStemSetting() && a > o))
      return false;
    note->SetAttribute(AttrChordMember);
    note->SetStemSetting(b);
    const bool slurOut = note->HasAttribute(AttrSlurOut);
    InsertMember(std::move(note));
    if (slurOut)
      SetAttribute(AttrSlurOut);
    UpdateChord();
    return true;
  }

  TStemSetting target = GetStemSetting();
  if (h != f && h != g) {
    // A second voice of another duration, on the stem side its position allows.
    if (HasSplitStems())
      return false;
    if (b == StemAuto)
      b = a <= d ? StemUp : StemDown;
    if (b == GetStemSetting() || clashes(b))
      return false;
    if (GetStemSetting() == StemAuto) {
      SetStemSetting(OppositeStem(b));
      UpdateChord();
    }
    target = f < h ? OppositeStem(b) : b;
  }

  if (GetStemSetting() == StemAuto) {
    SetStemSetting(b);
    target = b;
    UpdateChord();
  } else if (b != GetStemSetting() && clashes(b)) {
    return false;
  }
  if (b == StemAuto)
    b = m_members.front()->GetStemSetting();
  if (note->HasAttribute(AttrSlurOut))
    SetAttribute(AttrSlurOut);
  note->SetAttribute(AttrChordMember);
  note->SetStemSetting(b);
  if (GetNoteCount() == 1 && h < m_members.front()->GetDuration())
    TakeShapeOf(*note);
  InsertMember(std::move(note));
  SetStemSetting(target);
  UpdateChord();
  return true;
}

std::unique_ptr<TMusicNote> TChordData::RemoveNote(TMusicNote* note) {
  auto at =
      std::find_if(m_members.begin(), m_members.end(), [note](const auto& member) { return member.get() == note; });
  if (!note || at == m_members.end())
    return nullptr;
  std::unique_ptr<TMusicNote> removed = std::move(*at);
  m_members.erase(at);
  removed->ClearAttribute(AttrChordMember);
  if (!m_members.empty())
    UpdateChord();
  return removed;
}

// --- Shared fields and layout

void TChordData::UpdateChord() {
  if (m_members.empty())
    return;
  for (const auto& member : m_members) {
    member->SetAttribute(AttrChordMember);
    for (int mark : {AttrStaccato, AttrTenuto, AttrAccent, AttrSlurOut, AttrSlurIn})
      member->ClearAttribute(mark);
    member->SetBeamState(GroupNone);
    member->SetTripletState(GroupNone);
  }

  TMusicNote& bottom = *m_members.front();
  TMusicNote& top = *m_members.back();
  // The member whose value and position stand for the chord, and the stem direction of the members.
  TMusicNote* representative;
  int c;
  switch (GetStemSetting()) {
  case StemDown:
    representative = &bottom;
    c = GetStemDirection();
    break;
  case StemUp:
    representative = &top;
    c = GetStemDirection();
    break;
  default:
    representative = std::abs(bottom.GetPosition()) > std::abs(top.GetPosition()) ? &bottom : &top;
    c = representative->GetPosition() < 0 ? -1 : 1;
    break;
  }

  SetPosition(representative->GetPosition());
  SetDurationCode(representative->GetDurationCode());
  ClearAttribute(AttrDotted);
  ClearAttribute(AttrDoubleDotted);
  if (representative->HasAttribute(AttrDotted))
    SetAttribute(AttrDotted);
  if (representative->HasAttribute(AttrDoubleDotted))
    SetAttribute(AttrDoubleDotted);
  ClearAttribute(AttrTieOut);
  ClearAttribute(AttrTieIn);

  const bool split = bottom.GetStemSetting() != top.GetStemSetting();
  for (const auto& member : m_members) {
    TMusicNote& s = *member;
    if (!split)
      s.SetStemDirection(c);
    if (s.GetStemDirection() == c) {
      s.SetBeamState(GetBeamState());
      s.SetTripletState(GetTripletState());
      if (HasAttribute(AttrAccent))
        s.SetAttribute(AttrAccent);
      if (HasAttribute(AttrStaccato))
        s.SetAttribute(AttrStaccato);
      else if (HasAttribute(AttrTenuto))
        s.SetAttribute(AttrTenuto);
      if (HasAttribute(AttrSlurOut))
        s.SetAttribute(AttrSlurOut);
      if (HasAttribute(AttrSlurIn))
        s.SetAttribute(AttrSlurIn);
    }
    if (s.HasAttribute(AttrTieOut)) {
      SetAttribute(AttrTieOut);
      if (!s.HasAttribute(AttrTieIn)) {
        int direction = s.GetPosition() < 0 ? 0 : 1;
        if (split)
          direction = s.GetStemDirection() > 0 ? 0 : 1;
        else if (&s == &bottom && top.GetPosition() < 0 && bottom.GetPosition() <= 0)
          direction = 1;
        else if (&s == &top && top.GetPosition() >= 0)
          direction = 0;
        s.SetTieDirection(direction);
      }
    }
    if (s.HasAttribute(AttrTieIn))
      SetAttribute(AttrTieIn);
  }

  LayOutHeads(c);
  LayOutAccidentals();
}

void TChordData::LayOutHeads(int stemDirection) {
  const int count = GetNoteCount();
  int flip = 0;
  int m = 0;
  for (int i = 1; i < count; ++i) {
    flip = IsAdjacentAbove(*m_members[i - 1], *m_members[i]) ? flip ^ 1 : 0;
    m = std::max(m, flip);
  }
  const int columns = m + 1;
  m_headColumns = columns;

  // Offsets are 0 or 1 (at most two columns), so each member's head-offset flag holds its own while the
  // walks below read and write them.
  auto offset = [this](int i) { return m_members[i]->IsHeadOffset() ? 1 : 0; };
  auto setOffset = [this](int i, int value) { m_members[i]->SetHeadOffset(value != 0); };
  // Lays out members lo..hi (bottom-up) with one stem direction.
  auto layOutGroup = [&](int lo, int hi, int direction) {
    if (lo > hi)
      return;
    const int restart = direction > 0 ? 0 : m;
    bool restarted = false;
    setOffset(lo, restart);
    for (int i = lo + 1; i <= hi; ++i) {
      if (IsAdjacentAbove(*m_members[i - 1], *m_members[i])) {
        setOffset(i, (offset(i - 1) + 1) % columns);
      } else {
        setOffset(i, restart);
        restarted = true;
      }
    }
    // Downward from the chord's topmost member, so that the top of a run keeps its side of the stem.
    if ((restarted || direction < 0) && hi == count - 1) {
      setOffset(hi, restart);
      for (int i = hi - 1; i >= lo && IsAdjacentAbove(*m_members[i], *m_members[i + 1]); --i)
        setOffset(i, (offset(i + 1) + 1) % columns);
    }
  };
  if (HasSplitStems()) {
    const int upper = GetUpperVoiceStart();
    layOutGroup(0, upper - 1, -1);
    layOutGroup(upper, count - 1, 1);
  } else {
    layOutGroup(0, count - 1, stemDirection);
  }
  SetHeadOffset(m != 0);
}

void TChordData::LayOutAccidentals() {
  const TMusicNote* anchor = nullptr;
  int count = 0;
  int widest = 0;
  for (const auto& member : m_members) {
    const int k = member->GetAccidentalColumns();
    if (k <= 0)
      continue;
    if (anchor && anchor->GetPosition() - member->GetPosition() < kAccidentalClusterSpan) {
      count = std::min(count + k, kMaxAccidentalColumns);
      if (count == kMaxAccidentalColumns)
        anchor = member.get();
    } else {
      count = k;
      anchor = member.get();
    }
    widest = std::max(widest, count);
  }
  m_accidentalColumns = widest;
}

// --- Walks

void TChordData::OnInsert(TMusicStaff& staff, int index) {
  for (const auto& member : m_members)
    member->OnInsert(staff, index);
}

void TChordData::OnRemove(TMusicStaff& staff, int index) {
  for (const auto& member : m_members)
    member->OnRemove(staff, index);
}

void TChordData::Audit(TMusicStaff& staff, int index) {
  UpdateChord();
  TSongNote::Audit(staff, index);
}

void TChordData::UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) {
  if (m_members.empty())
    return;
  for (const auto& member : m_members)
    member->UpdateRunningData(running, staff, index);
  TSongNote::UpdateRunningData(running, staff, index);
  // Laid out after the walk has given the members their tie ends and the chord its slur end, since the
  // chord's own tie end, the members' slur ends and the tie directions of the members that start a tie
  // follow from them.
  UpdateChord();
}

void TChordData::AdvanceTime(TMusicRunningData& running) {
  const TMusicRunningData before = running;
  for (const auto& member : m_members)
    member->AdvanceTime(running);
  // A member below may have recorded another accidental for the letter; the tie holds what the member
  // itself sounded.
  for (const auto& member : m_members)
    member->SetTieAccidental(before);
  TSongNote::AdvanceTime(running);
}

void TChordData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  for (const auto& member : m_members)
    member->EmitMidi(running, buffer);
}

void TChordData::NormalizeAccidental(TMusicRunningData& running, bool force) {
  // Every member sounds the accidental in force before the chord, whether written or not; but what the
  // rest of the bar reads is the top member's of each letter. A member whose change would move that (a
  // letter written with two accidentals: the upper one taken out, or one written above the other) keeps
  // its accidental, so neither the chord nor a later note of the bar changes its pitch.
  for (const auto& member : m_members) {
    const int letter = member->GetLetter(running);
    const int before = LeftInForce(m_members, letter, running);
    const int accidental = member->GetAccidental();
    member->NormalizeAccidental(running, force);
    if (LeftInForce(m_members, letter, running) != before)
      member->SetAccidental(accidental);
  }
  UpdateChord();
}

void TChordData::Transpose(TMusicRunningData& running, int semitones) {
  for (const auto& member : m_members)
    member->Transpose(running, semitones);
  for (size_t i = 0; i < m_members.size();) {
    TMusicNote* member = m_members[i].get();
    if (FindNoteAt(member->GetPosition()) != member && !member->Respell(running, 1)) {
      m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // A respelled member moved up a position; the list stays ordered bottom-up.
  std::stable_sort(m_members.begin(), m_members.end(),
                   [](const auto& x, const auto& y) { return x->GetPosition() > y->GetPosition(); });
  UpdateChord();
}

// --- TNoteSnapshot

TNoteSnapshot::TNoteSnapshot(TMusicNote& note) {
  m_saved.push_back({&note, note});
  m_headColumns = note.GetHeadColumns();
  m_accidentalColumns = note.GetAccidentalColumns();
  if (note.GetItemType() == ItemChord)
    for (int i = 0; i < note.GetNoteCount(); ++i)
      m_saved.push_back({note.GetNote(i), *note.GetNote(i)});
}

void TNoteSnapshot::Restore() {
  for (TSaved& saved : m_saved)
    saved.note->RestoreFields(saved.fields);
  TMusicNote& note = *m_saved.front().note;
  if (note.GetItemType() == ItemChord) {
    auto& chord = static_cast<TChordData&>(note);
    chord.SetHeadColumns(m_headColumns);
    chord.SetAccidentalColumns(m_accidentalColumns);
  }
}
