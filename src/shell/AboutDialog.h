// The About box (dialog 528): the product title in a large italic serif fitted to three quarters of the
// dialog's width, the version line and a notice.
#pragma once

#include "shell/DialogBases.h"

#include <string>

// The program's version text, "1.30b".
std::string GetVersionText();

// The application's name and the main window's title, and the About box's version line (formatted with an
// empty text and the version text).
#ifdef QV_WIN16
inline constexpr const char* ProductTitle = "Quavermark Composer";
inline constexpr const char* VersionLineFormat = "%sVersion %s (16 Bit)";
#else
inline constexpr const char* ProductTitle = "Quavermark Composer Zirud95";
inline constexpr const char* VersionLineFormat = "%sVersion %s Alpha (32 Bit)";
#endif

class TAboutDlg : public TMCTDialog {
public:
  // The main frame is the parent.
  explicit TAboutDlg(unsigned resourceId = 528);

  const TFontDesc& GetTitleFont() const { return m_titleFont; }

protected:
  void SetupWindow() override;

private:
  TStatic* m_title;
  TStatic* m_version;
  TStatic* m_notice;
  TFontDesc m_titleFont;
};
