// The tool bar button: a gadget showing a 16-colour bitmap, acting as a command button, as one of a group of
// mutually exclusive buttons, or as an on/off toggle, in the 3-D look of either shell. It renders its four
// images (normal, disabled, indeterminate, down) once, as one strip of cels, and paints by copying one cel.
//
// Also here: the drawing pieces the images are made of (the rectangle subtraction the face is filled around,
// the shape mask of a cel, the checkerboard hatch of a checked button).
#pragma once

#include "platform/gdi/DC.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Gadget.h"

#include <QImage>

#include <array>
#include <string>

class TWindow;

// The parts of `outer` that `inner` does not cover: when they do not overlap, `outer` alone; otherwise, in
// this order, the band above `inner` (outer's full width), the band below it, the band to its left and the
// band to its right (those two between the lower of the tops and the higher of the bottoms). Only bands that
// are not empty are given. Returns how many were written to `out`.
int SubtractRect(const TRect& outer, const TRect& inner, std::array<TRect, 4>& out);

// The mask of a cel: white where the cel has the face colour, black elsewhere; the size of `cel`.
QImage MakeShapeMask(const QImage& cels, const TRect& cel, TColor face);

// The checked-button pattern: 8 x 8, rows alternately 0xAA and 0x55, the set bits in the highlight colour
// and the clear ones in the face colour; aligned to the image's origin.
TColor CheckerColor(int x, int y, TColor face, TColor highlight);

// Puts the checkerboard of the current face and highlight colours into the cel wherever its mask is white.
void HatchBackground(QImage& cels, const QImage& mask, const TRect& cel);

class TToolbarButtonGadget : public TGadget {
public:
  enum TType { Command = 0, Exclusive = 1, Toggle = 2 };
  enum TState { Up = 0, Down = 1, Indeterminate = 2 };
  enum TCel { CelNormal = 0, CelDisabled = 1, CelIndeterminate = 2, CelDown = 3 };

  // The bitmap of the resource id (the program's buttons use the command id), disabled and up by default.
  TToolbarButtonGadget(unsigned bitmapResource, int id, TType type = Command, bool enabled = false, TState state = Up);
  // The same with a named bitmap resource; the name is copied.
  TToolbarButtonGadget(const std::string& bitmapName, int id, TType type = Command, bool enabled = false,
                       TState state = Up);
  ~TToolbarButtonGadget() override;

  // The cel and 4 pixels each way on the new shell, 5 on the old (26 x 22 and 27 x 23 for 22 x 18).
  void GetDesiredSize(TSize& size) override;
  // Asks the command's state of the target (or the main window) with a button enabler.
  void CommandEnable() override;
  // The checked-button pattern takes the new colours and the images are made again.
  void SysColorChange() override;
  void Paint(TDC& dc) override;
  void MouseMove(unsigned modKeys, const TPoint& point) override;
  void MouseEnter(unsigned modKeys, const TPoint& point) override;
  void MouseLeave(unsigned modKeys, const TPoint& point) override;
  void LButtonDown(unsigned modKeys, const TPoint& point) override;
  void LButtonUp(unsigned modKeys, const TPoint& point) override;

  virtual void Activate(const TPoint& point);
  virtual void BeginPressed(const TPoint& point);
  virtual void BuildImages();
  virtual void CancelPressed(const TPoint& point);
  // Loads the bitmap with the standard button colours mapped to the system's; false when there is none.
  virtual bool LoadBitmap();
  virtual void FreeBitmap();

  // Command enabling's check state; an exclusive button set down pops up the rest of its group.
  void SetButtonState(TState state);
  TState GetButtonState() const { return m_state; }
  TType GetButtonType() const { return m_type; }
  bool IsPressed() const { return m_pressed; }
  // Where the command and its enabling query go; null means the application's main window.
  void SetTarget(TWindow* target) { m_target = target; }
  TWindow* GetTarget() const { return m_target; }

  // The four cels side by side (null until first needed), and the loaded bitmap's size.
  const QImage& GetCels() const { return m_cels; }
  TSize GetBitmapSize() const { return {m_bitmapWidth, m_bitmapHeight}; }
  // The cel Paint copies in the current state and look.
  TCel CurrentCel() const;

  // Bitmaps are at most this large each way.
  static constexpr int MaxBitmapSize = 128;

protected:
  // Takes a loaded bitmap, the standard button colours mapped to the system's; false for none or one
  // larger than MaxBitmapSize.
  bool TakeBitmap(QImage bitmap);

private:
  // The group of an exclusive button: the longest run of exclusive buttons around it in the bar's list.
  void PopUpGroup();
  void ShowHint();
  void ClearHint();
  TWindow* CommandWindow() const;
  void Repaint();
  bool DeepPress() const { return m_pressed && m_type != Command; }

  unsigned m_bitmapId = 0;
  std::string m_bitmapName;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
  QImage m_bitmap; // loaded, until the cels are made
  QImage m_cels;
  TState m_state;
  TType m_type;
  bool m_pressed = false;
  TWindow* m_target = nullptr;
};

// The enabler a button sends along the command route: Enable sets the button's enabled flag, SetCheck its
// state, SetText does nothing.
class TToolButtonGadgetEnabler : public TCommandEnabler {
public:
  explicit TToolButtonGadgetEnabler(TToolbarButtonGadget& button)
      : TCommandEnabler(static_cast<unsigned>(button.GetId())), m_button(button) {}
  void Enable(bool enable = true) override;
  void SetText(const std::string&) override {}
  void SetCheck(int state) override;

private:
  TToolbarButtonGadget& m_button;
};
