// An SVG picture from the calls of a recording device context, at the size of the drawing's pixels (one
// SVG user unit per pixel), for the clipboard.
#pragma once

#include "platform/gdi/GdiRecord.h"

#include <string>

std::string WriteSvg(const TGdiRecords& records, int width, int height);
