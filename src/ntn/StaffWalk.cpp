/*
 * Drives a walk over a staff through Step, which Run and RunWhile merely repeat. A step tests the
 * index, the step limit and the guard, acts on the item, asks it for the next index and moves the
 * running state, then tests the new place for an end or a loop. The end reason in m_end ties them
 * together: once it leaves Running nothing sets it back, so an ended walk takes no more steps.
 */
#include "ntn/StaffWalk.h"

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"

TStaffWalk::TStaffWalk(TMusicStaff& staff, TMusicRunningData& running) : m_staff(staff), m_running(running) {
  CheckIndex();
}

void TStaffWalk::SetGuard(TGuard guard, uint64_t interval) {
  m_guard = std::move(guard);
  // An interval of 0 falls back to the default, since Step takes a remainder by it.
  m_guardInterval = interval > 0 ? interval : kGuardInterval;
}

void TStaffWalk::CheckIndex() {
  if (m_end == TWalkEnd::Running && !m_staff.GetItem(m_index))
    m_end = TWalkEnd::Finished;
}

TStaffWalk::TControlState TStaffWalk::GetControlState() const {
  TControlState state;
  state.index = m_index;
  state.localPass = m_running.GetLocalPass();
  state.masterPass = m_running.GetMasterPass();
  state.masterCount = m_running.GetMasterCount();
  state.repeatOnce = !m_running.RepeatsAllowed();
  state.jumped = m_running.HasJumped();
  state.codaTaken = m_running.HasTakenCoda();
  return state;
}

void TStaffWalk::CheckLoop() {
  if (!m_checkLoops || m_end != TWalkEnd::Running)
    return;
  const TControlState state = GetControlState();
  // Compared before the keeping below, so a loop as long as the gap between two kept steps is
  // still found: a loop of 2 states kept at step 2 matches at step 4.
  if (state == m_kept) {
    if (!m_guard) {
      m_end = TWalkEnd::Looped;
      return;
    }
    if (m_guard()) {
      m_end = TWalkEnd::Aborted;
      return;
    }
    m_checkLoops = false; // told to go on: the step limit ends it
    return;
  }
  if (m_steps == m_nextKeep) {
    m_kept = state;
    m_nextKeep *= 2;
  }
}

bool TStaffWalk::Step(const TAction& act) {
  CheckIndex(); // an edit between two calls may have shortened the staff
  if (m_end != TWalkEnd::Running)
    return false;
  if (m_steps >= m_stepLimit) {
    m_end = TWalkEnd::StepLimit;
    return false;
  }
  if (m_guard && m_steps > 0 && m_steps % m_guardInterval == 0 && m_guard()) {
    m_end = TWalkEnd::Aborted;
    return false;
  }
  ++m_steps;

  const int index = m_index;
  TNotatedItem* item = m_staff.GetItem(index);
  const bool firstVisit = index > m_lastVisited;
  if (firstVisit)
    m_lastVisited = index;
  if (act && (firstVisit || !m_running.IsToolWalk())) {
    // The place is set only while the action runs and is cleared before the item chooses where to
    // go.
    m_running.SetWalkPlace(&m_staff, index);
    act(*item, index);
    m_running.SetWalkPlace(nullptr, -1);
    // An action that removes or moves its item leaves no place to go on from.
    if (m_staff.GetItem(index) != item) {
      m_end = TWalkEnd::Finished;
      return true;
    }
  }
  m_index = item->NextPlayIndex(m_running, m_staff, index);
  item->AdvanceTime(m_running);
  CheckIndex();
  CheckLoop();
  return true;
}

TWalkEnd TStaffWalk::Run(const TAction& act) {
  while (Step(act)) {
  }
  return m_end;
}

TWalkEnd TStaffWalk::RunWhile(const std::function<bool()>& condition, const TAction& act) {
  while (m_end == TWalkEnd::Running && condition() && Step(act)) {
  }
  return m_end;
}
