// The program's two tool bars, "File" and "Notes", with their buttons: what the main frame calls once,
// from its constructor, to put them on itself.
#pragma once

#include "shell/ToolbarDialog.h"

#include <vector>

class TFrameWindow;
class TToolbar;

struct TProgramToolbars {
  TToolbar* File = nullptr;  // command buttons; show/hide command 20310 when it is the first bar
  TToolbar* Notes = nullptr; // toggle buttons; the next show/hide command
};

// Makes the "File" bar, then the "Notes" bar, for the frame: both with style 0x2800 (top station, bottom
// edge) and a line of their own, the gadget font of 8 points on the new shell and 10 otherwise, every
// button disabled and up until command enabling turns it on. Their places come from the settings store.
// The bars are the frame's windows (through its dock stations): the frame deletes them; the pointers stay
// valid while the frame lives. The frame routes commands through ToolbarCommand and enablers through
// ToolbarCommandEnable (Toolbar.h) before its own tables.
TProgramToolbars CreateProgramToolbars(TFrameWindow& frame);

// The registered tool bars, in registry order, as the "Toolbar List" dialog sees them; hiding and showing
// goes through TToolbar::SetStyle with the bar's place remembered.
class TRegisteredToolbars : public TToolbarSet {
public:
  TRegisteredToolbars();
  int GetCount() const override { return static_cast<int>(m_bars.size()); }
  std::string GetTitle(int index) const override;
  bool IsHidden(int index) const override;
  void SetHidden(int index, bool hidden) override;

private:
  std::vector<TToolbar*> m_bars;
};
