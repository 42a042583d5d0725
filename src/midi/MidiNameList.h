// A list box or combo box as the port lists fill and read it: its count, item texts, adding and
// clearing. The options page and the staff dialog hand their controls in through an adaptor, so the
// port manager needs no window framework.
#pragma once

#include <string>

class TMidiNameList {
public:
  virtual ~TMidiNameList() = default;
  virtual int GetCount() const = 0;
  // The text of item index (0-based); empty for an index that is not an item.
  virtual std::string GetString(int index) const = 0;
  virtual void AddString(const std::string& text) = 0;
  virtual void ClearList() = 0;
};
