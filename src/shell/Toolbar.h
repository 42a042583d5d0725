// TToolbar: a dockable tool bar. It holds tool bar buttons (ToolbarButton.h) and lives in one of the four
// dock stations along the sides of the main frame's client area (DockStation.h), floats in a small frame of
// its own (ToolbarFrame.h), or is hidden. Its placement is kept in the settings store, one section
// "Toolbars\<title>" per bar, and it comes back where it was at the next start.
//
// Every bar registers in a process-wide registry and gets a show/hide command, 20310 for the first bar
// registered, 20311 for the next; the frame routes those commands through ToolbarCommand first. The bar's
// right-click menu lists every bar with a check mark for the visible ones.
//
// Dragging: pressing on the bar outside its buttons and moving the mouse shows an outline that snaps to a
// docking place near a side of the client area, or becomes the floating outline (always with Ctrl held);
// releasing places the bar there. Esc, or losing the mouse, cancels the drag.
#pragma once

#include "platform/owl/GadgetWindow.h"
#include "shell/ToolbarPlacement.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TDockStation;
class TDragOutline;
class TFrameWindow;
class TToolbarFrame;
class TMenu;

inline constexpr unsigned ToolbarFirstCommand = 20310;
inline constexpr unsigned ToolbarLastCommand = 20399;
// "Toolbar List": the dialog that shows and hides the bars.
inline constexpr unsigned CM_TOOLBARS = 20304;
// "Press the Ctrl key to prevent docking", shown while a bar is dragged.
inline constexpr unsigned IDS_TOOLBAR_DRAG = 20303;

class TToolbar : public TControlBar {
public:
  static constexpr int MaxShapes = 32;

  // A bar for the frame with the title (also its settings section), the creator's style (location and
  // edge bits) and start-new-line flag; the font of its gadgets. Reads the bar's settings, creates the
  // frame's four dock stations when they do not exist yet and goes into the station of its location.
  TToolbar(TFrameWindow& frame, const std::string& title, uint16_t style = ToolbarTop | 0x0800,
           bool startNewLine = true, const TFontDesc* font = nullptr);
  ~TToolbar() override;

  unsigned GetCommandId() const { return m_commandId; }
  uint16_t GetStyle() const { return m_style; }
  uint16_t AllowedDocks = ToolbarLocationMask;
  bool GetShowDisabled() const { return m_showDisabled; }
  void SetShowDisabled(bool show);
  bool StartNewLine = true;
  bool WasLineStart = false;
  // Links of the station's list of docked bars.
  TToolbar* NextInStation = nullptr;
  TToolbar* PrevInStation = nullptr;
  // Where the bar sits in its station (station client coordinates), remembered when it leaves. Until then
  // below every line, so a bar that has not been docked yet docks on a line of its own.
  TPoint DockedPos{0, 30000};
  int GetXFramePosition() const { return m_xFramePosition; }
  int GetYFramePosition() const { return m_yFramePosition; }
  TToolbarFrame* GetFloatingFrame() const { return m_floatingFrame; }
  const std::string& GetTitle() const { return GetCaption(); }
  const std::string& GetSettingsSection() const { return m_settingsSection; }

  // The one way to dock, float, show or hide the bar. With `remember`, a visible bar keeps where it is now
  // (docked: its place in the station; floating: its frame's position) for when it comes back.
  void SetStyle(uint16_t style, bool remember);
  // Writes the placement to the settings store.
  void SaveSettings();

  // Floating shapes: one per distinct row count, from the single row to one gadget per row.
  void ComputeShapes();
  int GetShapeCount() const { return m_shapeCount; }
  TSize GetShapeSize(int index) const;
  int GetShapeRows(int index) const;
  int GetFloatingSize() const { return m_floatingSize; }
  void SetFloatingSize(int index);
  // The shape index alone, while a frame side is tracked (the frame is sized when the button comes up).
  void SetFloatingSizeQuietly(int index) { m_floatingSize = ClampShapeIndex(index, m_shapeCount); }
  void SetFramePosition(TPoint position) {
    m_xFramePosition = position.x;
    m_yFramePosition = position.y;
  }
  // The layout for a style with `rows` requested rows (0: none), with or without placing the gadgets.
  TSize LayoutGadgets(uint16_t style, int rows, int* rowCount, bool position);
  // The floating frame's decoration: sizing border and small caption.
  TSize GetFrameBorder() const { return m_frameBorder; }
  int GetSmallCaptionHeight() const { return m_smallCaptionHeight; }

