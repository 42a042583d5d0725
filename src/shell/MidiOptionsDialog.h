// The Midi page of the options dialog (play back options and the devices the ports use) and the MIDI timer
// dialog it opens. Accepting the page first opens every device of the used list; one that fails keeps the
// page open with the "Device Failure" box naming it.
#pragma once

#include "shell/DialogBases.h"
#include "shell/OptionsPages.h"

#include <cstdint>
#include <string>
#include <vector>

class TMainOptionsDlg;
class TMidiNameList;
class TMidiPlayer;
class TQMXComboBox;
class TEditNumber;

// The play selection of the list "from beginning", "from insertion point", "from current measure", "from 1
// measure back", ... as the two options PlayFromCaret and PlayLeadInMeasures hold it.
struct TPlayStart {
  int32_t FromCaret;
  int32_t LeadInMeasures;
};
// Selection 0 is the beginning (0, 0); selection k >= 1 is (1, k - 1).
TPlayStart PlayStartOfSelection(int selection);
// The reverse, kept inside the list's 6 entries.
int PlaySelectionOf(TPlayStart start);

// The text of the "Device Failure" box for the items of the list whose bits are set in failed.
std::string DeviceFailureText(const TMidiNameList& list, unsigned failed);

// The Midi page's fields, in the order of its controls.
struct TMidiOptionsData {
  int32_t Buffers;
  int32_t PlaySelection;
  int32_t PortUsage;
};

class TMidiOptionsDlg : public TOptionsPage {
public:
  static constexpr unsigned ResourceId = 565;
  // As many devices as there are ports.
  static constexpr int MaxUsedDevices = 16;

  explicit TMidiOptionsDlg(TMainOptionsDlg* owner);
  void TransferData(TTransferDirection direction) override;
  bool CanClose() override;

  void UpdateButtons();
  void CmAddDevice();
  void CmRemoveDevice();
  void CmTimer();
  void EvListChanged();

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  void MoveDevice(TListBox& from, TListBox& to);

  TMidiOptionsData m_data{};
  TEditNumber* m_buffers;
  TQMXComboBox* m_play;
  TQMXComboBox* m_portUsage;
  TListBox* m_available;
  TListBox* m_used;
  TButton* m_add;
  TButton* m_remove;

public:
  DECLARE_RESPONSE_TABLE(TMidiOptionsDlg);
};

// "Configure MIDI Timer": the player's timer period (1 to 50 ms) and resolution (1 to 25 ms); OK sets them
// and writes them to the ini file.
class TMidiAdvConfigDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 547;
  TMidiAdvConfigDlg(TWindow* parent, TMidiPlayer* player);

  void CmSuggest();
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  TMidiPlayer* m_player;
  TEditNumber* m_period;
  TEditNumber* m_resolution;

public:
  DECLARE_RESPONSE_TABLE(TMidiAdvConfigDlg);
};
