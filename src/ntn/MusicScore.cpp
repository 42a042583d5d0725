/*
 * Keeps the staves of a score in order and answers questions about them by index, name, channel
 * and partition. Staves come in and go out as owning pointers, while GetStaff lends a raw pointer
 * that lasts only as long as the staff stays in the score. AddStaff and InsertStaff drop null
 * staves, which lets the searches use each entry without a test. An index out of range gives null
 * or is clamped, and a failed search gives -1.
 */
#include "ntn/MusicScore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ntn/MusicStaff.h"
#include "ntn/VisibleStaves.h"

namespace {

constexpr int kInitialStaffRoom = 6;
constexpr int kChannels = 16;

// N is deduced from the array, so the last byte is given up whatever the field's size: a 64-byte
// title keeps at most 63 characters.
template <size_t N> void Terminate(char (&field)[N]) { field[N - 1] = '\0'; }

} // namespace

TMusicScore::TMusicScore(const TSongInfo& songInfo) : m_songInfo(songInfo) {
  m_staves.reserve(kInitialStaffRoom);
  Terminate(m_songInfo.title);
  Terminate(m_songInfo.author);
  Terminate(m_songInfo.copyright1);
  Terminate(m_songInfo.copyright2);
  Terminate(m_songInfo.comments);
}

TMusicScore::~TMusicScore() {
  // A vector promises no order when it destroys its elements, so this loop is what makes the last
  // staff go first.
  while (!m_staves.empty())
    m_staves.pop_back();
}

TMusicStaff* TMusicScore::GetStaff(int index) const {
  if (index < 0 || index >= GetStaffCount())
    return nullptr;
  return m_staves[static_cast<size_t>(index)].get();
}

void TMusicScore::AddStaff(std::unique_ptr<TMusicStaff> staff) {
  if (staff)
    m_staves.push_back(std::move(staff));
}

void TMusicScore::InsertStaff(std::unique_ptr<TMusicStaff> staff, int index) {
  if (!staff)
    return;
  // The upper bound is the count, not the last index, so that an insertion at the end stays
  // possible.
  index = std::clamp(index, 0, GetStaffCount());
  m_staves.insert(m_staves.begin() + index, std::move(staff));
}

std::unique_ptr<TMusicStaff> TMusicScore::DetachStaff(int index) {
  if (index < 0 || index >= GetStaffCount())
    return nullptr;
  std::unique_ptr<TMusicStaff> staff = std::move(m_staves[static_cast<size_t>(index)]);
  m_staves.erase(m_staves.begin() + index);
  return staff;
}

int TMusicScore::IndexOfStaff(const TMusicStaff* staff) const {
  for (int i = 0; i < GetStaffCount(); ++i)
    if (m_staves[static_cast<size_t>(i)].get() == staff)
      return i;
  return -1;
}

int TMusicScore::FindStaff(const std::string& name) const {
  for (int i = 0; i < GetStaffCount(); ++i)
    if (m_staves[static_cast<size_t>(i)]->GetName() == name)
      return i;
  return -1;
}

std::string TMusicScore::MakeUniqueStaffName() const {
  // With n staves one of the first n + 1 numbers is free, so this ends.
  char name[TMusicStaff::kNameSize];
  for (int number = 0;; ++number) {
    std::snprintf(name, sizeof name, "Unnamed-%03d", number);
    if (FindStaff(name) < 0)
      return name;
  }
}

int TMusicScore::CountStavesOnChannel(int port, int channel) const {
  return static_cast<int>(std::count_if(m_staves.begin(), m_staves.end(), [&](const auto& staff) {
    return staff->GetPort() == port && staff->GetChannel() == channel;
  }));
}

int TMusicScore::GetLastStaffPort() const { return m_staves.empty() ? 0 : m_staves.back()->GetPort(); }

int TMusicScore::NextFreeChannel(int port) const {
  if (m_staves.empty())
    return 0;
  const int lastChannel = m_staves.back()->GetChannel();
  // The sixteenth step comes back to the last staff's own channel: from 14 the order is 15, 0, 1
  // and so on up to 14. That channel can be free when the last staff is on another port.
  for (int step = 1; step <= kChannels; ++step) {
    const int channel = (lastChannel + step) % kChannels;
    if (CountStavesOnChannel(port, channel) == 0)
      return channel;
  }
  return lastChannel;
}

std::vector<std::string> TMusicScore::FillGroupList() const {
  std::vector<std::string> groups;
  for (const auto& staff : m_staves)
    if (std::find(groups.begin(), groups.end(), staff->GetPartition()) == groups.end())
      groups.push_back(staff->GetPartition());
  return groups;
}

bool TMusicScore::SelectGroup(TVisibleStaves& layout, const std::string& partition, int height) const {
  layout.ClearStaves();
  bool taken = false;
  for (int i = 0; i < GetStaffCount(); ++i) {
    // The height is tested before a staff is added, so the staff that crosses the limit is still
    // taken.
    if (layout.GetTotalHeight() >= height || layout.IsFull())
      break;
    if (m_staves[static_cast<size_t>(i)]->GetPartition() != partition)
      continue;
    layout.AddStaff(i);
    taken = true;
  }
  return taken;
}

std::vector<std::string> TMusicScore::FillStaffStyles() {
  return {"Standard", "Upper Grand Staff", "Lower Grand Staff", "Orchestral"};
}
