/*
 * Drives the number edits and combo boxes of a dialog through real Qt widgets and checks their
 * closing checks, key filters, value conversion and data transfer. Tests on the fixture share one
 * created and shown dialog whose controls are bound to a plain record; they set text or send key
 * events, then read back text, values, beeps and message boxes. The tests on lifetimes build their
 * own dialogs, because Qt deletes a widget later than the window object that made it. Those
 * destroy the dialog first, disturb the surviving widget where there is one to disturb, and then
 * let the pending deletions run.
 */
#include "shell/QMXControls.h"
#include "shell/SpinButton.h"

#include "platform/owl/Dialog.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"

#include "common/QtWidgetsTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A list of names, each ended by a zero character, with an empty name closing the list. The combo
// built from it holds three items, so the closing empty name is not an item.
constexpr char Colours[] = "Black\0Gray\0Red\0\0";

// Plain memory without field names as far as the controls are concerned: the order and the 4-byte
// sizes must match the transferring controls in the order the dialog makes them.
struct TNumbersData {
  int32_t Count;
  float Scale;
  int32_t Colour;
};

// The limits given here, 2 to 100 for the whole number and 0 to 10 in steps of 0.125 for the real
// one, are the ones the expected values below are worked out from.
class TNumbersDialog : public TDialog {
public:
  TNumbersDialog() : TDialog(nullptr, 500, "Numbers") {
    Count = new TEditNumber(this, 101, 2, 100);
    Scale = new TEditRealNumber(this, 102, 0.0f, 10.0f, 0.125f);
    Colour = new TQMXComboBox(this, 103, 20, Colours);
    Plain = new TQMXComboBox(this, 104, 20);
    // This combo has no field in the record. Left in the transfer, it would look for its data
    // behind Colour, past the end of the struct.
    Plain->DisableTransfer();
    // Data is already initialised at this point, since member initialisers run before the
    // constructor's body. The buffer is used in place: tests change Data and transfer again
    // without another call here.
    SetTransferBuffer(&Data);
  }
  TEditNumber* Count;
  TEditRealNumber* Scale;
  TQMXComboBox* Colour;
  TQMXComboBox* Plain;
  TNumbersData Data{50, 1.0f, 0};
};

// Null if the widget is not a line edit. The callers use the result unchecked, so the dialog must
// have been created.
QLineEdit* Line(const TWindow& control) { return qobject_cast<QLineEdit*>(control.GetWidget()); }

// Types one character into the control's widget, through the window's key handling.
void Type(TWindow& control, char c) {
  const QString text(QChar::fromLatin1(c));
  // Qt's codes for digits and ASCII signs equal the characters, but letter keys carry the
  // upper-case code: 'q' gives Key_A + 16, which is Key_Q.
  int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
  if (c == '\b')
    key = Qt::Key_Backspace;
  if (c == '\x7f') // X11 gives the Delete key the delete character
    key = Qt::Key_Delete;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  // Sent, not posted: the control has dealt with the key when the call returns, and the widget
  // gets it whether or not it has the focus.
  QCoreApplication::sendEvent(control.GetWidget(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(control.GetWidget(), &release);
}

class Controls : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSystemMetrics();
    // Beeps are counted whatever their kind, so a test can tell a refused key from a key that
    // merely changed nothing.
    SetBeepSink([this](unsigned) { ++m_beeps; });
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may use the
    // widgets without checking for them.
    ASSERT_TRUE(m_dialog.Create());
    m_dialog.GetWidget()->show();
  }
  void TearDown() override {
    m_dialog.Destroy();
    ResetSystemMetrics();
  }
  TNumbersDialog m_dialog;
  int m_beeps = 0;
};

} // namespace

TEST_F(Controls, NumberOutOfRangeRefusesToCloseWithTheTextSelected) {
  TScriptedMessageBoxes boxes;
  m_dialog.Count->SetText("150");
  EXPECT_FALSE(m_dialog.Count->CanClose());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Value is out of range");
  EXPECT_EQ(boxes.Shown[0].Style, MB_ICONEXCLAMATION | MB_OK);
  EXPECT_EQ(Line(*m_dialog.Count)->selectedText(), "150");
  // Asks the dialog for its focus child instead of asking the application, so the answer does not
  // depend on the window being the active one.
  EXPECT_EQ(m_dialog.GetWidget()->focusWidget(), m_dialog.Count->GetWidget());

  // The same check stops OK, and the buffer keeps what it had.
  m_dialog.CmOk();
  // The 150 still in the edit never reaches the record. The second box is the one CmOk caused; the
  // first came from the direct CanClose call.
  EXPECT_EQ(m_dialog.Data.Count, 50);
  EXPECT_EQ(boxes.Shown.size(), 2u);
}

