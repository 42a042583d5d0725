// The item dialogs without a class of their own, each a table of its controls, and the choice of a
// dialog by item kind.
#include "editor/ItemDialogs.h"

#include "editor/ItemDialog.h"
#include "editor/PatchDialog.h"
#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/KeyData.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

namespace {

constexpr const char* kDisplayGroup = "Display Characteristics";

// There is no group row, so both combos land in the plain form at the top. The indexes are cast
// straight to TClefKind and TOctaveShift, so the name lists must keep the order of those types.
constexpr TItemRow kClefRows[] = {
    ComboRow(101, "&Clef Type:", 1, 20),
    ComboRow(102, "&Octave Shift:", 27, 20),
};

// Entry 0 is down and entry 1 released, the order EditSustainPedal relies on. The literal's own
// terminator, after the last written zero, is the empty string that ends the list.
constexpr TItemRow kSustainPedalRows[] = {
    GroupRow("Midi Sustain"),
    NamesComboRow(101, "", "Pedal Down\0Pedal Released\0", 20),
};

constexpr TItemRow kFlowDirectionRows[] = {
    GroupRow("Flow Direction"),
    ComboRow(101, "", 3, 30),
};

// The ids run in bit order: box 100 + i stands for bit i of the endings, so the default ending at
// 107 is bit 7.
constexpr TItemRow kSpecialEndingRows[] = {
    GroupRow("Special Ending Set"), CheckRow(100, "&1st Ending"), CheckRow(101, "&2nd Ending"),
    CheckRow(102, "&3rd Ending"),   CheckRow(103, "&4th Ending"), CheckRow(104, "&5th Ending"),
    CheckRow(105, "&6th Ending"),   CheckRow(106, "&7th Ending"), CheckRow(107, "&Default (D.S./D.C.) Ending"),
};
// Must equal the number of check boxes above; an id without a row fails the check in FieldOf.
constexpr int kEndingBoxes = 8;

// Ids 110 and 111 mean the same in the tables that have a display group, which lets ShowDisplay
// and StoreDisplay serve them all.
constexpr TItemRow kPerformanceStyleRows[] = {
    GroupRow("Performance Specification"),
    ComboRow(101, "&Expression:", 23, 30),
    GroupRow(kDisplayGroup),
    PositionRow(111),
    CheckRow(110, "&Preserve Width"),
};

// The delay goes up to 64 sixteenths, the length of four whole notes.
constexpr TItemRow kTempoVarianceRows[] = {
    GroupRow("Tempo Variance Specification"),
    ComboRow(101, "&Expression:", 21, 30),
    NumberRow(102, "&Delay (in sixteenth note units)", 0, 64),
    NoteRow("(Fermata and Breath Mark delay)"),
    GroupRow(kDisplayGroup),
    PositionRow(111),
    CheckRow(110, "&Preserve Width"),
};

constexpr TItemRow kDynamicVarianceRows[] = {
    GroupRow("Dynamic Variance Specification"),
    ComboRow(101, "&Expression:", 14, 30),
    GroupRow(kDisplayGroup),
    PositionRow(111),
    CheckRow(110, "&Preserve Width"),
};

// Values are found by id, so 101 may stand after 105. Id 112 is a check box here but a combo in
// the text dialog, and FieldOf rejects access as the wrong kind.
constexpr TItemRow kDynamicRows[] = {
    GroupRow("Dynamics Specification"),
    CheckRow(102, "&Override Default MIDI Volume"),
    NumberRow(103, "MIDI Volume", -1, 127),
    CheckRow(104, "O&verride Default Note Velocity"),
    NumberRow(105, "Note Velocity", 0, 127),
    ComboRow(101, "&Expression:", 12, 30),
    GroupRow(kDisplayGroup),
    PositionRow(111),
    CheckRow(110, "&Preserve Width"),
    CheckRow(112, "H&ide when printing"),
};

// The edit takes as many characters as the item keeps.
constexpr int kTextLimit = TTextExpression::kMaxTextLength + 1;
// clang-format off
constexpr TItemRow kTextExpressionRows[] = {
    GroupRow("Text Specification"),
    TextRow(101, "&Expression:", kTextLimit),
    GroupRow(kDisplayGroup),
    PositionRow(111),
    CheckRow(110, "&Preserve Width"),
    ComboRow(112, "&Display Font:", 26, 15),
};
// clang-format on

// The display rows of a mark's dialog: its staff position (111) and whether it keeps its width (110).
template <class TMark> void ShowDisplay(TItemDialog& dialog, const TMark& mark) {
  // The position is negated on the way: an item at -6 shows 6, and StoreDisplay turns 6 back into
  // -6.
  dialog.ShowPosition(111, mark);
  dialog.SetChecked(110, mark.GetPreserveWidth());
}

template <class TMark> void StoreDisplay(const TItemDialog& dialog, TMark& mark) {
  dialog.StorePosition(111, mark);
  mark.SetPreserveWidth(dialog.IsChecked(110));
}

} // namespace

