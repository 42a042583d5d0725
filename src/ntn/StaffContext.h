// The clef, time signature and key signature in force at an item: the last of each that a walk of the
// staff in play order visits from item 0 before it first reaches the item (-1 for none).
//
// A search keeps its walk between questions. Asked for an index the walk has not reached yet, it goes on
// from where it stopped, which gives what a fresh walk would; asked for any other index, it starts again
// from item 0. A caller that asks for increasing indexes (the printed lines of a staff, one after the
// other) thus walks the staff once. The staff must not change between questions; Restart after an edit.
#pragma once

#include <memory>

class TMusicStaff;
class TMusicRunningData;
class TStaffWalk;

class TStaffContextSearch {
public:
  explicit TStaffContextSearch(const TMusicStaff& staff);
  TStaffContextSearch(const TStaffContextSearch&) = delete;
  TStaffContextSearch& operator=(const TStaffContextSearch&) = delete;
  ~TStaffContextSearch();

  void Find(int index, int& clef, int& timeSig, int& key);
  // The next question walks from item 0.
  void Restart();

private:
  const TMusicStaff& m_staff;
  std::unique_ptr<TMusicRunningData> m_running;
  std::unique_ptr<TStaffWalk> m_walk;
  int m_clef = -1;
  int m_timeSig = -1;
  int m_key = -1;
  int m_highestVisited = -1;
};
