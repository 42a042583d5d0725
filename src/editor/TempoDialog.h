// TTempoDlg: the tempo dialog. The tempo is shown counted in the chosen base note value; choosing another
// base converts the number shown, so that the music plays at the same speed.
#pragma once

#include "editor/ItemDialog.h"

class TTempoDlg : public TItemDialog {
public:
  static constexpr int kMinTempo = 20;
  static constexpr int kMaxTempo = 750;

  // tempo: counted in base.
  TTempoDlg(TWindow* parent, int tempo, int base);

  int GetTempo() const { return GetValue(100); }
  int GetBase() const { return GetValue(101); }

  // The tempo counted in the new base that plays as fast as tempo counted in the old one, within
  // kMinTempo..kMaxTempo. It goes through the value the item stores, so a base changed and changed back
  // gives the number it started from.
  static int ConvertTempo(int tempo, int oldBase, int newBase);

  void EvBaseChanged();

private:
  int m_base; // the base the tempo shown is counted in

public:
  DECLARE_RESPONSE_TABLE(TTempoDlg);
};