  void GetDesiredSize(TSize& size) override;
  TRect TileGadgets() override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  // The right-click menu: a checked item per visible bar (in registry order), then the "Toolbar List" item.
  virtual void BuildContextMenu(TMenu& menu);
  // Whether the main window is there and enabled (no modal dialog is up).
  virtual bool IsFrameEnabled() const;
  // Ctrl during a drag, the tool tip on clicks and keys, the right-click menu. True when consumed.
  virtual bool PreProcessMsg(unsigned message, unsigned key, const TPoint& screenPoint);

  // --- dragging (also started from the floating frame's caption)
  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const TPoint& point) override;
  void EvLButtonDblClk(unsigned modKeys, const TPoint& point) override;
  void EvRButtonDown(unsigned modKeys, const TPoint& point) override;
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvKeyUp(unsigned key, unsigned repeatCount, unsigned flags) override;
  bool IdleAction(long idleCount) override;
  // Starts a drag at the point (screen coordinates).
  void BeginDrag(const TPoint& screenPoint);
  // One drag step with the pointer at the point (screen) and Ctrl up or down.
  void DragTo(const TPoint& screenPoint, bool control);
  // Ends the drag and places the bar as the outline shows.
  void EndDrag();
  // Ends the drag and leaves the bar where it was (Esc, the mouse taken by another window).
  void CancelDrag();
  bool IsDragging() const { return m_dragging; }
  uint16_t GetDragStyle() const { return m_dragStyle; }
  const TRect& GetDragRect() const { return m_dragRect; }
  // Draws the drag outline at the rectangle for the style (replacing the current one).
  void DrawDragRect(const TRect& rect, uint16_t style, bool replace);
  // The outline windows of a drag (null when none is shown); also used for resizing a floating frame.
  TDragOutline* GetDragOutline() const { return m_outline.get(); }
  // Double click on the empty part of the bar (or the floating caption): float or dock back.
  void ToggleFloating();
  // The bar's window moves to another parent (station or floating frame), its widget with it.
  void MoveToParent(TWindow* parent);
  // The floating frame tells the bar that it goes (closed by the user or deleted by SetStyle).
  void FrameGone(TToolbarFrame* frame);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  // A hidden or floating bar's window is not shown in its station.
  bool VisibleOnCreate() const override;

private:
  void ReadSettings(uint16_t creatorStyle, bool creatorStartNewLine);
  TRect DockAreaRect() const;
  TRect ClientScreenRect() const;
  bool AnyEnabledChanged();
  void StopDragging();

  unsigned m_commandId = 0;
  TToolbarFrame* m_floatingFrame = nullptr; // a child of the main window while the bar floats
  TFrameWindow* m_frame;
  bool m_dragging = false;
  uint16_t m_dragStyle = 0;
  TPoint m_lastDragPoint;
  TRect m_dragRect;
  TSize m_horzSize;
  TSize m_vertSize;
  TRect m_dockArea;
  bool m_dragControl = false;
  std::unique_ptr<TDragOutline> m_outline;
  std::unique_ptr<class TToolbarDragWatch> m_watch;
  TSize m_frameBorder;
  int m_smallCaptionHeight = 0;
  uint16_t m_style = 0;
  int m_shapeCount = 0;
  std::array<TSize, MaxShapes> m_shapeSizes{};
  std::array<int, MaxShapes> m_shapeRows{};
  int m_floatingSize = 0;
  int m_xFramePosition = -1;
  int m_yFramePosition = -1;
  std::string m_settingsSection;
  bool m_showDisabled = true;
  std::vector<bool> m_enabledAtLayout;
};

// The registry: the bar whose show/hide command is ToolbarFirstCommand + index, or null.
TToolbar* ToolbarAt(size_t index);
size_t ToolbarCount();
// A menu or accelerator command 20310..20399 toggles its bar's hidden bit and is handled (also when no bar
// holds that index); other ids are not handled.
bool ToolbarCommand(unsigned id);
// The show/hide commands are always enabled; other ids are not handled.
bool ToolbarCommandEnable(class TCommandEnabler& ce);
// The station of a style: the one whose location equals the style's placement bits (none for a floating or
// hidden style).
TDockStation* StationFor(uint16_t style);
