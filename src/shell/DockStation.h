// Dock stations: the four bands along the sides of the main frame's client area where tool bars dock, each
// arranging its bars in lines and drawing an etched edge toward the client area; and the dock area, the
// frame's client window that holds the four stations around the frame's own client (the MDI client).
//
// The stations are process-wide: the first tool bar made for a frame puts the dock area into the frame
// (EnsureDockStations) and the four stations into it, top, bottom, left and right.
#pragma once

#include "platform/owl/Window.h"

#include <cstdint>

class TFrameWindow;
class TToolbar;

class TDockStation : public TWindow {
public:
  // style: the location bit (ToolbarTop ...) and the edge flags of the edge toward the client; on the new
  // shell the edges are replaced by etched ones (top station: top and bottom; the others: toward the client).
  TDockStation(TWindow* parent, uint16_t style);
  ~TDockStation() override;

  uint16_t GetStationStyle() const { return m_stationStyle; }
  uint16_t GetLocation() const;
  bool IsHorizontal() const { return m_horizontal; }
  TToolbar* GetFirstBar() const { return m_firstBar; }

  // Appends the bar with its start-new-line flag and lays out.
  void AddBar(TToolbar& bar, bool startNewLine);
  // Takes the bar out of the list; the bar after it remembers in the bar's WasLineStart whether it started
  // a line, and starts one when the removed bar did. Hides the bar window.
  void RemoveBar(TToolbar& bar, bool layout);
  // Inserts the bar where it was released (screen point) and lays out.
  void DropBar(TToolbar& bar, const TPoint& screenPoint);
  // Places the bars in lines and sizes the station; the dock area then arranges the frame's client.
  void Layout();
  // The station's height (horizontal) or width (vertical) as the last layout left it.
  int GetThickness() const { return m_thickness; }
  // The edges' insets: the client area of the station in its window's coordinates.
  TRect GetStationClientRect() const;
  // A screen point in the station's client coordinates and back.
  TPoint ScreenToStation(const TPoint& point) const;
  TPoint StationToScreen(const TPoint& point) const;

  // Each docked bar in list order until one consumes the message. (The bars are the station's children,
  // so their buttons are enabled with the station's idle work, and a floating bar's with its frame's.)
  bool PreProcessMsg(unsigned message, unsigned key, const TPoint& screenPoint);
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  void EvSize(const TSize& size) override;
  // A right click on the station's empty part shows the bars' menu.
  void EvRButtonDown(unsigned modKeys, const TPoint& point) override;
  QWidget* GetClientWidget() const override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
  void PlaceInner();
  unsigned InsetFlags() const;

  uint16_t m_stationStyle;
  bool m_horizontal;
  TToolbar* m_firstBar = nullptr;
  int m_thickness = 0;
  QWidget* m_inner = nullptr; // the client area the bars live in (clips them to inside the edges)
};

// The frame's client window while it has dock stations: the four stations along its sides and the frame's
// own client in the middle.
class TDockArea : public TWindow {
public:
  explicit TDockArea(TFrameWindow& frame);
  ~TDockArea() override;

  TFrameWindow& GetFrame() const { return m_frame; }
  TWindow* GetInnerClient() const { return m_inner; }
  // The station of a location bit; null for anything else.
  TDockStation* Station(uint16_t location) const;
  // Arranges the stations (their thickness) and the inner client.
  void Relayout();
  // The inner client's rectangle on the screen.
  TRect ClientScreenRect() const;
  void EvSize(const TSize& size) override;

protected:
  void SetupWindow() override;
  // A system colour change goes on to the stations and the frame's client.
  LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
  TFrameWindow& m_frame;
  TWindow* m_inner;
  TDockStation* m_top;
  TDockStation* m_bottom;
  TDockStation* m_left;
  TDockStation* m_right;
};

// The dock area of the frame, made (with its stations) when the frame has none yet.
TDockArea& EnsureDockStations(TFrameWindow& frame);
// The process-wide dock area, or null.
TDockArea* GetDockArea();
