/*
 * Builds the File and Notes tool bars from lists of button ids, and presents the registered bars
 * by index so that their titles can be read and their hidden style bit switched.
 */
#include "shell/ProgramToolbars.h"

#include "platform/owl/PaintHelpers.h"
#include "resources/Accelerators.h"
#include "shell/Toolbar.h"
#include "shell/ToolbarButton.h"

namespace {

TToolbar* MakeBar(TFrameWindow& frame, const char* title, std::span<const unsigned> buttons,
                  TToolbarButtonGadget::TType type, const TFontDesc& font) {
  auto* bar = new TToolbar(frame, title, ToolbarTop | 0x0800, true, &font);
  for (unsigned id : buttons)
    bar->Insert(*new TToolbarButtonGadget(id, static_cast<int>(id), type, false, TToolbarButtonGadget::Up));
  bar->ComputeShapes();
  return bar;
}

} // namespace

TProgramToolbars CreateProgramToolbars(TFrameWindow& frame) {
  const TFontDesc font = TGadgetWindowFont(IsNewShellLook() ? 8 : 10);
  TProgramToolbars bars;
  bars.File = MakeBar(frame, "File", FileToolbarButtons(), TToolbarButtonGadget::Command, font);
  bars.Notes = MakeBar(frame, "Notes", NotesToolbarButtons(), TToolbarButtonGadget::Toggle, font);
  return bars;
}

// Null slots are skipped, so an index can differ from the registry position: with slot 0 empty,
// the bar in slot 1 gets index 0. Bars registered later are not picked up.
TRegisteredToolbars::TRegisteredToolbars() {
  for (size_t i = 0; i < ToolbarCount(); ++i)
    if (TToolbar* bar = ToolbarAt(i))
      m_bars.push_back(bar);
}

// A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws too.
std::string TRegisteredToolbars::GetTitle(int index) const { return m_bars.at(static_cast<size_t>(index))->GetTitle(); }

bool TRegisteredToolbars::IsHidden(int index) const {
  return m_bars.at(static_cast<size_t>(index))->GetStyle() & ToolbarHidden;
}

void TRegisteredToolbars::SetHidden(int index, bool hidden) {
  TToolbar& bar = *m_bars.at(static_cast<size_t>(index));
  const uint16_t style = bar.GetStyle();
  bar.SetStyle(static_cast<uint16_t>(hidden ? style | ToolbarHidden : style & ~ToolbarHidden), true);
}
