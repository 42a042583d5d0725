// TBarLineData: a bar line (type 2). Item 0 and the last item of every staff are bar lines.
#pragma once

#include "ntn/NotatedItem.h"

enum TBarLineStyle : int {
  BarSingle = 0,
  BarDouble = 1,
  BarSectionOpen = 2,
  BarSectionClose = 3,
  BarLocalRepeatOpen = 4,
  BarLocalRepeatClose = 5,
  BarMasterRepeatOpen = 6,
  BarMasterRepeatClose = 7,
  // A draw kind only, never stored: a bar crossed by two slashes.
  BarSlashMark = 8,
};

class TBarLineData : public TNotatedItem {
public:
  explicit TBarLineData(TBarLineStyle style = BarSingle, int repeatCount = 1);
  explicit TBarLineData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemBarLine; }
  void Write(TQMXStream& stream) const override;

  // Bar counting: a bar line with no note-like item between it and the bar line before is not counted;
  // with no note-like item before it at all, only item 0 is.
  void Audit(TMusicStaff& staff, int index) override;
  // Starts a bar (the bar accidentals from the key) and counts the repeat passes of its style.
  void AdvanceTime(TMusicRunningData& running) override;
  // Repeat closes jump back while passes remain; the pass is compared before this bar line counts it.
  int NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  int GetPosition() const override { return 0; }
  int GetTopPosition() const override { return -4; }
  int GetBottomPosition() const override { return 4; }

  TBarLineStyle GetStyle() const { return static_cast<TBarLineStyle>(m_style); }
  // How often a local repeat is played (1 = once).
  int GetRepeatCount() const { return m_repeatCount; }
  // Style and repeat count; the not-counted flag stays.
  void Set(TBarLineStyle style, int repeatCount);
  // A bar line that follows another with no note between them does not start a bar; the audit decides.
  bool CountsAsBar() const { return !m_notCounted; }

  // Where a bar line stands on its line, for the layout's questions below.
  struct TLinePlace {
    int index = 0;                    // the item's index in its staff
    int lastIndex = 0;                // the staff's last index
    bool orchestralStaff = false;     // the staff's style is orchestral
    bool layoutHasOrchestral = false; // some visible staff of the layout is orchestral
    bool carried = false;             // the placement stands at the start of a line for a bar line carried over
    bool lastPlacement = false;       // the placement is the line's last
    bool editView = true;             // laid out for the editor, not for print
  };
  // The style it is drawn in: the opening bar line of a staff that is not orchestral is a section open
  // when the layout holds an orchestral staff, else single; a carried closing bar line is single.
  TBarLineStyle GetDrawKind(const TLinePlace& place) const;
  // Whether it shows its bar number (never with no bar-number style, for a bar line that does not count,
  // the staff's last item or a local repeat close); in the editor always otherwise, in print only a carried
  // bar line at the start of a line that is not the line's last placement.
  bool ShowsBarNumber(const TLinePlace& place, bool barNumbersShown) const;

  // Line layout (SignLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;
  int GetSpacing(TItemLine& line, const TItemPlacement& placement) const override;
  // Where the bar line stands on the line, for GetDrawKind and ShowsBarNumber.
  TLinePlace PlaceOn(TItemLine& line, const TItemPlacement& placement) const;
  void SetNotCounted(bool notCounted) { m_notCounted = notCounted; }

private:
  int m_style = BarSingle; // 0..127
  bool m_notCounted = false;
  int m_repeatCount = 1; // 0..255
};
