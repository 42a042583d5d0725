// TDynamicLevelData: a dynamic level (type 7), ppp to fff, optionally overriding the note velocity and the
// MIDI volume.
#pragma once

#include "ntn/NotatedItem.h"

enum TDynamicLevel : int { DynPPP, DynPP, DynP, DynMP, DynMF, DynF, DynFF, DynFFF };

// The default note velocity of a level: ppp 10, pp 30, p 45, mp 60, mf 75, f 92, ff 108, fff 127; a level
// beyond fff counts as fff, one below ppp as ppp.
int DynamicLevelVelocity(int level);

class TDynamicLevelData : public TNotatedItem {
public:
  // Width preserved, the other flags off, velocity 0 (unchanged), volume -1 (no change).
  explicit TDynamicLevelData(int position = -8, int level = DynMP);
  explicit TDynamicLevelData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemDynamicLevel; }

  // Line layout (MarkLayout.cpp).
  bool TakesSpace(TItemLine& line) const override;
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  // Without the overrides the velocity comes from the level and the volume is left alone (-1).
  void Audit(TMusicStaff& staff, int index) override;
  // Ends any velocity ramp and, with a velocity, makes it the running one.
  void AdvanceTime(TMusicRunningData& running) override;
  // A main volume change (controller 7) when the mark has a volume.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;

  int GetLevel() const { return m_level; }
  void SetLevel(int level) { m_level = level & 0x0F; }
  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }
  bool GetOverrideVelocity() const { return m_overrideVelocity; }
  void SetOverrideVelocity(bool on) { m_overrideVelocity = on; }
  bool GetOverrideVolume() const { return m_overrideVolume; }
  void SetOverrideVolume(bool on) { m_overrideVolume = on; }
  // Shown in braces in the editor, left out of print.
  bool IsHiddenInPrint() const { return m_hiddenInPrint; }
  void SetHiddenInPrint(bool hidden) { m_hiddenInPrint = hidden; }
  // 1..127; 0 leaves the running velocity unchanged.
  int GetVelocity() const { return m_velocity; }
  void SetVelocity(int velocity) { m_velocity = static_cast<int8_t>(velocity); }
  // 0..127; -1 means no volume change.
  int GetVolume() const { return m_volume; }
  void SetVolume(int volume) { m_volume = static_cast<int8_t>(volume); }

private:
  int8_t m_position = -8;
  int m_level = DynMP; // 0..15
  bool m_preserveWidth = true;
  bool m_overrideVelocity = false;
  bool m_overrideVolume = false;
  bool m_hiddenInPrint = false;
  int8_t m_velocity = 0;
  int8_t m_volume = -1;
};
