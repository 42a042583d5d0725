// Conversion between the model's text (Windows code page 1252 bytes) and Unicode, used only where text
// meets the screen, the printer or the user.
#pragma once

#include <string>
#include <string_view>

std::u16string Cp1252ToUtf16(std::string_view bytes);
// Characters that code page 1252 cannot hold become '?'.
std::string Utf16ToCp1252(std::u16string_view text);
