// The caret of one window: its shape, its reference point and a hide count, so that the owner can move
// the caret and hide it around drawing whether or not the window has the focus. The system caret is placed
// with its top left corner at the reference point less the origin offset.
//
// Unbound and hidden (count 1) -> Attach on focus gain: bound and shown (count 0) -> Hide/Show pairs nest
// through the count -> Detach on focus loss: hidden (count 1) and unbound.
#pragma once

class TWindow;

class TQMXCaret {
public:
  TQMXCaret(int originX, int originY, int width, int height);
  TQMXCaret(const TQMXCaret&) = delete;
  TQMXCaret& operator=(const TQMXCaret&) = delete;
  // Destroys the system caret when still bound.
  virtual ~TQMXCaret();

  // Creates the system caret for the bound window (a solid block) and places it.
  virtual void Create();
  // Binds the window, creates the caret and shows it; already bound: true, nothing else.
  virtual bool Attach(TWindow& window);
  // Hides and destroys the system caret and unbinds; false.
  virtual bool Detach();
  // One Hide undone; a Show without a Hide before it changes nothing (the count never goes below 0).
  virtual void Show();
  virtual void Hide();

  bool IsAttached() const { return m_window != nullptr; }
  void SetX(int x);
  void SetY(int y);
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetHideCount() const { return m_hideCount; }

private:
  void UpdatePosition();
  void ShowBound();

  int m_hideCount = 1;
  TWindow* m_window = nullptr;
  int m_x = 0;
  int m_y = 0;
  int m_width;
  int m_height;
  int m_originX;
  int m_originY;
};
