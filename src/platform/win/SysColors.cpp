#include "platform/win/SysColors.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<COLORREF, 25> Windows95Scheme = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application work space
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(192, 192, 192), // 3-D light
    RGB(0, 0, 0),       // tool tip text
    RGB(255, 255, 225), // tool tip background
};

// What GetSysColor answers: the scheme, unless a test changed a colour.
std::array<COLORREF, 25> Colors = Windows95Scheme;

bool InTable(int index) { return index >= 0 && index < static_cast<int>(Colors.size()); }

} // namespace

COLORREF GetSysColor(int index) { return InTable(index) ? Colors[static_cast<size_t>(index)] : RGB(0, 0, 0); }

void SetSysColor(int index, COLORREF color) {
  if (InTable(index))
    Colors[static_cast<size_t>(index)] = color;
}

void ResetSysColors() { Colors = Windows95Scheme; }
