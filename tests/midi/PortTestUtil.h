// Shared by the port and player binding tests: fake devices installed for a test, a private ini
// directory, and a plain name list standing in for a list box.
#pragma once

#include "common/NameList.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/RecordingMidiOut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// QV_CONFIG_DIR points at a fresh directory for the test's ini files, removed afterwards.
class TTempConfigDir {
public:
  TTempConfigDir() {
    m_dir = std::filesystem::temp_directory_path() /
            ("qv-midi-ini-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ::setenv("QV_CONFIG_DIR", m_dir.c_str(), 1);
  }
  ~TTempConfigDir() {
    ::unsetenv("QV_CONFIG_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  std::filesystem::path Ini() const { return m_dir / "QVR.INI"; }
  void WriteIni(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(Ini(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  std::filesystem::path m_dir;
};

// Recording devices by name, installed as the system's devices for one test; "!" at the start of a
// name makes a device that does not open (the "!" is not part of its name).
class TFakeDevices {
public:
  explicit TFakeDevices(std::initializer_list<std::string> names) {
    std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
    for (const std::string& name : names) {
      const bool broken = !name.empty() && name[0] == '!';
      auto driver = std::make_unique<TRecordingMidiOutDriver>(broken ? name.substr(1) : name,
                                                              broken ? MMSYSERR_ALLOCATED : MMSYSERR_NOERROR);
      devices.push_back(driver.get());
      drivers.push_back(std::move(driver));
    }
    InstallMidiOutDrivers(std::move(drivers));
  }
  ~TFakeDevices() { InstallSystemMidiOutDrivers(); }
  TFakeDevices(const TFakeDevices&) = delete;
  TFakeDevices& operator=(const TFakeDevices&) = delete;

  TRecordingMidiOutDriver& operator[](size_t i) const { return *devices.at(i); }
  std::vector<TRecordingMidiOutDriver*> devices;
};
