#include "shell/OptionsDialog.h"

#include "shell/AppOptions.h"
#include "shell/MidiOptionsDialog.h"
#include "shell/OptionsPages.h"
#include "shell/StatusHints.h"

#include <vector>

namespace {
// The options command, whose hint shows while the dialog is open.
constexpr unsigned OptionsCommand = 36;
} // namespace

TMainOptionsDlg::TMainOptionsDlg(TWindow* parent, unsigned pageMask, const TOptionsContext& context)
    : TPropertyDialog(parent, ResourceId, TabStyle, "Quavermark Composer Options"), m_context(context),
      m_editPage(new TEditOptionsDlg(this)), m_filePage(new TFileOptionsDlg(this)),
      m_midiPage(new TMidiOptionsDlg(this)) {
  SetTabWidth(MinTabWidth);
  AddTab("&Editor", m_editPage, (pageMask & OptionsEditorPage) != 0);
  AddTab("&File", m_filePage, (pageMask & OptionsFilePage) != 0);
  AddTab("&Midi", m_midiPage, (pageMask & OptionsMidiPage) != 0);
}

// The pages are windows below the dialog: the window tree deletes them.
TMainOptionsDlg::~TMainOptionsDlg() = default;

void TMainOptionsDlg::PageApplied() {
  Applied = true;
  if (m_context.Settings)
    m_context.Settings->SaveOptions();
}

void TMainOptionsDlg::LayoutControls(QDialog& dialog) {
  // Only the page on show exists yet; the others are made for a moment so the page area fits the largest.
  std::vector<TPropertyPage*> measured;
  for (TPropertyPage* page : {static_cast<TPropertyPage*>(m_editPage), static_cast<TPropertyPage*>(m_filePage),
                              static_cast<TPropertyPage*>(m_midiPage)}) {
    if (!page->IsCreated() && page->Create())
      measured.push_back(page);
  }
  TPropertyDialog::LayoutControls(dialog);
  for (TPropertyPage* page : measured)
    page->Destroy();
}

int RunOptionsDialog(TWindow* parent, unsigned pageMask, const TOptionsContext& context) {
  GetStatusHints().SetHintId(OptionsCommand);
  int result;
  {
    TMainOptionsDlg dialog(parent, pageMask, context);
    result = dialog.Execute();
  }
  GetStatusHints().ClearHint();
  return result;
}
