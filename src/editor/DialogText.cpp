/*
 * Converts text between code page 1252 and UTF-8, going through UTF-16 both ways, and looks up
 * collected names, giving an empty string outside the list.
 */
#include "editor/DialogText.h"

#include "ntn/CodePage1252.h"

#include <QString>

std::string ToControlText(std::string_view cp1252) {
  return QString::fromStdU16String(Cp1252ToUtf16(cp1252)).toStdString();
}

std::string FromControlText(std::string_view utf8) {
  return Utf16ToCp1252(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String());
}

std::string TNameVector::GetString(int index) const {
  return index >= 0 && index < GetCount() ? Names[static_cast<size_t>(index)] : std::string();
}
