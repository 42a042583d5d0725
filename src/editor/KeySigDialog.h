// TKeySigDlg: the key signature dialog. It edits two letter masks, sharps and flats (bit n for letter n,
// A = 0), either through a list of the major and minor keys or letter by letter through 21 radio buttons
// (ids 100-120: letter (id - 100) / 3, and in that letter's column the sharp, the flat and the natural).
#pragma once

#include "editor/ItemDialog.h"

#include <cstdint>

class TKeySigDlg : public TItemDialog {
public:
  static constexpr unsigned kFirstRadio = 100;
  static constexpr unsigned kLastRadio = 120;
  static constexpr unsigned kKeyList = 121;
  // Rows of the key list: "User Defined", then the 30 keys.
  static constexpr int kKeyRows = 31;

  TKeySigDlg(TWindow* parent, uint16_t sharps, uint16_t flats);

  uint16_t GetSharps() const { return m_sharps; }
  uint16_t GetFlats() const { return m_flats; }

  // The masks of the key in the list's row (1-30); false for row 0 and rows past the keys.
  static bool KeyOfRow(int row, uint16_t& sharps, uint16_t& flats);

  void EvLetterClicked(unsigned id);
  void EvKeyChosen();

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  // Each letter's radio from the masks: the sharp when its sharp bit is set, else the flat when its flat
  // bit is, else the natural.
  void ShowMasks();
  void EnableLetters(bool enable);

  uint16_t m_sharps;
  uint16_t m_flats;

public:
  DECLARE_RESPONSE_TABLE(TKeySigDlg);
};