TEST_F(Controls, ClosingChecksOfNumbers) {
  struct TCase {
    const char* text;
    bool real;
    bool passes;
  };
  // Both limits belong to the range: 2 and 100 pass, 1 and 101 do not. Blanks around a number are
  // accepted, but an empty text, trailing letters, or a point in a whole number are refused. A
  // real number may begin with its point, so ".5" passes.
  const TCase cases[] = {
      {"2", false, true},    {"100", false, true},  {"1", false, false},    {"101", false, false}, {"", false, false},
      {"12a", false, false}, {" 42 ", false, true}, {"-3", false, false},   {"4.5", false, false}, {"0", true, true},
      {"9.875", true, true}, {"10.5", true, false}, {"1.2.3", true, false}, {"-0.5", true, false}, {".5", true, true},
  };
  for (const TCase& c : cases) {
    // A fresh script for every row, so the count below starts at zero and a refusal must show
    // exactly one box.
    TScriptedMessageBoxes boxes;
    TQMXEditValue* edit = c.real ? static_cast<TQMXEditValue*>(m_dialog.Scale) : m_dialog.Count;
    edit->SetText(c.text);
    EXPECT_EQ(edit->CanClose(), c.passes) << '"' << c.text << '"';
    EXPECT_EQ(boxes.Shown.size(), c.passes ? 0u : 1u) << c.text;
  }
}

TEST_F(Controls, ADisabledNumberPassesWhateverItHolds) {
  TScriptedMessageBoxes boxes;
  // On an enabled edit this text would be refused with a box, so the pass below comes from the
  // disabled state alone.
  m_dialog.Count->SetText("junk");
  m_dialog.Count->EnableWindow(false);
  EXPECT_TRUE(m_dialog.Count->CanClose());
  EXPECT_TRUE(boxes.Shown.empty());
  // Its spin button follows and shows grey arrows.
  EXPECT_FALSE(m_dialog.Count->GetSpinButton()->IsWindowEnabled());
}

TEST_F(Controls, SetValueShowsTheNearestLimit) {
  // 150 comes down to 100 and -7 goes up to 2, while 42 lies inside and stays. INT32_MIN makes
  // sure the limiting survives the far end of the type, where a subtraction could overflow.
  const std::pair<int32_t, const char*> numbers[] = {{150, "100"}, {-7, "2"}, {42, "42"}, {INT32_MIN, "2"}};
  for (const auto& [value, shown] : numbers) {
    m_dialog.Count->SetValue(value);
    EXPECT_EQ(m_dialog.Count->GetText(), shown);
    // The caret stands before the first digit after a value is set, not behind the last one.
    EXPECT_EQ(Line(*m_dialog.Count)->cursorPosition(), 0);
  }
  // 2.0625 is exact in binary and lies halfway between 2.062 and 2.063; the even last digit is
  // expected. The text can therefore differ slightly from the value that was set.
  const std::pair<float, const char*> reals[] = {
      {1.0f, "1.000"}, {12.0f, "10.000"}, {-1.0f, "0.000"}, {2.0625f, "2.062"}};
  for (const auto& [value, shown] : reals) {
    m_dialog.Scale->SetValue(value);
    EXPECT_EQ(m_dialog.Scale->GetText(), shown);
  }
}

TEST_F(Controls, GetValueReadsTheLeadingNumberOfTheFirstCharacters) {
  // Reading does not apply the limits as SetValue does: -5 comes back as -5 although the minimum
  // is 2. A text that does not start with a number reads as 0.
  const std::pair<const char*, int32_t> cases[] = {{"42", 42}, {"7abc", 7}, {"", 0}, {"x1", 0}, {"-5", -5}};
  for (const auto& [text, value] : cases) {
    m_dialog.Count->SetText(text);
    EXPECT_EQ(m_dialog.Count->GetValue(), value) << text;
  }
  // The 'e' has no exponent digits after it, so the number ends before it.
  m_dialog.Scale->SetText("2.5e");
  EXPECT_FLOAT_EQ(m_dialog.Scale->GetValue(), 2.5f);
}

