// The state one print dialog, its preview and its job share: the score, the printer and its page metrics,
// the printing fonts and the layout of one system, the page range and numbering, and where the next
// system starts. Only one print dialog, preview or job exists at a time.
#pragma once

#include "editor/PrintDevice.h"
#include "platform/gdi/GdiObjects.h"

#include <climits>
#include <memory>
#include <optional>
#include <vector>

class TMusicFonts;
class TMusicScore;
class TScoreDrawInfo;

struct TPrintState {
  TMusicScore* score = nullptr;
  std::unique_ptr<TPrintDevice> printer;
  std::unique_ptr<TMusicFonts> printFonts;
  std::unique_ptr<TScoreDrawInfo> layout;
  std::optional<TFontDesc> titleFont, authorFont, smallFont;
  int fromPage = 1;
  int toPage = INT_MAX;
  int firstPageNumber = 0;
  int notationSize = 12;
  bool titlePage = true;
  int physWidth = 0, physHeight = 0;
  int horzRes = 0, vertRes = 0;
  int offsetX = 0, offsetY = 0;
  int dpiX = 0, dpiY = 0;
  int aspectX = 0, aspectY = 0;
  int areaWidth = 0, areaHeight = 0;
  int areaLeft = 0, areaTop = 0;
  bool cancelled = false;
  // Pages drawn for a copy put the area's corner at 0, 0.
  bool zeroOffsets = false;
  // For each staff of the system, the first item of the next system to lay out.
  std::vector<int> startItems;
  // The staves of the system, in score order.
  std::vector<int> staves;
};

inline constexpr float CoverBand = 0.14f;
inline constexpr int MinNotationSize = 5;
inline constexpr int MaxNotationSize = 40;

TPrintState& PrintState();
// Back to the state at program start, printer, fonts and layout released.
void ResetPrintState();

// The printer's figures into the state (an aspect of 0 is taken as 1).
void TakePrinterMetrics(const TPrinterMetrics& metrics);
// The area between the score's margins, measured from the printable area's edges; false (the state
// unchanged) when the margins leave no area.
bool ComputePrintableArea();
// The left edge of the area on a page: the outside margin stands on the left of an even-numbered page
// when margins are mirrored.
int PageLeftOffset(int page);
int PageTopOffset();

// The printing fonts at the notation size on the printer and a layout over them.
void CreatePrintLayout();
void FreePrintLayout();
// The layout's staves from the state's list, stacked while they stay below the area's height.
void BuildPrintSystem();
void CreatePageFonts();
void FreePageFonts();
