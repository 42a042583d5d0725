#include "shell/Bitmaps.h"

#include <QString>

#include <array>
#include <cctype>
#include <string_view>

namespace {

// The 16 colours of a 4-bit bitmap, by the letters the pictures below use.
struct TPaletteEntry {
  char letter;
  QRgb color;
};
constexpr std::array<TPaletteEntry, 16> Palette = {{
    {'k', qRgb(0, 0, 0)},
    {'r', qRgb(128, 0, 0)},
    {'g', qRgb(0, 128, 0)},
    {'o', qRgb(128, 128, 0)},
    {'n', qRgb(0, 0, 128)},
    {'p', qRgb(128, 0, 128)},
    {'.', qRgb(0, 128, 128)},
    {'l', qRgb(192, 192, 192)},
    {'d', qRgb(128, 128, 128)},
    {'R', qRgb(255, 0, 0)},
    {'G', qRgb(0, 255, 0)},
    {'Y', qRgb(255, 255, 0)},
    {'B', qRgb(0, 0, 255)},
    {'P', qRgb(255, 0, 255)},
    {'C', qRgb(0, 255, 255)},
    {'w', qRgb(255, 255, 255)},
}};

// A sunken check box of 13 x 13 on the key colour (teal, '.'), the box alone and with its check mark.
// The bottom-left pixel, the first one a bitmap file stores, is the key colour.
constexpr std::array<std::string_view, 16> CheckMarkPicture = {
    "................................", ".ddddddddddddw...ddddddddddddw..", ".dkkkkkkkkkklw...dkkkkkkkkkklw..",
    ".dkwwwwwwwwwlw...dkwwwwwwwwwlw..", ".dkwwwwwwwwwlw...dkwwwwwwwwwlw..", ".dkwwwwwwwwwlw...dkwwwwwwwkwlw..",
    ".dkwwwwwwwwwlw...dkwwwwwwkkwlw..", ".dkwwwwwwwwwlw...dkwkwwwkkkwlw..", ".dkwwwwwwwwwlw...dkwkkwkkkwwlw..",
    ".dkwwwwwwwwwlw...dkwkkkkkwwwlw..", ".dkwwwwwwwwwlw...dkwwkkkwwwwlw..", ".dkwwwwwwwwwlw...dkwwwkwwwwwlw..",
    ".dkllllllllllw...dkllllllllllw..", ".wwwwwwwwwwwww...wwwwwwwwwwwww..", "................................",
    "................................",
};

int PaletteIndex(char letter) {
  for (size_t i = 0; i < Palette.size(); ++i)
    if (Palette[i].letter == letter)
      return static_cast<int>(i);
  return 0;
}

template <size_t Rows> QImage FromPicture(const std::array<std::string_view, Rows>& rows) {
  const int width = static_cast<int>(rows[0].size());
  QImage image(width, static_cast<int>(Rows), QImage::Format_Indexed8);
  QList<QRgb> colors;
  for (const TPaletteEntry& entry : Palette)
    colors.push_back(entry.color);
  image.setColorTable(colors);
  for (int y = 0; y < static_cast<int>(Rows); ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, static_cast<uint>(PaletteIndex(rows[static_cast<size_t>(y)][static_cast<size_t>(x)])));
  return image;
}

} // namespace

QImage LoadBitmapResource(unsigned id) {
  if (id == IDB_CHECKMARK)
    return FromPicture(CheckMarkPicture);
  return {};
}

// The button pictures and the icons compiled into the shell (resources/bitmaps, resources/icons), made
// known to Qt once, at their first use; outside any namespace, as Qt's macro needs.
static void InitResources() {
  Q_INIT_RESOURCE(bitmaps);
  Q_INIT_RESOURCE(icons);
}

static void EnsureResources() {
  static const bool initialised = (InitResources(), true);
  (void)initialised;
}

QImage LoadButtonBitmap(unsigned id) { return LoadButtonBitmap(std::to_string(id)); }

QImage LoadButtonBitmap(const std::string& name) {
  // The name becomes part of a resource path: nothing that could leave the bitmaps' folder.
  if (name.empty() || name.size() > 64)
    return {};
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return {};
  EnsureResources();
  return QImage(QString::fromStdString(":/bitmaps/" + name + ".xpm"));
}

QIcon LoadIconResource(unsigned id) {
  if (id != IDI_PROGRAM && id != IDI_SCORE)
    return {};
  EnsureResources();
  return QIcon(QString(":/icons/%1.xpm").arg(id));
}
