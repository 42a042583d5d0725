// The installation programs' full-screen backdrop: blue bands darkening downward, the maker line and the
// program's title with a shadow, and upright lines along the left edge; and the placing of their dialogs.
// The backdrop window runs the program's whole procedure when it gets command 1 and ends the program when
// the procedure has ended.
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "platform/owl/Window.h"

#include <functional>
#include <string>
#include <vector>

class TDC;

inline constexpr const char* kMakerLine = "Quavermark Cadenzo, Inc.";

struct TBackdropStyle {
  std::string title;
  int makerHeight = -36; // the fonts' heights
  int titleHeight = -24;
  int verticalHeight = -18;
  // The maker line's shadow: the black text this far right and down of where the white one is drawn, the
  // white one this far left and up; the title's shadow is the white text 4 pixels left and up of the black.
  int makerShadow = 2;
  bool titleShadowFour = true;
  // Upright lines along the left edge, reading upward.
  std::vector<std::string> verticalLines;
};

// The style of `setup` and `qvremove` (fonts -36, -24 and -18), with the product name upright.
TBackdropStyle ShellBackdropStyle(const std::string& title);

// The band height of a screen: (height + 1) / 256, at least 1.
int BackdropBandUnit(int screenHeight);
// Paints the part of the backdrop inside `paint` for a screen of the size.
void PaintBackdrop(TDC& dc, const TRect& paint, const TBackdropStyle& style, TSize screen);

// Where a window of `window` size goes on the screen: centred across, and down in the area below a top
// margin of 100 pixels (no margin on a screen less than 300 pixels high).
TPoint CenterWindowOrigin(TSize screen, TSize window);
// Moves the window there (on the screen of its widget).
void CenterWindow(TWindow& window);

class TBackdropWindow : public TWindow {
public:
  // `procedure` runs on command 1 (and `second` on command 2, when given); each returns the next command
  // to post, or 0 to end the program.
  using TProcedure = std::function<unsigned()>;
  TBackdropWindow(TBackdropStyle style, TProcedure first, TProcedure second = {});

  // Shows the created window over the whole screen.
  void ShowMaximized();
  bool EvCommand(unsigned id) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  TBackdropStyle m_style;
  TProcedure m_first, m_second;
};
