// A plain name list standing in for a list box or combo box in tests of the code that fills and reads one.
#pragma once

#include "midi/MidiNameList.h"

#include <initializer_list>
#include <string>
#include <vector>

class TNameList : public TMidiNameList {
public:
  TNameList() = default;
  TNameList(std::initializer_list<std::string> items) : items(items) {}
  int GetCount() const override { return static_cast<int>(items.size()); }
  std::string GetString(int index) const override {
    return index >= 0 && index < GetCount() ? items[index] : std::string();
  }
  void AddString(const std::string& text) override { items.push_back(text); }
  void ClearList() override { items.clear(); }
  std::vector<std::string> items;
};
