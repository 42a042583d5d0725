// Runs a modal dialog in a test: the test's actions are queued before the dialog's loop starts, so they
// run inside it; a dialog the actions leave open is ended with -2 after 5 seconds, so the test fails
// rather than hangs.
#pragma once

#include "platform/owl/Dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

inline int RunModal(TDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, [act] { act(); });
  // A timer of this call's own, so it cannot fire after the dialog is gone.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&dialog] { dialog.EndDialog(-2); });
  guard.start(5000);
  return dialog.Execute();
}

// Presses the dialog's button with the id.
inline void ClickButton(const TDialog& dialog, unsigned id) {
  if (auto* button = dynamic_cast<TButton*>(dialog.GetControl(id)))
    button->Click();
}

// The text of a push button, empty when there is none.
inline std::string ButtonText(const TDialog& dialog, unsigned id) {
  const TControl* control = dialog.GetControl(id);
  auto* button = control ? qobject_cast<QPushButton*>(control->GetWidget()) : nullptr;
  return button ? button->text().toStdString() : std::string();
}
