// The decorated MDI frame: an MDI frame with bars (decorations) along its four sides around the MDI
// client. Decorations along the top and the bottom are stacked in the order they are inserted, from the
// frame's edge inward for the top and from the client outward for the bottom; those on the left and the
// right sit between them, beside the client.
//
// A decoration with an id is shown and hidden by the command of its id (the status bar's is 32040): the
// command toggles it and its enabler checks the menu item while it is shown. A gadget window takes the
// depth it asks for (GetDesiredSize) across its side; any other window its widget's size hint.
#pragma once

#include "platform/owl/MdiWindows.h"

class QBoxLayout;

class TDecoratedMDIFrame : public TMDIFrame {
public:
  enum TLocation { Top, Bottom, Left, Right };

  // With menu-selection tracking on, the frame's derived class shows the hint of the menu item under the
  // mouse (WM_MENUSELECT, see Menu.h) in its status bar.
  TDecoratedMDIFrame(const std::string& title, TMDIClient* client, bool trackMenuSelection = false);

  // The frame owns the decoration from now on; it is created with the frame (at once when the frame
  // exists already).
  void Insert(TWindow& decoration, TLocation location);
  // The side a decoration was inserted on; false when the window is not a decoration of this frame.
  bool GetLocation(const TWindow& decoration, TLocation& location) const;
  // Whether the decoration with the id exists and is shown (also while the frame itself is hidden).
  bool IsDecorationShown(unsigned id) const;
  void ShowDecoration(unsigned id, bool show);
  // Takes every decoration's desired depth again (a bar has changed what it holds).
  void Layout();
  // The MDI client's rectangle in the coordinates of the frame's area below the menu bar.
  TRect GetClientArea() const;

  bool GetTrackMenuSelection() const { return m_trackMenuSelection; }

  // A decoration's id toggles the decoration before the route is asked.
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

private:
  struct TDecoration {
    TWindow* Window;
    TLocation Location;
  };
  TWindow* DecorationWithId(unsigned id) const;
  void Place(const TDecoration& decoration);
  void FitDepth(const TDecoration& decoration);

  std::vector<TDecoration> m_decorations;
  bool m_trackMenuSelection;
  QWidget* m_area = nullptr;
  QBoxLayout* m_top = nullptr;
  QBoxLayout* m_bottom = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  QBoxLayout* m_middle = nullptr;
};
