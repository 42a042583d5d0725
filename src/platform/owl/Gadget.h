// Gadgets: the light-weight parts of a gadget window (a bar). A gadget is not a window of its own: it has
// bounds in its window's client coordinates, a border style, borders and margins, and it paints, measures
// and takes the mouse through the window that holds it (see GadgetWindow.h).
//
// The rectangles of a gadget, from the outside in: its bounds; the borders (drawn in the border style);
// the margins; the inner rectangle, where its contents go.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <string>

class TDC;
class TGadgetWindow;

// Four widths, one for each side.
struct TBorders {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TBorders&, const TBorders&) = default;
};

// Margins with their unit: pixels, layout units (an eighth of the window font's height) or border units
// (the system's border width and height).
struct TMargins {
  enum TUnits { Pixels, LayoutUnits, BorderUnits };
  TUnits Units = LayoutUnits;
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  TMargins() = default;
  TMargins(TUnits units, int left, int right, int top, int bottom)
      : Units(units), Left(left), Right(right), Top(top), Bottom(bottom) {}
  // The margins in pixels, for a window font of the given height.
  TBorders InPixels(int fontHeight) const;
};

class TGadget {
public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };

  explicit TGadget(int id = 0, TBorderStyle borderStyle = None);
  TGadget(const TGadget&) = delete;
  TGadget& operator=(const TGadget&) = delete;
  virtual ~TGadget();

  int GetId() const { return m_id; }
  TGadgetWindow* GetGadgetWindow() const { return m_window; }

  // --- looks and size
  TBorderStyle GetBorderStyle() const { return m_borderStyle; }
  // Sets the style and the border widths that go with it (none 0, embossed 2, the others 1).
  virtual void SetBorderStyle(TBorderStyle style);
  const TBorders& GetBorders() const { return m_borders; }
  void SetBorders(const TBorders& borders);
  const TMargins& GetMargins() const { return m_margins; }
  void SetMargins(const TMargins& margins);
  // The margins in pixels for the window's font.
  TBorders MarginsInPixels() const;
  // Whether the window gives this gadget the width left over by the others (its desired width is a minimum).
  bool WideAsPossible = false;
  // A gadget with ShrinkWrap keeps its desired size; without it the window stretches it to the bar's depth.
  bool ShrinkWrapWidth = true;
  bool ShrinkWrapHeight = true;

  // The size the gadget wants: its borders and margins, to which a derived gadget adds its contents.
  virtual void GetDesiredSize(TSize& size);
  // Where the window has placed it (client coordinates of the window).
  const TRect& GetBounds() const { return m_bounds; }
  virtual void SetBounds(const TRect& bounds);
  // The bounds less borders and margins.
  TRect GetInnerRect() const;
  bool PtIn(const TPoint& point) const;

  // --- state
  bool GetEnabled() const { return m_enabled; }
  virtual void SetEnabled(bool enabled);
  // A gadget that tracks the mouse gets MouseEnter, MouseMove and MouseLeave while the pointer is over it.
  bool GetTrackMouse() const { return m_trackMouse; }
  void SetTrackMouse(bool track) { m_trackMouse = track; }

  // --- painting: in the window's client coordinates, on the window's device context
  virtual void Paint(TDC& dc);
  virtual void PaintBorder(TDC& dc);
  // Marks the gadget's bounds for repainting; Update paints them at once.
  void Invalidate();
  void Update();

  // --- mouse, in the window's client coordinates. The base LButtonDown captures the mouse for the gadget
  // when it tracks the mouse, LButtonUp releases it.
  virtual void MouseEnter(unsigned modKeys, const TPoint& point) {}
  virtual void MouseMove(unsigned modKeys, const TPoint& point) {}
  virtual void MouseLeave(unsigned modKeys, const TPoint& point) {}
  virtual void LButtonDown(unsigned modKeys, const TPoint& point);
  virtual void LButtonUp(unsigned modKeys, const TPoint& point);

  // --- the window's idle enabling and colour changes
  virtual void CommandEnable() {}
  virtual void SysColorChange() {}

protected:
  // Told when the gadget joins or leaves a window.
  virtual void Inserted() {}
  virtual void Removed() {}

private:
  friend class TGadgetWindow;
  int m_id;
  TBorderStyle m_borderStyle = None;
  TBorders m_borders;
  TMargins m_margins;
  TRect m_bounds;
  bool m_enabled = true;
  bool m_trackMouse = false;
  TGadgetWindow* m_window = nullptr;
};

// A gadget that shows one line of text, sized for a number of characters of the window's font.
class TTextGadget : public TGadget {
public:
  enum TAlign { Left, Center, Right };

  TTextGadget(int id = 0, TBorderStyle borderStyle = Recessed, TAlign align = Left, unsigned numChars = 10,
              const std::string& text = {});

  const std::string& GetText() const { return m_text; }
  // Takes the text as it is (UTF-8); repaints only when it changed.
  void SetText(const std::string& text);
  TAlign GetAlign() const { return m_align; }
  unsigned GetNumChars() const { return m_numChars; }

  // Width: the characters at the font's average width; height: the font's height; both with the
  // borders and margins.
  void GetDesiredSize(TSize& size) override;
  // The text in the window's font on the button face, cut where it would leave the inner rectangle.
  void Paint(TDC& dc) override;

private:
  std::string m_text;
  TAlign m_align;
  unsigned m_numChars;
};

// Empty space between gadgets, of the given width (in a horizontal window) or height (in a vertical one).
class TSeparatorGadget : public TGadget {
public:
  explicit TSeparatorGadget(int size = 6);
  void GetDesiredSize(TSize& size) override;
  void Paint(TDC&) override {}

private:
  int m_size;
};
