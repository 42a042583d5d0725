// Gadget windows: a window that holds a list of gadgets (Gadget.h), lays them out in a row or a column,
// paints them, hands them the mouse and asks their commands' state at idle. The bars of the program (the
// status bar, the tool bars) are gadget windows.
//
// Layout: the client rectangle, less the non-client band (EvNCCalcSize) and the window's margins, is
// tiled from the left (or the top) in list order; each gadget gets its desired size along the row, and the
// gadgets that are WideAsPossible share what is left. Across the row a gadget keeps its desired depth
// when it shrink-wraps that way, else it gets the row's depth. GetDesiredSize and TileGadgets are the hooks
// a bar overrides to lay itself out otherwise.
//
// Mouse: a move goes to the gadget that has captured the mouse, else to the gadget under the pointer.
// Gadgets that track the mouse get MouseEnter when the pointer comes over them and MouseLeave when it goes
// (also when it leaves the window). A gadget captures the mouse with GadgetSetCapture, normally from its
// LButtonDown, and releases it with GadgetReleaseCapture.
//
// Hints: SetHintCommand tells the frame, as a menu selection (WM_MENUSELECT), which command's hint to
// show; -1 asks it to clear the hint. The hint mode says when the gadgets report: never, while a button is
// pressed, or when the mouse enters them.
#pragma once

#include "platform/owl/Gadget.h"
#include "platform/owl/Window.h"

#include <memory>
#include <vector>

// The menu selection a gadget window sends to its frame for a hint: the command id in the low word of the
// first parameter; 0xFFFF in the high word with a zero second parameter when the hint is to be cleared.
inline constexpr unsigned WM_MENUSELECT = 0x011F;
inline constexpr unsigned MF_MENUCLOSED = 0xFFFF;
// Flags in the high word of a menu selection from a menu: the item opens a popup, or is the system menu's.
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_SYSMENU = 0x2000;

enum TPlacement { Before, After };

class TGadgetWindow : public TWindow {
public:
  enum TTileDirection { Horizontal, Vertical };
  enum THintMode { NoHints, PressHints, EnterHints };

  // The font is the window's for every gadget (TGadgetWindowFont when none is given).
  TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal, const TFontDesc* font = nullptr);
  ~TGadgetWindow() override;

  // --- the gadget list; the window owns its gadgets
  // Inserts before or after the sibling; without a sibling, at the end (After) or at the front (Before).
  virtual void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr);
  // Takes the gadget out of the list and gives it back to the caller (null when it is not in the list).
  virtual TGadget* Remove(TGadget& gadget);
  unsigned NumGadgets() const { return static_cast<unsigned>(m_gadgets.size()); }
  TGadget* FirstGadget() const { return m_gadgets.empty() ? nullptr : m_gadgets.front().get(); }
  TGadget* NextGadget(const TGadget& gadget) const;
  TGadget* GadgetWithId(int id) const;
  TGadget* GadgetAt(unsigned index) const;
  // The gadget whose bounds hold the point, or null.
  TGadget* GadgetFromPoint(const TPoint& point) const;

  // --- looks
  TTileDirection GetDirection() const { return m_direction; }
  const TFontDesc& GetFont() const { return m_font; }
  // The height of a line of the font, as a text gadget measures it.
  int GetFontHeight() const;
  void SetMargins(const TMargins& margins);
  const TMargins& GetMargins() const { return m_margins; }

  // --- layout hooks
  // The size the window wants: in a horizontal window, the gadgets' widths side by side and the deepest
  // gadget's height, with the margins. A window with a non-client band adds the band itself.
  virtual void GetDesiredSize(TSize& size);
  // Places the gadgets (see the file comment) and returns the rectangle they were tiled in.
  virtual TRect TileGadgets();
  // Tiles again and repaints; done on every insert, removal, margin change and resize.
  void LayoutSession();
  // The client rectangle less the non-client band.
  TRect GetInnerClientRect() const;

  // The edges the frame's layout ties to the same edges of the frame, as bits (left 0x100, top 0x200,
  // right 0x400, bottom 0x800): the frame that docks the bar says which; those edges lie along the frame's
  // border. None at first.
  unsigned GetLayoutTiedEdges() const { return m_layoutTiedEdges; }
  void SetLayoutTiedEdges(unsigned edges) { m_layoutTiedEdges = edges; }

  // --- mouse capture by a gadget
  bool GadgetSetCapture(TGadget& gadget);
  void GadgetReleaseCapture(TGadget& gadget);
  TGadget* GetCapturedGadget() const { return m_capture; }

  // --- hints
  THintMode GetHintMode() const { return m_hintMode; }
  void SetHintMode(THintMode mode) { m_hintMode = mode; }
  // Sends the frame the hint of the command, or -1 to clear it.
  virtual void SetHintCommand(int id);

  // --- idle: at the first idle call each gadget's CommandEnable runs.
  bool IdleAction(long idleCount) override;

  // --- painting
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  // The gadgets that meet the rectangle, in list order.
  virtual void PaintGadgets(TDC& dc, bool erase, const TRect& rect);
  // Repaints the gadget's bounds at once (now) or later.
  void InvalidateGadget(const TGadget& gadget, bool now);

  // --- handlers a derived bar may extend
  void EvMouseMove(unsigned modKeys, const TPoint& point) override;
  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const TPoint& point) override;
  void EvMouseLeave() override;
  void EvSize(const TSize& size) override;
  // System colours changed: every gadget's SysColorChange, then a repaint.
  virtual void EvSysColorChange();

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
  // The non-client band: moves the sides of the client rectangle inward (none by default). It depends
  // only on the window's class, so asking for it changes nothing.
  virtual void EvNCCalcSize(TRect& clientRect) const {}
  // Paints the non-client band; the rectangle is the whole window at the origin.
  virtual void EvNCPaint(TDC& dc, const TRect& windowRect) {}
  // The gadget that starts where the previous one ended; a status bar puts space between them.
  virtual void PositionGadget(TGadget* previous, TGadget& next, TPoint& origin) {}
  TMargins m_margins;

private:
  void TrackMouseOver(unsigned modKeys, const TPoint& point);

  TTileDirection m_direction;
  TFontDesc m_font;
  std::vector<std::unique_ptr<TGadget>> m_gadgets;
  TGadget* m_capture = nullptr;
  TGadget* m_mouseOver = nullptr;
  THintMode m_hintMode = PressHints;
  unsigned m_layoutTiedEdges = 0;
};

// The font of the bars: a sans-serif face of the given points at 96 pixels per inch.
TFontDesc TGadgetWindowFont(int pointSize = 8, bool bold = false, bool italic = false);

// A bar of controls along a side of a frame: a horizontal gadget window with small margins, the base of
// the tool bars.
class TControlBar : public TGadgetWindow {
public:
  explicit TControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                       const TFontDesc* font = nullptr);
};
