/*
 * Finds the signs in force by driving one staff walk forward and noting the index of each clef,
 * time signature and key signature it passes. The walk, its running data and the indexes found
 * outlive a call of Find.
 */
#include "ntn/StaffContext.h"

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/StaffWalk.h"

TStaffContextSearch::TStaffContextSearch(const TMusicStaff& staff) : m_staff(staff) {}

TStaffContextSearch::~TStaffContextSearch() = default;

void TStaffContextSearch::Restart() { m_walk.reset(); }

void TStaffContextSearch::Find(int index, int& clef, int& timeSig, int& key) {
  if (!m_walk || index <= m_highestVisited) {
    if (!m_running)
      m_running = std::make_unique<TMusicRunningData>();
    m_running->Reset();
    m_running->SetAuditMode();
    // The items take the staff they stand in; an audit-mode walk changes nothing in it.
    m_walk = std::make_unique<TStaffWalk>(const_cast<TMusicStaff&>(m_staff), *m_running);
    m_clef = m_timeSig = m_key = -1;
    m_highestVisited = -1;
  }
  m_walk->RunWhile([&] {
    const int at = m_walk->GetIndex();
    // Stopping before the item is recorded keeps a clef from being its own context. It also leaves
    // the item unvisited, so asking for it again needs no restart.
    if (at == index)
      return false;
    if (at > m_highestVisited)
      m_highestVisited = at;
    switch (m_staff.GetItem(at)->GetItemType()) {
    case ItemClef:
      m_clef = at;
      break;
    case ItemTimeSignature:
      m_timeSig = at;
      break;
    case ItemKeySignature:
      m_key = at;
      break;
    default:
      break;
    }
    return true;
  });
  clef = m_clef;
  timeSig = m_timeSig;
  key = m_key;
}
