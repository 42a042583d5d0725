// Drives an item dialog that a function under test runs modally: the test's actions run on the open
// dialog from the event loop, through its controls by id, then a button is pressed. A dialog that is still
// open after the press (it refused to close) is cancelled, so no test hangs, and the run says so.
#pragma once

#include "platform/owl/Controls.h"
#include "platform/owl/Dialog.h"
#include "platform/owl/Services.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

struct TDialogRun {
  int Result = -1;         // what the function returned
  bool Opened = false;     // a dialog was open when the actions ran
  bool StayedOpen = false; // the button press did not close it
  unsigned DialogId = 0;   // the dialog's resource id
};

inline TDialog* OpenDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? dynamic_cast<TDialog*>(TWindow::FromWidget(modal)) : nullptr;
}

// The control of the class with the id; a missing one fails the test (and the caller then stops).
template <class T> T* ControlOf(TDialog& dialog, unsigned id) {
  auto* control = dynamic_cast<T*>(dialog.GetControl(id));
  EXPECT_NE(control, nullptr) << "no control " << id << " of that class in dialog " << dialog.GetResourceId();
  return control;
}

inline void Press(TDialog& dialog, int button) {
  if (auto* control = dynamic_cast<TButton*>(dialog.GetControl(static_cast<unsigned>(button))))
    control->Click();
}

inline bool IsOpen(TDialog& dialog) { return dialog.GetWidget() && dialog.GetWidget()->isVisible(); }

// Runs run(), which opens a dialog; act runs on the open dialog, then the button is pressed.
inline TDialogRun RunDialog(const std::function<int()>& run, const std::function<void(TDialog&)>& act,
                            int button = IDOK) {
  TDialogRun outcome;
  QTimer::singleShot(0, [&] {
    TDialog* dialog = OpenDialog();
    if (!dialog)
      return;
    outcome.Opened = true;
    outcome.DialogId = dialog->GetResourceId();
    act(*dialog);
    if (!IsOpen(*dialog))
      return;
    Press(*dialog, button);
    if (IsOpen(*dialog)) {
      outcome.StayedOpen = true;
      dialog->CmCancel();
    }
  });
  // A dialog that never opens would leave nothing to close it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (TDialog* dialog = OpenDialog())
      dialog->EndDialog(IDCANCEL);
  });
  guard.start(10000);
  outcome.Result = run();
  return outcome;
}