// The Edit functions here share a pattern: the item is read into the buffer, Execute runs, and
// nothing is written to the item unless OK ended it. A result of 1 says the values were written,
// even if they equal the old ones; 0 leaves the item as it was.
int EditClef(TWindow* parent, TClefData& clef) {
  TItemDialog dialog(parent, 535, "Clef", kClefRows);
  dialog.SetValue(101, clef.GetKind());
  dialog.SetValue(102, clef.GetOctaveShift());
  if (dialog.Execute() != IDOK)
    return 0;
  // A kind outside the list shows no selection, and if the user picks none, GetValue returns the
  // same number, so this writes it back.
  clef.SetKind(static_cast<TClefKind>(dialog.GetValue(101)));
  clef.SetOctaveShift(static_cast<TOctaveShift>(dialog.GetValue(102)));
  return 1;
}

int EditSustainPedal(TWindow* parent, TSustainPedal& pedal) {
  TItemDialog dialog(parent, 540, "Sustain Pedal", kSustainPedalRows);
  dialog.SetValue(101, pedal.IsDown() ? 0 : 1);
  if (dialog.Execute() != IDOK)
    return 0;
  pedal.SetDown(dialog.GetValue(101) == 0);
  return 1;
}

int EditFlowDirection(TWindow* parent, TFlowDirection& flow) {
  TItemDialog dialog(parent, 541, "Music Flow Direction Specification", kFlowDirectionRows);
  dialog.SetValue(101, flow.GetKind());
  if (dialog.Execute() != IDOK)
    return 0;
  flow.SetKind(dialog.GetValue(101));
  return 1;
}

int EditSpecialEnding(TWindow* parent, TSpecialEnding& ending) {
  TItemDialog dialog(parent, 542, "Repeat Loop Special Endings", kSpecialEndingRows);
  // Endings 5 (binary 101) tick boxes 100 and 102; the loop after OK gives 1 | 4 = 5 again.
  for (int i = 0; i < kEndingBoxes; ++i)
    dialog.SetChecked(100 + i, (ending.GetEndings() >> i) & 1);
  if (dialog.Execute() != IDOK)
    return 0;
  uint32_t mask = 0;
  for (int i = 0; i < kEndingBoxes; ++i)
    if (dialog.IsChecked(100 + i))
      mask |= 1u << i;
  // An ending that plays on no pass is no ending: the item keeps what it had.
  if (mask == 0)
    return 0;
  ending.SetEndings(mask);
  return 1;
}

int EditPerformanceStyle(TWindow* parent, TPerformanceStyle& style) {
  TItemDialog dialog(parent, 559, "Performance Style", kPerformanceStyleRows);
  // The style number serves as the list index as it stands, so the order of name list 23 decides
  // which name a style shows.
  dialog.SetValue(101, style.GetStyle());
  ShowDisplay(dialog, style);
  if (dialog.Execute() != IDOK)
    return 0;
  style.SetStyle(dialog.GetValue(101));
  StoreDisplay(dialog, style);
  return 1;
}

int EditTempoVariance(TWindow* parent, TTempoVariance& variance) {
  TItemDialog dialog(parent, 558, "Tempo Variance", kTempoVarianceRows);
  dialog.SetValue(101, variance.GetKind());
  dialog.SetValue(102, variance.GetDelay());
  ShowDisplay(dialog, variance);
  if (dialog.Execute() != IDOK)
    return 0;
  variance.SetKind(dialog.GetValue(101));
  variance.SetDelay(dialog.GetValue(102));
  StoreDisplay(dialog, variance);
  return 1;
}

int EditDynamicVariance(TWindow* parent, TDynamicVariance& variance) {
  TItemDialog dialog(parent, 560, "Dynamic Variance", kDynamicVarianceRows);
  dialog.SetValue(101, variance.GetKind());
  ShowDisplay(dialog, variance);
  if (dialog.Execute() != IDOK)
    return 0;
  variance.SetKind(dialog.GetValue(101));
  StoreDisplay(dialog, variance);
  return 1;
}

