// The installer's dialogs, scripted: the message and licence dialogs answer as told, the target dialog
// tries the texts of its list in order (each through the installer's own check), the options dialog gives
// the options set here, questions are answered from a list (by title, in order) and every box is recorded;
// Cancel can be confirmed at a chosen message pump.
#pragma once

#include "install/SetupHost.h"

#include "install/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class TScriptedSetupHost : public TSetupHost, public TScriptedBoxes {
public:
  TScriptedSetupHost() : TScriptedBoxes(TBoxAnswer::Cancel) {}

  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                        TBoxIcon icon) override {
    return Answer(text, title, buttons);
  }
  bool ShowPersonalMessage(const std::string& path) override {
    personalMessages.push_back(path);
    return acceptMessage;
  }
  bool ShowLicense(const std::string& licensePath, const std::string& readmePath) override {
    license = licensePath;
    return acceptLicense;
  }
  std::optional<std::string> AskTarget(const std::string& target, const TTargetCheck& validate) override {
    proposedTargets.push_back(target);
    while (!targets.empty()) {
      const std::string typed = targets.front();
      targets.pop_front();
      if (const auto checked = validate(typed))
        return checked;
    }
    return std::nullopt; // cancelled
  }
  std::optional<TSetupOptions> AskOptions(const TSetupOptions& shown) override {
    if (!acceptOptions)
      return std::nullopt;
    return options;
  }
  void OpenProgress() override { progressOpen = true; }
  void CloseProgress() override { progressOpen = false; }
  void SetProgressText(TSetupProgressField field, const std::string& text) override {
    if (field == TSetupProgressField::Percent)
      percents.push_back(text);
    if (field == TSetupProgressField::Target)
      copiedTargets.push_back(text);
  }
  bool PumpMessages() override {
    ++pumps;
    if (!cancelWhileCopying.empty() && !copiedTargets.empty() &&
        copiedTargets.back().ends_with("/" + cancelWhileCopying))
      return true;
    return cancelAtPump > 0 && pumps >= cancelAtPump;
  }
  void ShowHelp(const std::string& helpFile, unsigned context) override { help.emplace_back(helpFile, context); }
  std::optional<uint64_t> FreeBytes(const std::string& directory) override {
    if (!freeBytes.empty()) {
      const uint64_t free = freeBytes.front();
      if (freeBytes.size() > 1)
        freeBytes.pop_front();
      return free;
    }
    return TSetupHost::FreeBytes(directory);
  }

  // Titles of the boxes shown, in order.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const TBox& box : boxes)
      titles.push_back(box.title);
    return titles;
  }

  std::deque<std::string> targets;
  std::deque<uint64_t> freeBytes;
  bool acceptMessage = true, acceptLicense = true, acceptOptions = true;
  TSetupOptions options;
  int cancelAtPump = 0;
  std::string cancelWhileCopying; // Cancel is confirmed while this file is copied

  std::vector<std::string> personalMessages, proposedTargets, percents, copiedTargets;
  std::string license;
  std::vector<std::pair<std::string, unsigned>> help;
  bool progressOpen = false;
  int pumps = 0;
};
