#include "ntn/ChordData.h"

#include "ntn/ItemFactory.h"
#include "ntn/QMXStream.h"

#include <algorithm>

namespace {

// A chord's member count comes from the file; the list is sized from it only up to this, and grows past
// it only as members are really read.
constexpr uint16_t kMaxReservedMembers = 64;

} // namespace

TChordData::TChordData() : TMusicNote(0, DurQuarter, 0, AccNone) { m_members.reserve(4); }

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
