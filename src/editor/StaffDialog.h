// The staff dialog ("Staff Specification"): one staff's name, partition, place in the score, style,
// vertical room, MIDI port and channel, mute, instrument, transposition, volume and pan. The staff changes
// only on OK; its instrument is edited on a working copy through the patch dialog until then.
//
// The decisions of the dialog (the name check, the move to the chosen place, the texts it shows) are plain
// functions, tested without a window.
#pragma once

#include "editor/PatchInfo.h"
#include "shell/DialogBases.h"

#include <functional>
#include <string>

class TCheckBox;
class TComboBox;
class TEditNumber;
class TMidiNameList;
class TMusicScore;
class TMusicStaff;
class TQMXComboBox;
class TQMXEdit;
class TQMXStatic;

// A transposition with its sign always written: "-3", "+0", "+12".
std::string FormatTransposition(int semitones);
// The bank as the staff dialog shows it: "%d" when bank select is on and a patch is set, else "Off".
std::string FormatBankSelect(const TPatchInfo& info);
// The patch as "%d", or "<None>" for 0.
std::string FormatPatchSelect(const TPatchInfo& info);

enum class TStaffNameCheck { Accepted, Empty, InUse };
// name: as typed, at most 24 characters; blanks and tabs around it are removed. A name that another staff
// of the score has exactly (case matters) is in use; the staff's own name is not.
TStaffNameCheck CheckStaffName(const TMusicScore& score, int staffIndex, std::string& name);

// Moves staff `index` to the place chosen in the position list: entry p of the list stands before the
// staff at p, and the last entry is the end of the score. Choosing the staff's own entry or the one right
// after it moves nothing. Returns the staff's new index.
int MoveStaffToPosition(TMusicScore& score, int index, int position);

// Where the staff dialog takes the names of the 16 MIDI output ports from (the program sets it to its port
// manager at start-up). Without a source every port reads "<Unavailable>".
using TPortNameSource = std::function<void(TMidiNameList&)>;
void SetPortNameSource(TPortNameSource source);

class TSongPartDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 529;
  static constexpr unsigned IdName = 100;
  static constexpr unsigned IdDevice = 101;
  static constexpr unsigned IdChannel = 102;
  static constexpr unsigned IdMuted = 103;
  static constexpr unsigned IdBankSelect = 104;
  static constexpr unsigned IdPatchSelect = 105;
  static constexpr unsigned IdUpper = 106;
  static constexpr unsigned IdLower = 107;
  static constexpr unsigned IdPartition = 108;
  static constexpr unsigned IdStyle = 109;
  static constexpr unsigned IdPosition = 110;
  static constexpr unsigned IdInstrument = 111;
  static constexpr unsigned IdTransposition = 112;
  static constexpr unsigned IdVolume = 120;
  static constexpr unsigned IdPan = 121;

  TSongPartDlg(TWindow* parent, TMusicScore& score, int staffIndex);

  // The patch dialog on the working copy; the two statics show the result.
  void CmInstrument();
  // OK: the number ranges, then the name; when both agree the staff takes every setting and its place.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  void ShowPatch();
  void Store();

  TMusicScore& m_score;
  TMusicStaff& m_staff;
  int m_index;
  TPatchInfo m_patch;

  TQMXEdit* m_name;
  TComboBox* m_partition;
  TQMXComboBox* m_position;
  TQMXComboBox* m_style;
  TEditNumber* m_upper;
  TEditNumber* m_lower;
  TQMXComboBox* m_device;
  TQMXComboBox* m_channel;
  TCheckBox* m_muted;
  TQMXStatic* m_bankSelect;
  TQMXStatic* m_patchSelect;
  TQMXComboBox* m_transposition;
  TEditNumber* m_volume;
  TEditNumber* m_pan;

public:
  DECLARE_RESPONSE_TABLE(TSongPartDlg);
};

// Runs the staff dialog on the score's staff; with noCentre it opens where its layout puts it. 1 on OK.
int RunStaffDialog(TWindow* parent, TMusicScore& score, int staffIndex, bool noCentre);