int EditDynamic(TWindow* parent, TDynamicLevelData& dynamic) {
  TItemDialog dialog(parent, 538, "Dynamics", kDynamicRows);
  // The buffer is filled by id, so the order of these calls is free. After OK it matters: an
  // override is set before the value that depends on it.
  dialog.SetChecked(102, dynamic.GetOverrideVolume());
  dialog.SetValue(103, dynamic.GetVolume());
  dialog.SetChecked(104, dynamic.GetOverrideVelocity());
  dialog.SetValue(105, dynamic.GetVelocity());
  dialog.SetValue(101, dynamic.GetLevel());
  ShowDisplay(dialog, dynamic);
  dialog.SetChecked(112, dynamic.IsHiddenInPrint());
  if (dialog.Execute() != IDOK)
    return 0;
  // A volume or velocity that is not overridden keeps what the item held.
  dynamic.SetOverrideVolume(dialog.IsChecked(102));
  // Asks the item, which has just taken the box's state. With box 102 cleared, a volume typed as
  // 90 is dropped and the old one stays.
  if (dynamic.GetOverrideVolume())
    dynamic.SetVolume(dialog.GetValue(103));
  dynamic.SetOverrideVelocity(dialog.IsChecked(104));
  if (dynamic.GetOverrideVelocity())
    dynamic.SetVelocity(dialog.GetValue(105));
  dynamic.SetLevel(dialog.GetValue(101));
  StoreDisplay(dialog, dynamic);
  dynamic.SetHiddenInPrint(dialog.IsChecked(112));
  return 1;
}

int EditTextExpression(TWindow* parent, TTextExpression& text) {
  TItemDialog dialog(parent, 561, "Text Expression", kTextExpressionRows);
  // The field has room for kMaxTextLength bytes and a zero. A character is one byte in code page
  // 1252, so a text of full length passes whole.
  dialog.SetText(101, text.GetText());
  ShowDisplay(dialog, text);
  dialog.SetValue(112, text.GetTextStyle());
  if (dialog.Execute() != IDOK)
    return 0;
  // Unlike an empty set of endings, an empty text is not refused here but passed to the item.
  text.SetText(dialog.GetText(101));
  StoreDisplay(dialog, text);
  text.SetTextStyle(dialog.GetValue(112));
  return 1;
}

// Passes on the result of the function it chooses. A kind without a case gives 0, as Cancel does
// in the dialogs above, so a caller cannot tell the two apart.
int EditItemInDialog(TWindow* parent, TNotatedItem& item) {
  // The casts are unchecked, so GetItemType must name the item's real class.
  switch (item.GetItemType()) {
  case ItemClef:
    return EditClef(parent, static_cast<TClefData&>(item));
  case ItemKeySignature:
    return EditKeySig(parent, static_cast<TKeyData&>(item));
  case ItemBarLine:
    return EditBarLine(parent, static_cast<TBarLineData&>(item));
  case ItemSpecialEnding:
    return EditSpecialEnding(parent, static_cast<TSpecialEnding&>(item));
  case ItemTimeSignature:
    return EditTimeSig(parent, static_cast<TTimeSignatureData&>(item));
  case ItemTempo:
    return EditTempo(parent, static_cast<TTempoData&>(item));
  case ItemDynamicLevel:
    return EditDynamic(parent, static_cast<TDynamicLevelData&>(item));
  case ItemSustainPedal:
    return EditSustainPedal(parent, static_cast<TSustainPedal&>(item));
  case ItemFlowDirection:
    return EditFlowDirection(parent, static_cast<TFlowDirection&>(item));
  case ItemController:
    return EditController(parent, static_cast<TGenericControl&>(item));
  case ItemTempoVariance:
    return EditTempoVariance(parent, static_cast<TTempoVariance&>(item));
  case ItemDynamicVariance:
    return EditDynamicVariance(parent, static_cast<TDynamicVariance&>(item));
  case ItemPerformanceStyle:
    return EditPerformanceStyle(parent, static_cast<TPerformanceStyle&>(item));
  case ItemTextExpression:
    return EditTextExpression(parent, static_cast<TTextExpression&>(item));
  case ItemPatch:
    return EditPatch(parent, static_cast<TPatchData&>(item), false);
  default:
    return 0;
  }
}
