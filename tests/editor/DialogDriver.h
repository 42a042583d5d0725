// Driving the editor's dialogs in tests: actions queued to run inside a modal dialog's loop, the dialog
// that is open now (a nested one too), and the controls found by their ids.
#pragma once

#include "common/EventLoop.h"
#include "ntn/MusicScore.h"
#include "platform/owl/Dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// Runs the dialog modally with the action queued inside its loop; a dialog still open after 10 s is ended
// with -2, so a test that would hang fails.
inline int RunWith(TDialog& dialog, std::function<void()> act) {
  QObject guard; // the timers go with the run
  QTimer::singleShot(0, &guard, [act] { act(); });
  QTimer::singleShot(10000, &guard, [&dialog] {
    if (dialog.IsModal())
      dialog.EndDialog(-2);
  });
  return dialog.Execute();
}

// Still on the screen: a dialog that was ended is hidden at once, its modal loop returns afterwards.
inline bool IsOpen(const TDialog& dialog) { return dialog.GetWidget() && dialog.GetWidget()->isVisible(); }

// The modal dialog on top now, as its class; null when another kind (or none) is open.
template <class TDialogClass> TDialogClass* OpenDialog() {
  return dynamic_cast<TDialogClass*>(TWindow::FromWidget(QApplication::activeModalWidget()));
}

// Queues an action for the dialog that the next step opens (a dialog run from a button of another).
template <class TDialogClass> void WhenOpen(std::function<void(TDialogClass&)> act) {
  QTimer::singleShot(0, [act] {
    TDialogClass* dialog = nullptr;
    RunEventLoopUntil([&] { return (dialog = OpenDialog<TDialogClass>()) != nullptr; }, 5000);
    if (dialog)
      act(*dialog);
  });
}

inline void Click(const TDialog& dialog, unsigned id) {
  if (auto* button = dynamic_cast<TButton*>(dialog.GetControl(id)))
    button->Click();
}

template <class TWidget> TWidget* WidgetOf(const TDialog& dialog, unsigned id) {
  TControl* control = dialog.GetControl(id);
  return control ? qobject_cast<TWidget*>(control->GetWidget()) : nullptr;
}

// The item texts of a combo box or list box.
inline std::vector<std::string> ItemsOf(QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; combo && i < combo->count(); ++i)
    items.push_back(combo->itemText(i).toStdString());
  return items;
}
inline std::vector<std::string> ItemsOf(QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; list && i < list->count(); ++i)
    items.push_back(list->item(i)->text().toStdString());
  return items;
}

// Chooses a combo box entry as the user does (the selection-change notification follows).
inline void Choose(const TDialog& dialog, unsigned id, int index) {
  if (auto* combo = WidgetOf<QComboBox>(dialog, id))
    combo->setCurrentIndex(index);
}

inline void Key(QWidget* widget, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &release);
}

// A score of staves with these names, in this order.
inline std::unique_ptr<TMusicScore> ScoreOfStaves(std::initializer_list<const char*> names) {
  TSongInfo info{};
  auto score = std::make_unique<TMusicScore>(info);
  for (const char* name : names) {
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetName(name);
    score->AddStaff(std::move(staff));
  }
  return score;
}

inline std::vector<std::string> StaffNames(const TMusicScore& score) {
  std::vector<std::string> names;
  for (int i = 0; i < score.GetStaffCount(); ++i)
    names.push_back(score.GetStaff(i)->GetName());
  return names;
}
