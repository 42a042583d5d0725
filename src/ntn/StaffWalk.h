// The one driver of every walk of a staff in play order: playback, the audits and tools, cursors and
// context searches. Starting at item 0, each step
//   1. acts on the item: in walk mode 0 (playback) on every visit, so repeated passages sound again; in the
//      tool modes only on the first visit of an index (an index above every one visited before);
//   2. asks the item for the next index (TNotatedItem::NextPlayIndex, seeing the running state as it was
//      before the item);
//   3. lets the item move the running state past itself (TNotatedItem::AdvanceTime);
// and the walk goes on at the next index while the staff has an item there.
//
// Repeats and jumps are the items' business, so a staff whose flow directions loop would walk forever.
// Where play goes next depends only on the index and the control state of the running data (the local and
// master passes, the master count, the repeat-once, jump-taken and coda-taken flags): a walk that comes
// back to an index and control state it has been in has proved a loop and ends at once (found with Brent's
// method: the state is kept at steps 1, 2, 4, 8, ... and each later state compared with the one kept, so the
// check costs one comparison per step and no memory). A walk with a guard asks it first, and goes on when
// the guard says so. A step limit ends every walk whose states never repeat, and the guard is also asked at
// regular intervals whether to stop early.
//
// The caller resets and sets up the running state (mode, channel, port) before the walk; the walk keeps
// its place between calls, so a compilation can walk a staff window by window.
#pragma once

#include <cstdint>
#include <functional>

class TMusicStaff;
class TMusicRunningData;
class TNotatedItem;

enum class TWalkEnd {
  Running,   // the walk can go on (RunWhile stopped on its condition)
  Finished,  // no item at the next index
  Aborted,   // the guard asked to stop
  StepLimit, // the step limit was reached
  Looped,    // the walk came back to an index and control state it had been in
};

class TStaffWalk {
public:
  // The acting operations of the walk, given the item and its index.
  using TAction = std::function<void(TNotatedItem& item, int index)>;
  // Asked every guard interval; true ends the walk.
  using TGuard = std::function<bool()>;

  // The interval of the guard question; long legitimate walks (12000 items with repeats) stay below it
  // in most cases.
  static constexpr uint64_t kGuardInterval = 524288;
  // Enough for every staff of 12000 items whose repeats and jumps end: 255 local passes inside 8 master
  // passes, twice over after a D.C. or D.S. jump.
  static constexpr uint64_t kDefaultStepLimit = uint64_t(1) << 26;

  TStaffWalk(TMusicStaff& staff, TMusicRunningData& running);

  void SetGuard(TGuard guard, uint64_t interval = kGuardInterval);
  void SetStepLimit(uint64_t limit) { m_stepLimit = limit; }

  // One step; false, taking none, when the walk has ended (then GetEnd tells why).
  bool Step(const TAction& act = {});
  // Steps until the walk ends.
  TWalkEnd Run(const TAction& act = {});
  // Steps while the condition holds before each step, or until the walk ends.
  TWalkEnd RunWhile(const std::function<bool()>& condition, const TAction& act = {});

  TWalkEnd GetEnd() const { return m_end; }
  bool HasEnded() const { return m_end != TWalkEnd::Running; }
  // The index of the next item to walk.
  int GetIndex() const { return m_index; }
  uint64_t GetStepCount() const { return m_steps; }

private:
  // What decides where play goes from the next index on.
  struct TControlState {
    int index = -1;
    int localPass = 0;
    int masterPass = 0;
    int masterCount = 0;
    bool repeatOnce = false;
    bool jumped = false;
    bool codaTaken = false;
    bool operator==(const TControlState&) const = default;
  };

  // Ends the walk when the staff has no item at the next index.
  void CheckIndex();
  TControlState GetControlState() const;
  // Ends the walk when its state repeats one it has been in (unless the guard lets it go on).
  void CheckLoop();

  TMusicStaff& m_staff;
  TMusicRunningData& m_running;
  TGuard m_guard;
  uint64_t m_guardInterval = kGuardInterval;
  uint64_t m_stepLimit = kDefaultStepLimit;
  uint64_t m_steps = 0;
  int m_index = 0;
  int m_lastVisited = -1;
  TWalkEnd m_end = TWalkEnd::Running;
  // The loop check: the state kept, and the step at which the next one is kept.
  bool m_checkLoops = true;
  TControlState m_kept;
  uint64_t m_nextKeep = 1;
};
