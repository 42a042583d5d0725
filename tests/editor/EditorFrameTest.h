// A fixture with an application object and a shown MDI frame for score windows, the options put back
// after each test.
#pragma once

#include "platform/owl/Application.h"
#include "platform/owl/MdiWindows.h"
#include "shell/AppOptions.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

class TEditorFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = AppOptions;
    Client = new TMDIClient;
    auto frame = MakeFrame(Client);
    Frame = frame.get();
    App.SetMainWindow(std::move(frame));
    ASSERT_TRUE(Frame->Create());
    Frame->GetWidget()->resize(900, 600);
    Frame->Show(SW_SHOW);
  }
  void TearDown() override { AppOptions = Saved; }
  // The frame the windows open in; a test may give one that records what reaches it.
  virtual std::unique_ptr<TMDIFrame> MakeFrame(TMDIClient* client) {
    return std::make_unique<TMDIFrame>("frame", client);
  }

  std::array<int32_t, TOption::Count> Saved;
  TApplication App{"test"};
  TMDIClient* Client = nullptr;
  TMDIFrame* Frame = nullptr;
};
