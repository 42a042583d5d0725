// A list box as the port manager fills and reads its name lists.
#pragma once

#include "midi/MidiNameList.h"
#include "platform/owl/Controls.h"

class TListBoxNameList : public TMidiNameList {
public:
  explicit TListBoxNameList(TListBox& list) : m_list(list) {}
  int GetCount() const override { return m_list.GetCount(); }
  std::string GetString(int index) const override { return m_list.GetString(index); }
  void AddString(const std::string& text) override { m_list.AddString(text); }
  void ClearList() override { m_list.ClearList(); }

private:
  TListBox& m_list;
};
