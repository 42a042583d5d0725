// A printer with chosen page metrics that records every page it is given, and scores long enough to fill
// several printed pages, for the printing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/PrintDevice.h"
#include "editor/PrintJob.h"
#include "editor/PrintState.h"
#include "ntn/BarLineData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "platform/gdi/RecordingDC.h"

class TFakePrinter : public TPrintDevice {
public:
  explicit TFakePrinter(TPrinterMetrics metrics) : m_metrics(metrics), m_measure(metrics.dpiY) {}
  std::string GetDeviceName() const override { return "Fake Printer"; }
  TPrinterMetrics GetMetrics() const override { return m_metrics; }
  TDC& GetMeasureDC() override { return m_measure; }
  bool StartDoc(const std::string& name) override {
    DocName = name;
    ++Docs;
    return !FailStartDoc;
  }
  TDC* StartPage() override {
    Pages.push_back(std::make_unique<TRecordingDC>(m_metrics.dpiY));
    return Pages.back().get();
  }
  bool EndPage() override { return true; }
  bool EndDoc() override {
    Ended = true;
    return true;
  }
  void AbortDoc() override { Aborted = true; }

  std::string DocName;
  int Docs = 0;
  bool FailStartDoc = false;
  bool Ended = false;
  bool Aborted = false;
  std::vector<std::unique_ptr<TRecordingDC>> Pages;

private:
  TPrinterMetrics m_metrics;
  TRecordingDC m_measure;
};

// A job that is never cancelled.
class TQuietJobHost : public TPrintJobHost {
public:
  void ShowPrintingPage(int) override {}
  bool AbortProc() override { return true; }
};

// A letter sheet at 600 pixels an inch with a quarter inch it cannot print on at every edge.
inline TPrinterMetrics LetterMetrics() {
  TPrinterMetrics m;
  m.physWidth = 5100;
  m.physHeight = 6600;
  m.horzRes = 4800;
  m.vertRes = 6300;
  m.offsetX = 150;
  m.offsetY = 150;
  m.dpiX = m.dpiY = 600;
  m.aspectX = m.aspectY = 600;
  return m;
}

// `staves` staves named "Staff1".. in partition "Piano", each with `bars` bars of four quarter notes.
inline std::unique_ptr<TMusicScore> MakePrintScore(int staves, int bars, const char* title = "Test Song") {
  TSongInfo info{};
  std::strncpy(info.title, title, sizeof info.title - 1);
  std::strncpy(info.author, "A. Composer", sizeof info.author - 1);
  auto score = std::make_unique<TMusicScore>(info);
  for (int s = 0; s < staves; ++s) {
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetName("Staff" + std::to_string(s + 1));
    staff->SetPartition("Piano");
    for (int b = 0; b < bars; ++b) {
      for (int n = 0; n < 4; ++n)
        staff->PutItem(std::make_unique<TMusicNote>((n + b) % 7 - 3, DurQuarter), staff->GetLastIndex());
      staff->PutItem(std::make_unique<TBarLineData>(BarSingle), staff->GetLastIndex());
    }
    staff->Audit();
    score->AddStaff(std::move(staff));
  }
  return score;
}

// The state made ready to print the whole score on the fake printer, every staff in the system.
class TPrintFixture : public ::testing::Test {
protected:
  void SetUp() override { ResetPrintState(); }
  void TearDown() override { ResetPrintState(); }

  TFakePrinter& Prepare(TMusicScore& score, TPrinterMetrics metrics = LetterMetrics()) {
    TPrintState& s = PrintState();
    s.score = &score;
    auto printer = std::make_unique<TFakePrinter>(metrics);
    TFakePrinter& fake = *printer;
    s.printer = std::move(printer);
    TakePrinterMetrics(metrics);
    EXPECT_TRUE(ComputePrintableArea());
    s.startItems.clear();
    s.staves.clear();
    for (int i = 0; i < score.GetStaffCount(); ++i)
      s.staves.push_back(i);
    s.notationSize = score.GetPrintNotationSize();
    s.titlePage = score.GetTitlePage();
    s.firstPageNumber = score.GetFirstPageNumber();
    CreatePrintLayout();
    CreatePageFonts();
    return fake;
  }
};

// The texts drawn on a recorded page, in order; only those in the face when one is given.
inline std::vector<std::string> TextsOf(const TRecordingDC& dc, const std::string& face = {}) {
  std::vector<std::string> texts;
  for (const std::string& line : dc.Lines()) {
    if (line.rfind("TextOut ", 0) != 0 || (!face.empty() && line.find(" font=" + face + "/") == std::string::npos))
      continue;
    const size_t open = line.find('"');
    const size_t close = line.find('"', open + 1);
    texts.push_back(line.substr(open + 1, close - open - 1));
  }
  return texts;
}

// The x, y of the first text drawn with exactly this text, or -1, -1.
inline std::pair<int, int> TextAt(const TRecordingDC& dc, const std::string& text) {
  for (const std::string& line : dc.Lines()) {
    if (line.rfind("TextOut ", 0) != 0 || line.find(" \"" + text + "\" ") == std::string::npos)
      continue;
    int x = -1, y = -1;
    std::sscanf(line.c_str(), "TextOut %d,%d", &x, &y);
    return {x, y};
  }
  return {-1, -1};
}
