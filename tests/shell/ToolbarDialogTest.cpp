// The tool bar list: each tool bar by title, checked while shown; OK shows and hides only the bars whose
// check changed; Cancel changes nothing.
#include "shell/ToolbarDialog.h"
#include "common/ModalDialog.h"
#include "common/QtWidgetsTestApp.h"
#include "shell/CheckListBox.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <vector>

namespace {

// Holds the bars in memory. SetHidden both logs the call and changes the flag, so a test can tell
// a bar that was left alone from one set again to the state it already had.
class TFakeToolbars : public TToolbarSet {
public:
  struct TBar {
    std::string title;
    bool hidden;
  };
  explicit TFakeToolbars(std::vector<TBar> bars) : Bars(std::move(bars)) {}
  int GetCount() const override { return static_cast<int>(Bars.size()); }
  std::string GetTitle(int index) const override { return Bars.at(static_cast<size_t>(index)).title; }
  bool IsHidden(int index) const override { return Bars.at(static_cast<size_t>(index)).hidden; }
  void SetHidden(int index, bool hidden) override {
    // The title is fetched first, so an index out of range throws from at() before anything is
    // logged or changed.
    Calls.push_back((hidden ? "hide " : "show ") + GetTitle(index));
    Bars.at(static_cast<size_t>(index)).hidden = hidden;
  }
  std::vector<TBar> Bars;
  std::vector<std::string> Calls;
};

} // namespace

TEST(ToolbarDialog, ListsTheBarsCheckedWhileShown) {
  TFakeToolbars bars({{"File", false}, {"Notes", true}});
  TToolbarDlg dialog(nullptr, bars);
  std::vector<std::string> titles;
  std::vector<int> selected;
  // Starts at -1, so the check for 0 below fails if the caret is never read.
  int caret = -1;
  // The list is read while the dialog is running; the copies are compared after it has ended.
  RunModal(dialog, [&] {
    TListBox& list = *dialog.GetList();
    for (int i = 0; i < list.GetCount(); ++i)
      titles.push_back(list.GetString(i));
    selected = list.GetSelIndexes();
    caret = list.GetCaretIndex();
    ClickButton(dialog, IDCANCEL);
  });
  EXPECT_EQ((std::vector<std::string>{"File", "Notes"}), titles);
  EXPECT_EQ(std::vector<int>{0}, selected);
  EXPECT_EQ(0, caret);
  EXPECT_TRUE(bars.Calls.empty());
}

TEST(ToolbarDialog, OkShowsAndHidesOnlyTheBarsThatChanged) {
  struct TCase {
    const char* name;
    bool fileChecked;
    bool notesChecked;
    int button;
    std::vector<std::string> calls;
  };
  // Both bars start shown, so each false check means one hide call, in list order: false, false
  // with OK gives "hide File", "hide Notes", while the same checks with Cancel give no calls.
  const TCase cases[] = {
      {"uncheck Notes", true, false, IDOK, {"hide Notes"}},
      {"check Notes again", true, true, IDOK, {}},
      {"swap", false, false, IDOK, {"hide File", "hide Notes"}},
      {"cancelled", false, false, IDCANCEL, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each case keeps calls and hidden flags from carrying over.
    TFakeToolbars bars({{"File", false}, {"Notes", false}});
    TToolbarDlg dialog(nullptr, bars);
    const int result = RunModal(dialog, [&] {
      dialog.GetList()->SetSelected(0, c.fileChecked);
      dialog.GetList()->SetSelected(1, c.notesChecked);
      ClickButton(dialog, static_cast<unsigned>(c.button));
    });
    EXPECT_EQ(c.button, result);
    EXPECT_EQ(c.calls, bars.Calls);
  }
}

TEST(ToolbarDialog, CheckingAHiddenBarShowsIt) {
  TFakeToolbars bars({{"File", true}, {"Notes", true}});
  TToolbarDlg dialog(nullptr, bars);
  RunModal(dialog, [&] {
    // As a click on the item does in the multiple-selection list.
    auto* list = qobject_cast<QListWidget*>(dialog.GetList()->GetWidget());
    // Only item 1 is touched. The cast gives null unless the list's widget is a QListWidget, which
    // this line relies on.
    list->item(1)->setSelected(true);
    ClickButton(dialog, IDOK);
  });
  // File was hidden and stays unchecked, so it must not appear in the calls.
  EXPECT_EQ(std::vector<std::string>{"show Notes"}, bars.Calls);
  EXPECT_TRUE(bars.Bars[0].hidden);
  EXPECT_FALSE(bars.Bars[1].hidden);
}
