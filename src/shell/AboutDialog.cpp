/*
 * Builds the About box in two steps: the constructor creates the text controls with title and
 * version blank, and SetupWindow fills them once there is a widget to measure.
 */
#include "shell/AboutDialog.h"

#include "platform/gdi/DC.h"
#include "shell/DrawUtil.h"
#include "shell/TextUtil.h"
#include "shell/WindowUtil.h"

#include <QDialog>
#include <QVBoxLayout>

#include <cstdio>

std::string GetVersionText() { return FormatVersionString(286, 2, 2); }

namespace {
const char* const Notice = "A music notation editor. Scores, MIDI playback and standard MIDI files.";
}

TAboutDlg::TAboutDlg(unsigned resourceId) : TMCTDialog(resourceId, "About Quavermark Composer") {
  m_title = new TStatic(this, 101, "", 128);
  m_version = new TStatic(this, 102, "");
  m_notice = new TStatic(this, 106, Notice);
  AddStandardButtons(ButtonOk);
}

void TAboutDlg::SetupWindow() {
  const std::string version = GetVersionText();
  TMCTDialog::SetupWindow();
  QWidget* dialog = GetWidget();
  dialog->setMinimumWidth(420);
  // Sized before the title font is chosen, because the fit uses the dialog's width: at 420 the
  // title may take 420 * 3 / 4 = 315.
  dialog->adjustSize();

  TFontDesc font;
  font.face = "Times New Roman";
  font.height = -36;
  font.weight = 700;
  font.italic = true;
  font.family = TFontFamily::Roman;
  auto dc = TDC::CreateScreenDC();
  const std::string title = ProductTitle;
  // Widening char by char is correct only for ASCII text, which both product titles are.
  m_titleFont = FitFontToWidth(*dc, font, std::u16string(title.begin(), title.end()), dialog->width() * 3 / 4);
  m_title->SetWindowFont(m_titleFont);
  m_title->SetText(title);

  char line[128];
  std::snprintf(line, sizeof line, VersionLineFormat, "", version.c_str());
  m_version->SetText(line);
  CenterWindowOnScreen(*GetWidget(), true);
}
