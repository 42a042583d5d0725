/*
 * Turns a button bitmap into a strip of four ready-made pictures, paints the button from that
 * strip, and turns mouse presses and command enabling into button states. The strip is built on
 * the first size query or paint and again when the system colours change. A press starts with
 * BeginPressed, is dropped and resumed as the captured mouse crosses the button's edge, and ends
 * in Activate, which updates the state and posts the command. The state also comes back the other
 * way: the target window answers an enabler, which sets the enabled flag and check state. The held
 * flag and the check state are kept apart, and painting combines them.
 */
#include "shell/ToolbarButton.h"

#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "shell/Bitmaps.h"
#include "shell/DrawUtil.h"
#include "shell/ToolTip.h"

#include <QWidget>

#include <algorithm>

namespace {

QRgb ToRgb(TColor c) { return qRgb(c.red, c.green, c.blue); }
// The alpha byte is masked off, so pixels compare by colour alone.
bool SameColor(QRgb pixel, TColor c) { return (pixel & RGB_MASK) == (ToRgb(c) & RGB_MASK); }
TColor Sys(int index) { return GetSysTColor(index); }
int EdgeWidth() { return IsNewShellLook() ? 2 : 1; }

} // namespace

// --- drawing pieces

int SubtractRect(const TRect& a, const TRect& b, std::array<TRect, 4>& out) {
  // Rectangles are half-open, so two that merely share an edge do not overlap.
  const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  if (!overlap) {
    out[0] = a;
    return 1;
  }
  int n = 0;
  // A side where the inner rectangle reaches the outer edge or passes it gives an empty or
  // reversed band, which is dropped here. With a = {0,0,26,22} and b = {2,2,24,20} all four bands
  // survive: {0,0,26,2}, {0,20,26,22}, {0,2,2,20} and {24,2,26,20}.
  const auto add = [&](const TRect& r) {
    if (r.left < r.right && r.top < r.bottom)
      out[static_cast<size_t>(n++)] = r;
  };
  const int top = std::max(a.top, b.top);
  const int bottom = std::min(a.bottom, b.bottom);
  add({a.left, a.top, a.right, b.top});
  add({a.left, b.bottom, a.right, a.bottom});
  add({a.left, top, b.left, bottom});
  add({b.right, top, a.right, bottom});
  return n;
}

QImage MakeShapeMask(const QImage& cels, const TRect& cel, TColor face) {
  // The cel is copied out first, so mask coordinates start at 0,0 whichever cel it was; callers
  // must subtract the cel's origin.
  return CreateMaskBitmap(cels.copy(cel.left, cel.top, cel.right - cel.left, cel.bottom - cel.top), face);
}

TColor CheckerColor(int x, int y, TColor face, TColor highlight) {
  // The leftmost pixel is the high bit. At (0,0) 0xAA has bit 0x80 set, giving highlight; at (1,0)
  // bit 0x40 is clear, giving face; the odd row 0x55 swaps the two, so the highlight falls where x
  // + y is even.
  const unsigned row = (y & 1) ? 0x55u : 0xAAu;
  return (row & (0x80u >> (x & 7))) ? highlight : face;
}

void HatchBackground(QImage& cels, const QImage& mask, const TRect& cel) {
  const TColor face = Sys(COLOR_BTNFACE);
  const TColor highlight = Sys(COLOR_BTNHIGHLIGHT);
  for (int y = cel.top; y < cel.bottom; ++y)
    for (int x = cel.left; x < cel.right; ++x)
      if (mask.pixelIndex(x - cel.left, y - cel.top) == 1)
        cels.setPixel(x, y, ToRgb(CheckerColor(x, y, face, highlight)));
}

// --- the button

TToolbarButtonGadget::TToolbarButtonGadget(unsigned bitmapResource, int id, TType type, bool enabled, TState state)
    : TGadget(id, None), m_bitmapId(bitmapResource), m_state(state), m_type(type) {
  SetEnabled(enabled);
  // MouseMove acts only while this gadget holds the window's capture, and in OWL a gadget takes
  // the capture on a press when mouse tracking is on.
  SetTrackMouse(true);
}

TToolbarButtonGadget::TToolbarButtonGadget(const std::string& bitmapName, int id, TType type, bool enabled,
                                           TState state)
    : TGadget(id, None), m_bitmapName(bitmapName), m_state(state), m_type(type) {
  SetEnabled(enabled);
  SetTrackMouse(true);
}

