// Where the status-text stack shows its top entry: the frame's status bar registers itself here when it is
// created and unregisters when it is destroyed. The bar takes the text as it is (it is never a format).
#pragma once

#include <string>

class TStatusTextTarget {
public:
  virtual ~TStatusTextTarget() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  // Paints the bar at once, without waiting for the event loop.
  virtual void RepaintNow() = 0;
};
