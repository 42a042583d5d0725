// The installation programs' messages are formatted printf-style into one text before a box shows it.
#pragma once

#include <string>

std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));