TToolbarButtonGadget::~TToolbarButtonGadget() = default;

bool TToolbarButtonGadget::LoadBitmap() {
  // A bitmap name, when one was given, takes precedence over the resource id.
  return TakeBitmap(m_bitmapName.empty() ? LoadButtonBitmap(m_bitmapId) : LoadButtonBitmap(m_bitmapName));
}

bool TToolbarButtonGadget::TakeBitmap(QImage loaded) {
  if (loaded.isNull() || loaded.width() > MaxBitmapSize || loaded.height() > MaxBitmapSize) {
    // A rejected bitmap also zeroes the size, so the button's desired size falls back to its
    // margins.
    m_bitmap = QImage();
    m_bitmapWidth = m_bitmapHeight = 0;
    return false;
  }
  // In a palette image setPixel takes a colour index; the 32-bit format lets the loop below write
  // colours directly.
  loaded = loaded.convertToFormat(QImage::Format_RGB32);
  // The standard button colours become the system's.
  const struct {
    TColor standard;
    int sysColor;
  } map[] = {{TColor(192, 192, 192), COLOR_BTNFACE},
             {TColor(0, 0, 0), COLOR_BTNTEXT},
             {TColor(128, 128, 128), COLOR_BTNSHADOW},
             {TColor(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int y = 0; y < loaded.height(); ++y)
    for (int x = 0; x < loaded.width(); ++x)
      for (const auto& m : map)
        if (SameColor(loaded.pixel(x, y), m.standard)) {
          loaded.setPixel(x, y, ToRgb(Sys(m.sysColor)));
          // Each pixel is mapped at most once. Without the break, black turned into a white system
          // text colour would match the white entry next and become the highlight colour.
          break;
        }
  m_bitmap = loaded;
  m_bitmapWidth = loaded.width();
  m_bitmapHeight = loaded.height();
  return true;
}

// The width and height stay, because layout and painting still need them after the image is
// dropped.
void TToolbarButtonGadget::FreeBitmap() { m_bitmap = QImage(); }

void TToolbarButtonGadget::BuildImages() {
  // The bitmap is loaded afresh on each build, since the pixels of an earlier one were already
  // mapped to the colours of that time. On failure the strip stays null, which makes the next size
  // query or paint try again.
  if (!LoadBitmap()) {
    m_cels = QImage();
    return;
  }
  const int w = m_bitmapWidth;
  const int h = m_bitmapHeight;
  // A strip of the right size is reused with its old pixels, so each cel below has to write all of
  // its area. A 22 x 18 bitmap needs a strip of 88 x 18, with cel 2 spanning x 44 to 66.
  if (m_cels.width() != 4 * w || m_cels.height() != h)
    m_cels = QImage(4 * w, h, QImage::Format_RGB32);
  const TColor face = Sys(COLOR_BTNFACE);
  const TColor highlight = Sys(COLOR_BTNHIGHLIGHT);
  const TColor shadow = Sys(COLOR_BTNSHADOW);
  const auto celRect = [&](int n) { return TRect{n * w, 0, (n + 1) * w, h}; };

  // Cel 0: the bitmap as it is.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m_cels.setPixel(x, y, m_bitmap.pixel(x, y));
  // From here on everything is derived from cel 0, so the loaded image can go.
  FreeBitmap();

  // The disabled and indeterminate cels: the shape is every pixel of cel 0 that is neither face nor
  // highlight coloured, so the light parts of a picture do not turn into an embossed outline.
  QImage mask = MakeShapeMask(m_cels, celRect(0), face);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (SameColor(m_cels.pixel(x, y), highlight))
        mask.setPixel(x, y, 1);
  const auto shape = [&](int x, int y) { return mask.pixelIndex(x, y) == 0; };

  // Cel 1: face, the shape in the highlight colour one pixel right and down, the shape in shadow on top.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m_cels.setPixel(w + x, y, ToRgb(face));
  // The last row and column are left out because their offset pixel would fall below the strip or
  // into the neighbouring cel 2.
  for (int y = 0; y + 1 < h; ++y)
    for (int x = 0; x + 1 < w; ++x)
      if (shape(x, y))
        m_cels.setPixel(w + x + 1, y + 1, ToRgb(highlight));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shape(x, y))
        m_cels.setPixel(w + x, y, ToRgb(shadow));

  // Cel 2: the shape in shadow on the checkerboard.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shape(x, y))
        m_cels.setPixel(2 * w + x, y, ToRgb(shadow));
  // The mask marks exactly the pixels the shadow loop skipped, so the two steps together cover the
  // whole cel.
  HatchBackground(m_cels, mask, celRect(2));

  // Cel 3: the picture with the checkerboard where it has the face colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m_cels.setPixel(3 * w + x, y, m_cels.pixel(x, y));
  // A fresh mask is made here because the earlier one also marks highlight pixels; with that one,
  // the light parts of the picture would be hatched over.
  HatchBackground(m_cels, MakeShapeMask(m_cels, celRect(3), face), celRect(3));
}

void TToolbarButtonGadget::GetDesiredSize(TSize& size) {
  // The bitmap's size is known only after loading, so the images must exist before the layout asks
  // for it.
  if (m_cels.isNull())
    BuildImages();
  TGadget::GetDesiredSize(size);
  const int extra = IsNewShellLook() ? 4 : 5;
  size.cx += m_bitmapWidth + extra;
  size.cy += m_bitmapHeight + extra;
}

// The order of the tests sets the priority: a disabled button shows the disabled cel even when it
// is down. On the old shell an exclusive or toggle button already shows the down cel while held,
// before its state changes. Paint multiplies the result by the bitmap width, so the enum values
// must match the cel order in the strip.
TToolbarButtonGadget::TCel TToolbarButtonGadget::CurrentCel() const {
  if (!GetEnabled())
    return CelDisabled;
  if (m_state == Indeterminate)
    return CelIndeterminate;
  if (m_state == Down || (!IsNewShellLook() && DeepPress()))
    return CelDown;
  return CelNormal;
}

void TToolbarButtonGadget::Paint(TDC& dc) {
  if (m_cels.isNull())
    BuildImages();
  const bool newShell = IsNewShellLook();
  const TRect& bounds = GetBounds();
  TRect r = bounds;
  const bool down = m_pressed || m_state == Down;
  const bool deep = DeepPress();
  const TColor face = Sys(COLOR_BTNFACE);

  if (newShell) {
    Draw3dFrame(dc, r, down ? FrameSunken : FrameRaised, FrameSwapTopLeft | FrameReturnInside | BorderAll);
  } else {
    const TColor frame = Sys(COLOR_WINDOWFRAME);
    FillSolidRect(dc, {r.left, r.top, r.right, r.top + 1}, frame);
    FillSolidRect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, frame);
    FillSolidRect(dc, {r.left, r.top, r.left + 1, r.bottom}, frame);
    FillSolidRect(dc, {r.right - 1, r.top, r.right, r.bottom}, frame);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // A held exclusive or toggle button gets a thicker shadow edge on the old shell, matched by
    // the larger picture shift below.
    const int t = deep ? 2 : 1;
    const TColor topLeft = Sys(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    FillSolidRect(dc, {r.left, r.top, r.right, r.top + t}, topLeft);
    FillSolidRect(dc, {r.left, r.top, r.left + t, r.bottom}, topLeft);
    if (down) {
      r.left += t;
      r.top += t;
    } else {
      const TColor shadow = Sys(COLOR_BTNSHADOW);
      // The second pass lies one pixel further in and is shorter at both ends, so the lines meet
      // diagonally. For a 27 x 23 button at 0,0 the bottom lines are {1,21,26,22} and
      // {2,20,25,21}, leaving {2,2,24,20} as the face.
      for (int i = 0; i < 2; ++i) {
        FillSolidRect(dc, {r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - i}, shadow);
        FillSolidRect(dc, {r.right - 1 - i, r.top + i, r.right - i, r.bottom - i}, shadow);
      }
      // The face inside the lines: past the highlight at the top left, inside both shadow lines.
      r = {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
    }
    // Overpainting the four corner pixels with the face colour makes the frame look rounded.
    const auto dot = [&](int x, int y) { FillSolidRect(dc, {x, y, x + 1, y + 1}, face); };
    dot(bounds.left, bounds.top);
    dot(bounds.right - 1, bounds.top);
    dot(bounds.left, bounds.bottom - 1);
    dot(bounds.right - 1, bounds.bottom - 1);
    if (!down) {
      // The highlight and shadow lines end apart at the top-right and bottom-left corners.
      for (int k = 1; k <= 2; ++k) {
        dot(bounds.right - 1 - k, bounds.top + k);
        dot(bounds.left + k, bounds.bottom - 1 - k);
      }
    }
  }

  // Without a bitmap the button still shows its frame and a plain face.
  if (m_cels.isNull()) {
    FillSolidRect(dc, r, face);
    return;
  }
  const int bw = m_bitmapWidth;
  const int bh = m_bitmapHeight;
  int x = bounds.left + (bounds.right - bounds.left - bw) / 2;
  int y = bounds.top + (bounds.bottom - bounds.top - bh) / 2;
  if (down) {
    const int shift = deep && !newShell ? 2 : 1;
    x += shift;
    y += shift;
  }
  const TRect image{x, y, x + bw, y + bh};
  std::array<TRect, 4> parts;
  // The face is filled only around the picture, so no pixel is painted twice and the button does
  // not flicker. A raised 27 x 23 old-shell button with a 22 x 18 picture has face and picture
  // both at {2,2,24,20}, so nothing is filled; held as a command button, the picture moves to
  // {3,3,25,21} and four one-pixel bands remain.
  const int n = SubtractRect(r, image, parts);
  for (int i = 0; i < n; ++i)
    FillSolidRect(dc, parts[static_cast<size_t>(i)], face);
  dc.BitBlt(x, y, bw, bh, m_cels, CurrentCel() * bw, 0, TRop::SrcCopy);
}

void TToolbarButtonGadget::Repaint() { Update(); }

// --- mouse

void TToolbarButtonGadget::LButtonDown(unsigned modKeys, const TPoint& point) {
  TGadget::LButtonDown(modKeys, point);
  BeginPressed(point);
}

void TToolbarButtonGadget::MouseMove(unsigned modKeys, const TPoint& point) {
  TGadget::MouseMove(modKeys, point);
  TGadgetWindow* window = GetGadgetWindow();
  // Without the capture no press is in progress here, and passing over the button must not push it
  // in.
  if (!window || window->GetCapturedGadget() != this)
    return;
  const bool inside = PtIn(point);
  // Only a crossing of the edge changes anything, so moves within the button cause no repaint.
  if (m_pressed && !inside)
    CancelPressed(point);
  else if (!m_pressed && inside)
    BeginPressed(point);
}

void TToolbarButtonGadget::LButtonUp(unsigned modKeys, const TPoint& point) {
  TGadget::LButtonUp(modKeys, point);
  // The flag is already clear when the mouse was dragged off before release, and then no command
  // is sent.
  if (!m_pressed)
    return;
  // A button that was disabled while it was held down does nothing on release.
  if (GetEnabled())
    Activate(point);
  else
    CancelPressed(point);
}

void TToolbarButtonGadget::MouseEnter(unsigned modKeys, const TPoint& point) {
  TGadget::MouseEnter(modKeys, point);
  TGadgetWindow* window = GetGadgetWindow();
  if (window && window->GetHintMode() == TGadgetWindow::EnterHints)
    ShowHint();
}

void TToolbarButtonGadget::MouseLeave(unsigned modKeys, const TPoint& point) {
  TGadget::MouseLeave(modKeys, point);
  TGadgetWindow* window = GetGadgetWindow();
  if (window && window->GetHintMode() == TGadgetWindow::EnterHints)
    ClearHint();
}

void TToolbarButtonGadget::BeginPressed(const TPoint&) {
  m_pressed = true;
  Repaint();
  TGadgetWindow* window = GetGadgetWindow();
  if (window && window->GetHintMode() == TGadgetWindow::PressHints)
    ShowHint();
}

void TToolbarButtonGadget::CancelPressed(const TPoint&) {
  m_pressed = false;
  Repaint();
  TGadgetWindow* window = GetGadgetWindow();
  if (window && window->GetHintMode() == TGadgetWindow::PressHints)
    ClearHint();
}

void TToolbarButtonGadget::Activate(const TPoint& point) {
  // The state changes while the button is still held, so it goes straight from held to down;
  // releasing first would show it up for a moment. An exclusive button that is already down stays
  // down but still sends its command, and a toggle in the indeterminate state goes down.
  if (m_type == Exclusive && m_state != Down)
    SetButtonState(Down);
  else if (m_type == Toggle)
    SetButtonState(m_state == Down ? Up : Down);
  CancelPressed(point);
  // Posting rather than sending lets the mouse handling finish before the command runs.
  if (TWindow* target = CommandWindow())
    target->PostMessage(WM_COMMAND, MakeCommandParam(static_cast<unsigned>(GetId()), 0), 0);
}

// --- state

void TToolbarButtonGadget::PopUpGroup() {
  TGadgetWindow* window = GetGadgetWindow();
  if (!window)
    return;
  const unsigned count = window->NumGadgets();
  unsigned self = count;
  for (unsigned i = 0; i < count; ++i)
    if (window->GadgetAt(i) == this)
      self = i;
  // A button that is not in the window's list has no neighbours to pop up.
  if (self == count)
    return;
  const auto exclusiveAt = [&](unsigned i) -> TToolbarButtonGadget* {
    auto* button = dynamic_cast<TToolbarButtonGadget*>(window->GadgetAt(i));
    return button && button->m_type == Exclusive ? button : nullptr;
  };
  // Walks left to the start of the run, then right through it; any other gadget ends the group. In
  // the list command, A, B, separator, C with A, B and C exclusive, pressing B starts at A and
  // stops at the separator, so C keeps its state.
  unsigned first = self;
  while (first > 0 && exclusiveAt(first - 1))
    --first;
  for (unsigned i = first; i < count && exclusiveAt(i); ++i) {
    TToolbarButtonGadget* other = exclusiveAt(i);
    if (other != this && other->m_state == Down) {
      other->m_state = Up;
      other->Repaint();
    }
  }
}

void TToolbarButtonGadget::SetButtonState(TState state) {
  // Command enabling can report the same state again and again; returning here avoids a repaint
  // each time.
  if (state == m_state)
    return;
  // The rest of the group goes up before this button goes down, so two buttons of a group are not
  // down together.
  if (m_type == Exclusive && state == Down)
    PopUpGroup();
  m_state = state;
  Repaint();
}

TWindow* TToolbarButtonGadget::CommandWindow() const {
  if (m_target)
    return m_target;
  TApplication* app = GetApplicationObject();
  return app ? app->GetMainWindow() : nullptr;
}

void TToolbarButtonGadget::CommandEnable() {
  TWindow* target = CommandWindow();
  if (!target)
    return;
  // The enabler refers to this button and lives just for this call; the target's answer arrives
  // through Enable and SetCheck while EvCommandEnable runs.
  TToolButtonGadgetEnabler enabler(*this);
  target->EvCommandEnable(enabler);
}

// The cels hold finished colours, so they cannot be recoloured and must be rebuilt from the
// resource.
void TToolbarButtonGadget::SysColorChange() { BuildImages(); }

// --- hints

void TToolbarButtonGadget::ShowHint() {
  TGadgetWindow* window = GetGadgetWindow();
  if (!window)
    return;
  // Stays in scope to the end of the function, so it also covers the SetHintCommand call.
  THintReporting reporting;
  if (TToolTip* tip = GetToolTip(); tip && window->GetWidget()) {
    const TRect& b = GetBounds();
    // The tool tip takes screen coordinates: the top left corner is mapped and the button's width
    // and height are added to it.
    const QPoint topLeft = window->GetWidget()->mapToGlobal(QPoint(b.left, b.top));
    tip->SetTool({topLeft.x(), topLeft.y(), topLeft.x() + b.right - b.left, topLeft.y() + b.bottom - b.top});
  }
  window->SetHintCommand(GetId());
}

void TToolbarButtonGadget::ClearHint() {
  if (TGadgetWindow* window = GetGadgetWindow())
    window->SetHintCommand(-1);
}

// --- enabler

void TToolButtonGadgetEnabler::Enable(bool enable) {
  TCommandEnabler::Enable(enable);
  // The gadget is redrawn only when the flag really changes. No erase is requested, as Paint fills
  // in the face around the picture itself.
  if (m_button.GetEnabled() != enable) {
    m_button.SetEnabled(enable);
    if (TGadgetWindow* window = m_button.GetGadgetWindow())
      window->InvalidateGadget(m_button, false);
  }
}

void TToolButtonGadgetEnabler::SetCheck(int state) {
  // Values outside 0 to 2 are ignored before the cast, so a 3 leaves the button's state as it was.
  if (state < TToolbarButtonGadget::Up || state > TToolbarButtonGadget::Indeterminate)
    return;
  m_button.SetButtonState(static_cast<TToolbarButtonGadget::TState>(state));
}