TEST_F(Controls, NumberKeyFilters) {
  struct TCase {
    const char* name;
    bool real;
    const char* before;
    int selectFrom, selectTo; // -1: caret at the end
    char typed;
    const char* after;
    int beeps;
  };
  // The signs behave differently in the two edits. A whole number takes them as characters and
  // leaves the refusal to the closing check, while a real number steps by 0.125: 1.500 becomes
  // 1.625 or 1.375. At the minimum the step changes nothing and does not beep. A second point is
  // refused unless the selection about to be replaced contains the first one, as characters 1 to 2
  // of "1.500" do.
  const TCase cases[] = {
      {"a letter beeps", false, "12", -1, -1, 'a', "12", 1},
      {"a digit types", false, "12", -1, -1, '5', "125", 0},
      {"plus types in a whole number", false, "12", -1, -1, '+', "12+", 0},
      {"minus types in a whole number", false, "12", -1, -1, '-', "12-", 0},
      {"a point beeps in a whole number", false, "12", -1, -1, '.', "12", 1},
      {"backspace deletes", false, "12", -1, -1, '\b', "1", 0},
      {"the Delete key deletes", false, "12", 0, 0, '\x7f', "2", 0},
      {"the Delete key deletes in a real", true, "1.500", 0, 0, '\x7f', ".500", 0},
      {"a letter beeps in a real", true, "1.500", -1, -1, 'q', "1.500", 1},
      {"plus steps a real up", true, "1.500", -1, -1, '+', "1.625", 0},
      {"minus steps a real down", true, "1.500", -1, -1, '-', "1.375", 0},
      {"minus stops at the minimum", true, "0.000", -1, -1, '-', "0.000", 0},
      {"a second point beeps", true, "1.500", -1, -1, '.', "1.500", 1},
      {"a point may replace the selected point", true, "1.500", 1, 2, '.', "1.500", 0},
      {"a point replaces the whole selected text", true, "1.500", 0, 5, '.', ".", 0},
      {"a point types where there is none", true, "15", -1, -1, '.', "15.", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQMXEditValue* edit = c.real ? static_cast<TQMXEditValue*>(m_dialog.Scale) : m_dialog.Count;
    edit->SetText(c.before);
    // Equal ends, as in 0 to 0, only place the caret. Delete then takes the character behind it,
    // and "12" becomes "2".
    if (c.selectFrom >= 0)
      edit->SetSelection(c.selectFrom, c.selectTo);
    else
      Line(*edit)->end(false);
    m_beeps = 0;
    Type(*edit, c.typed);
    EXPECT_EQ(edit->GetText(), c.after);
    EXPECT_EQ(m_beeps, c.beeps);
  }
}

TEST_F(Controls, NumbersTransferAsBinaryValues) {
  // Creating the dialog in SetUp has already carried the record into the controls; no Set is
  // called here.
  EXPECT_EQ(m_dialog.Count->GetText(), "50");
  EXPECT_EQ(m_dialog.Scale->GetText(), "1.000");
  m_dialog.Count->SetText("77");
  m_dialog.Scale->SetText("2.25");
  m_dialog.TransferData(TTransferDirection::Get);
  EXPECT_EQ(m_dialog.Data.Count, 77);
  EXPECT_FLOAT_EQ(m_dialog.Data.Scale, 2.25f);
}

TEST_F(Controls, ANameListComboTransfersItsIndexClampedIntoTheList) {
  ASSERT_EQ(m_dialog.Colour->GetCount(), 3);
  EXPECT_EQ(m_dialog.Colour->GetListMode(), 1);
  EXPECT_EQ(m_dialog.Plain->GetListMode(), 0);
  // The field is a 4-byte index, not the pointer that a plain combo transfers.
  EXPECT_EQ(m_dialog.Colour->TransferSize(), 4u);
  // The three items have the indexes 0 to 2, so 7 ends on 2 and -3 on 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {7, 2}, {-3, 0}};
  for (const auto& [given, selected] : cases) {
    m_dialog.Data.Colour = given;
    m_dialog.TransferData(TTransferDirection::Set);
    EXPECT_EQ(m_dialog.Colour->GetSelIndex(), selected) << given;
    // A value that no transfer can produce, so a Get that wrote nothing would be noticed.
    m_dialog.Data.Colour = -99;
    m_dialog.TransferData(TTransferDirection::Get);
    EXPECT_EQ(m_dialog.Data.Colour, selected) << given;
  }
  // No selection is handed back as the first item, never as -1.
  m_dialog.Colour->SetSelIndex(-1);
  m_dialog.TransferData(TTransferDirection::Get);
  EXPECT_EQ(m_dialog.Data.Colour, 0);
}

TEST_F(Controls, APlainComboTransfersThroughTheFrameworksData) {
  TComboBoxData data{{"one", "two"}, "two", 1};
  // The buffer slot holds a pointer to the data, and Transfer takes the address of the slot.
  // Calling it directly works although this combo was taken out of the dialog's own transfer.
  TComboBoxData* field = &data;
  m_dialog.Plain->Transfer(&field, TTransferDirection::Set);
  EXPECT_EQ(m_dialog.Plain->GetCount(), 2);
  EXPECT_EQ(m_dialog.Plain->GetSelIndex(), 1);
  EXPECT_EQ(m_dialog.Plain->TransferSize(), sizeof(TComboBoxData*));
}

TEST_F(Controls, ComboNumbersAndTheNumberOfTheText) {
  m_dialog.Plain->ClearList();
  // Gives 1, 5 and 9: the last number is included when a step lands on it.
  m_dialog.Plain->AddNumbers(1, 9, 4);
  ASSERT_EQ(m_dialog.Plain->GetCount(), 3);
  auto* combo = qobject_cast<QComboBox*>(m_dialog.Plain->GetWidget());
  EXPECT_EQ(combo->itemText(2).toStdString(), "9");
  // The first number already lies beyond the last, so nothing is added. With the single 7 of the
  // next call the count goes from 3 to 4.
  m_dialog.Plain->AddNumbers(5, 4, 1);
  m_dialog.Plain->AddNumbers(7, 100, 0); // no step: the first number alone, no endless loop
  EXPECT_EQ(m_dialog.Plain->GetCount(), 4);
  m_dialog.Plain->SetSelIndex(1);
  // The number is read from the item's text: index 1 holds "5".
  EXPECT_EQ(m_dialog.Plain->GetNumber(), 5);
  m_dialog.Plain->SetSelIndex(-1);
  EXPECT_EQ(m_dialog.Plain->GetNumber(), 0);
}

// A dialog's widgets go later than its windows (Qt deletes them from the event loop): moving or resizing
// a number edit's widget after its windows are gone must not reach the spin button that went with them.
TEST(QMXEditValue, TheEditsWidgetMayOutliveItsSpinButton) {
  auto dialog = std::make_unique<TNumbersDialog>();
  ASSERT_TRUE(dialog->Create());
  dialog->GetWidget()->show();
  // A QPointer turns null when its widget is deleted, which lets the test see both that the widget
  // is still there and that it goes in the end.
  const QPointer<QWidget> edit = dialog->Count->GetWidget();
  dialog->Destroy();
  dialog.reset();
  ASSERT_FALSE(edit.isNull()); // not yet deleted
  edit->move(edit->x() + 5, edit->y() + 5);
  edit->resize(edit->width() + 5, edit->height());
  edit->setEnabled(false);
  // Naming this event type delivers the waiting deletions at once, without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(edit.isNull()); // and then it is gone, with nothing left watching it
}

TEST(QMXStatic, SetTextFFormatsIntoAtMost255Characters) {
  TQMXStatic label(nullptr, 120, 0);
  label.SetTextF("%d of %s", 3, "four");
  EXPECT_EQ(label.GetText(), "3 of four");
  label.SetTextF("%s", std::string(400, 'x').c_str());
  EXPECT_EQ(label.GetText().size(), 255u);
}

// A dialog's windows go last child first, so a number edit's spin button goes before the edit, whose
// widget still takes events as it is deleted: the edit must no longer follow the spin button then.
TEST(QMXEditValue, AModalDialogWithANumberEditIsDeletedCleanly) {
  for (int round = 0; round < 2; ++round) {
    auto dialog = std::make_unique<TNumbersDialog>();
    // Has to be set up before Execute, which runs its own event loop and returns only after
    // EndDialog.
    QTimer::singleShot(0, [&] { dialog->EndDialog(IDCANCEL); });
    EXPECT_EQ(dialog->Execute(), IDCANCEL);
    // Closing the dialog leaves the window objects in place; they go with the reset below.
    EXPECT_NE(dialog->Count->GetSpinButton(), nullptr);
    dialog.reset(); // the sanitizer build stops here on a use after free
  }
}

// A dialog's widgets are deleted on the event loop, after a local dialog object has gone with its spin
// buttons: what reaches a number edit's widget meanwhile must not touch the spin button that is gone.
TEST(QMXControls, AnEditWidgetOutlivingItsDialogObjectLeavesTheGoneSpinButtonAlone) {
  // Declared outside the block, because it must still watch the widget after the dialog object has
  // gone.
  QPointer<QWidget> edit;
  {
    TDialog dialog(nullptr, 531);
    auto* number = new TEditNumber(&dialog, 100, 0, 10);
    ASSERT_TRUE(dialog.Create());
    edit = number->GetWidget();
    dialog.Destroy();
  }
  ASSERT_FALSE(edit.isNull()) << "the widget goes later";
  edit->setEnabled(false);
  edit->show();
  edit->move(7, 9);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(edit.isNull());
}
