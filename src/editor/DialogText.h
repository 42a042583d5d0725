// Model text at the editor's dialog controls. The model keeps code page 1252 bytes; the controls take and
// give UTF-8, so every text crosses here on its way in and out. TNameVector collects the names that
// the name-list fillers (port names, patch names) give, for a dialog to put into its controls.
#pragma once

#include "midi/MidiNameList.h"

#include <string>
#include <string_view>
#include <vector>

// Code page 1252 bytes as the UTF-8 text a control shows.
std::string ToControlText(std::string_view cp1252);
// A control's UTF-8 text as code page 1252 bytes; characters the code page lacks become '?'.
std::string FromControlText(std::string_view utf8);

// The names a filler gives, in order.
class TNameVector : public TMidiNameList {
public:
  int GetCount() const override { return static_cast<int>(Names.size()); }
  std::string GetString(int index) const override;
  void AddString(const std::string& text) override { Names.push_back(text); }
  void ClearList() override { Names.clear(); }
  std::vector<std::string> Names;
};
