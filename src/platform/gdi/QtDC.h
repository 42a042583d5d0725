// Device contexts that paint with Qt: on an image, or on a painter already open on a widget or a printer.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/gdi/DC.h"

class TQtBackend;

// Paints on an image it owns (white at first), e.g. for pictures that tests look at.
class TImageDC : public TDC {
public:
  TImageDC(int width, int height, int pixelsPerInch = 96);
  ~TImageDC() override;
  // The image as painted so far.
  const QImage& Image();

private:
  TQtBackend* m_painterBackend; // owned by the TDC front
};

// Paints through a painter the caller opened (a widget's paint event, a print job) and keeps open for the
// life of this context.
std::unique_ptr<TDC> CreatePainterDC(QPainter& painter);
// The same for painting that is recorded and shown smaller, at shownScale of its size (a page in a
// preview): lines and outlines are drawn with pens that keep at least one pixel of the device the
// recording is shown on, so thin lines do not vanish.
std::unique_ptr<TDC> CreateShownSmallerPainterDC(QPainter& painter, double shownScale);
