// What the options dialog tests share: a private ini directory, fake MIDI devices, the options back at
// their defaults, and a context whose score windows record what they are told.
#pragma once

#include "midi/MidiManager.h"
#include "midi/PortTestUtil.h"
#include "shell/AppOptions.h"
#include "shell/OptionsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class OptionsDialogTest : public ::testing::Test {
protected:
  void SetUp() override { ResetAppOptions(); }
  void TearDown() override { ResetAppOptions(); }

  // The context with the settings and the recording score windows; the ports when the test made them.
  TOptionsContext Context() {
    TOptionsContext context;
    context.Settings = &m_settings;
    context.Ports = m_ports.get();
    context.ForEachScoreWindow = [this](TScoreWindowAction action) { m_actions.push_back(action); };
    return context;
  }
  // The ini line "key=value" is in the file.
  bool IniHas(const std::string& line) const {
    return ("\n" + m_config.ReadIni()).find("\n" + line + "\n") != std::string::npos;
  }
  static int32_t Option(TOption::TIndex index) { return AppOptions[static_cast<size_t>(index)]; }

  TTempConfigDir m_config;
  TAppSettings m_settings;
  std::unique_ptr<TMidiManager> m_ports;
  std::vector<TScoreWindowAction> m_actions;
};
