// The dialogs of the notation items: one function per item kind runs the kind's dialog modally on the
// item. Each returns 1 when the user pressed OK and the dialog wrote the item, else 0; on Cancel the item
// is untouched. The caller records the undo step first and drops it again when the answer is 0. Notes,
// rests and chords have no dialog; the patch item's is the patch dialog.
#pragma once

class TBarLineData;
class TClefData;
class TDynamicLevelData;
class TDynamicVariance;
class TFlowDirection;
class TGenericControl;
class TKeyData;
class TNotatedItem;
class TPerformanceStyle;
class TSpecialEnding;
class TSustainPedal;
class TTempoData;
class TTempoVariance;
class TTextExpression;
class TTimeSignatureData;
class TWindow;

int EditClef(TWindow* parent, TClefData& clef);
int EditKeySig(TWindow* parent, TKeyData& key);
int EditTimeSig(TWindow* parent, TTimeSignatureData& timeSignature);
int EditBarLine(TWindow* parent, TBarLineData& barLine);
int EditSpecialEnding(TWindow* parent, TSpecialEnding& ending);
int EditSustainPedal(TWindow* parent, TSustainPedal& pedal);
int EditFlowDirection(TWindow* parent, TFlowDirection& flow);
int EditController(TWindow* parent, TGenericControl& controller);
int EditPerformanceStyle(TWindow* parent, TPerformanceStyle& style);
int EditTempo(TWindow* parent, TTempoData& tempo);
int EditTempoVariance(TWindow* parent, TTempoVariance& variance);
int EditDynamic(TWindow* parent, TDynamicLevelData& dynamic);
int EditDynamicVariance(TWindow* parent, TDynamicVariance& variance);
int EditTextExpression(TWindow* parent, TTextExpression& text);

// The dialog of the item's kind, chosen by its type code: what the editing control's host runs when an
// item is edited at the caret or inserted through its dialog. 0 for a kind without a dialog here.
int EditItemInDialog(TWindow* parent, TNotatedItem& item);
