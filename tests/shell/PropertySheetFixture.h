// Property dialogs and pages that record what the strip asks them, for the tab strip and dialog tests.
#pragma once

#include "shell/PropertyDialog.h"

#include <string>
#include <vector>

// Everything the strip asked, in order: "can-close:2", "save:2", "activated:2", "selected:2".
inline std::vector<std::string>& SheetLog() {
  static std::vector<std::string> log;
  return log;
}

class TLoggingPage : public TPropertyPage {
public:
  TLoggingPage(TPropertyDialog* owner, int number) : TPropertyPage(owner, 600 + number), Number(number) {
    Value = new TEdit(this, 100, 16);
    SetTransferBuffer(Data, sizeof Data);
  }
  bool CanClose() override {
    SheetLog().push_back("can-close:" + std::to_string(Number));
    return Agrees;
  }
  void SaveData() override {
    SheetLog().push_back("save:" + std::to_string(Number));
    TPropertyPage::SaveData();
  }
  void PageActivated() override { SheetLog().push_back("activated:" + std::to_string(Number)); }

  int Number;
  bool Agrees = true;
  TEdit* Value;
  char Data[16] = {};
};

class TLoggingSheet : public TPropertyDialog {
public:
  explicit TLoggingSheet(unsigned style) : TPropertyDialog(nullptr, 569, style, "Sheet") {}
  void PageSelected(int index) override { SheetLog().push_back("selected:" + std::to_string(index)); }
  // Pages 0..count-1 with the titles given, each its own page.
  std::vector<TLoggingPage*> AddPages(const std::vector<std::string>& titles) {
    std::vector<TLoggingPage*> pages;
    for (const std::string& title : titles) {
      pages.push_back(new TLoggingPage(this, static_cast<int>(pages.size())));
      AddTab(title, pages.back());
    }
    return pages;
  }
};
