// Small text helpers of the shell: version texts, number texts, blanks.
#pragma once

#include <string>
#include <string_view>

// Stages of a version.
enum class TVersionStage { Alpha = 0, Beta = 1, Release = 2 };

// "major.minor" from version / 256 and version % 256 (minor without leading zero), a letter for 1 to 26
// ("a" for 1), then " Alpha" or " Beta": (286, 2, 2) gives "1.30b". Other letters add nothing.
std::string FormatVersionString(unsigned version, int stage, int letter);

// True when the text is one number: blanks around it, an optional sign before it, digits, and with
// `decimals` one decimal point.
bool IsNumericText(std::string_view text, bool decimals);

// Blanks and tabs, removed in place.
void TrimLeadingBlanks(std::string& text);
void TrimTrailingBlanks(std::string& text);
