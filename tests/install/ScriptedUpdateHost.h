// The updater's dialogs, scripted: questions are answered from a list (by title, in order), Apply is chosen
// unless told otherwise, the progress texts and every box are recorded, and Cancel can be confirmed at a
// chosen message pump.
#pragma once

#include "install/UpdateHost.h"

#include "install/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class TScriptedUpdateHost : public TUpdateHost, public TScriptedBoxes {
public:
  TScriptedUpdateHost() : TScriptedBoxes(TBoxAnswer::Yes) {}

  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                        TBoxIcon icon) override {
    return Answer(text, title, buttons);
  }
  bool ConfirmUpdate(const std::string& package, const std::string& description) override {
    confirmedDescription = description;
    return apply;
  }
  void OpenProgress() override { progressOpen = true; }
  void CloseProgress() override { progressOpen = false; }
  void SetProgressText(TUpdateProgressField field, const std::string& text) override {
    texts[field] = text;
    if (field == TUpdateProgressField::Percent)
      percents.push_back(text);
    if (field == TUpdateProgressField::Operation)
      operations.push_back(text);
  }
  void HideCancel() override { cancelHidden = true; }
  bool PumpMessages() override {
    ++pumps;
    if (onPump)
      onPump(pumps);
    if (cancelAtPump > 0 && pumps >= cancelAtPump) {
      EXPECT_FALSE(cancelHidden) << "Cancel was confirmed after it was hidden";
      return true;
    }
    return false;
  }
  std::optional<uint64_t> FreeBytes(const std::string& directory) override {
    return freeBytes ? freeBytes : TUpdateHost::FreeBytes(directory);
  }

  bool apply = true;
  int cancelAtPump = 0;
  std::optional<uint64_t> freeBytes;
  std::function<void(int)> onPump;

  std::string confirmedDescription;
  bool progressOpen = false;
  bool cancelHidden = false;
  int pumps = 0;
  std::map<TUpdateProgressField, std::string> texts;
  std::vector<std::string> percents;
  std::vector<std::string> operations;
};
