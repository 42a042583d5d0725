// What stands on each printed page and where: the page number, the title block of the title page and the
// systems with their staff labels. Coordinates are printer pixels from the printable area's corner; all
// measuring is done on the printer, so a page is the same in the preview and on paper.
#pragma once

class TDC;

// Fractions of the page area.
inline constexpr float SystemBandTop = 0.05f;
inline constexpr float SystemBandBottom = 0.95f;
inline constexpr float SystemBandLeft = 0.05f;
inline constexpr float SystemBandRight = 0.95f;
inline constexpr float TitleLine = 0.04f;
inline constexpr float AuthorLine = 0.12f;
inline constexpr float AuthorInsetInches = 0.2f;
inline constexpr float CopyrightLineHeight = 0.01f;

// Staff label modes.
enum TStaffLabelMode { LabelsNone = 0, LabelsFirstSystem = 1, LabelsTopSystems = 2, LabelsAllSystems = 3 };

// Where the systems of a page go: the band's top, the number of systems and the gap above, between and
// below them (systemHeight > 0).
struct TSystemBand {
  int top = 0;
  int bottom = 0;
  int count = 0;
  int gap = 0;
};
TSystemBand ComputeSystemBand(int areaHeight, int systemHeight, bool titlePage);

// Lays out page `page` (from 1) from the state's start items and, when the page lies in the range and
// `dc` is given, draws it there. 1 when music remains after the page, 0 when the score ended on it or the
// page lies after the range.
int DrawPage(TDC* dc, int page);
// The title, author and copyright notices of the title page.
void DrawPageHeader(TDC& dc);
