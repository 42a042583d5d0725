/*
 * Turns a previewed page into a file or clipboard data. CmCopy runs CopyPage, which asks the host
 * for a destination and then calls CopyPageToClipboard or ExportPage. The bitmap is rendered
 * straight from the page's drawer, while the metafile and the SVG are written from a recording of
 * it, so one copy can run the drawer several times and it must draw the same each time. Reasons
 * for a failed export travel back in a message string, except for a failed bitmap, which reaches
 * CmCopy as the result 0.
 */
#include "win16/PageCopy.h"

#include "ntn/CodePage1252.h"
#include "platform/file/FileReplace.h"
#include "platform/gdi/MetafileWriter.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SvgWriter.h"
#include "win16/PageFiles.h"

#include <algorithm>
#include <cctype>

namespace {

// A dot before the last slash belongs to a directory, so "/a.b/page" has no extension. The result
// keeps its dot, and a name ending in a bare dot gives ".", which is not empty and so gets no
// default extension.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return {};
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

TGdiRecords RecordPage(const TPageArea& area, const TPageDrawer& draw) {
  // A page without a vertical resolution is recorded at 96 pixels an inch.
  TRecordingDC dc(area.pixelsPerInchY > 0 ? area.pixelsPerInchY : 96);
  draw(dc);
  return dc.Records();
}

// The save dialog's default extension, added when the name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (!LowerExtension(path).empty() || extension.empty())
    return path;
  return path + "." + extension;
}

// Holds the host's wait state for a scope: the destructor calls EndWait when the scope is left, by
// a return or an exception too, and the deleted copies keep the calls paired.
class TWait {
public:
  explicit TWait(TPageCopyHost& host) : m_host(host) { m_host.BeginWait(); }
  ~TWait() { m_host.EndWait(); }
  TWait(const TWait&) = delete;
  TWait& operator=(const TWait&) = delete;

private:
  TPageCopyHost& m_host;
};

} // namespace

TExportKind ExportKindOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (extension == ".bmp")
    return TExportKind::Bitmap;
  if (extension == ".wmf")
    return TExportKind::Metafile;
  return TExportKind::Unknown;
}

std::optional<std::string> MakePlaceableMetafile(const TPageArea& area, const TPageDrawer& draw, std::string& message) {
  const int divisor = MetafileDivisor(area.width, area.height);
  if (divisor == 0) {
    message = "The page has no area to export.";
    return std::nullopt;
  }
  // The division drops the remainder, so 600 units with divisor 7 become 85. The bounds keep the
  // value above zero and within the header's 16-bit field, and nothing is drawn before they pass.
  const int unitsPerInch = area.aspectX / divisor;
  if (unitsPerInch < 1 || unitsPerInch > 0xFFFF) {
    message = "The page is too large for a metafile at this printer's resolution.";
    return std::nullopt;
  }
  // Adding half the divisor rounds to the nearest unit: 40001 pixels with divisor 2 give 40002 / 2
  // = 20001.
  const auto right = static_cast<uint16_t>((area.width + divisor / 2) / divisor);
  const auto bottom = static_cast<uint16_t>((area.height + divisor / 2) / divisor);
  const TPlaceableHeader header = MakePlaceableHeader(right, bottom, static_cast<uint16_t>(unitsPerInch));
  std::string file(reinterpret_cast<const char*>(header.data()), header.size());
  file += WriteWindowsMetafile(RecordPage(area, draw), area.width, area.height, Utf16ToCp1252, divisor);
  return file;
}

TExportResult ExportPage(const std::string& path, const TPageArea& area, const TPageDrawer& draw,
                         std::string& message) {
  std::string contents;
  switch (ExportKindOf(path)) {
  case TExportKind::Unknown:
    message = "The file name must end in \".bmp\" (a bitmap) or \".wmf\" (a metafile); nothing was written.";
    return TExportResult::Refused;
  case TExportKind::Bitmap: {
    // The message stays untouched when this fails, because CopyPage answers the failure with 0 and
    // CmCopy shows a fixed text.
    const auto bitmap = RenderMonoBitmap(area.width, area.height, area.pixelsPerInchX, area.pixelsPerInchY, draw);
    if (!bitmap)
      return TExportResult::BitmapFailed;
    contents = EncodeMonoBmp(*bitmap, area.pixelsPerInchX, area.pixelsPerInchY);
    break;
  }
  case TExportKind::Metafile: {
    auto metafile = MakePlaceableMetafile(area, draw, message);
    if (!metafile)
      return TExportResult::Refused;
    contents = std::move(*metafile);
    break;
  }
  }
  if (ReplaceFileContents(path, contents) != TReplaceResult::Replaced) {
    message = "The picture could not be written to \"" + path + "\".";
    return TExportResult::WriteFailed;
  }
  return TExportResult::Written;
}

bool CopyPageToClipboard(const TPageArea& area, const TPageDrawer& draw) {
  std::vector<TClipboardForm> forms;
  // Each form is tried on its own, so a page that yields no bitmap can still be offered as SVG or
  // metafile.
  if (const auto bitmap = RenderMonoBitmap(area.width, area.height, area.pixelsPerInchX, area.pixelsPerInchY, draw)) {
    std::string png = EncodePng(*bitmap);
    if (!png.empty())
      forms.push_back({"image/png", std::move(png)});
  }
  if (area.width > 0 && area.height > 0)
    forms.push_back({"image/svg+xml", WriteSvg(RecordPage(area, draw), area.width, area.height)});
  std::string ignored;
  if (auto metafile = MakePlaceableMetafile(area, draw, ignored))
    forms.push_back({"image/x-wmf", std::move(*metafile)});
  return !forms.empty() && OfferOnClipboard(forms);
}

int CopyPage(TPageCopyHost& host, const TPageArea& area, const TPageDrawer& draw, const std::string& lastDirectory) {
  switch (host.Ask(CopyQuestionTitle, CopyQuestionText)) {
  case TCopyAnswer::Cancel:
    return 1;
  case TCopyAnswer::Clipboard: {
    // A clipboard that cannot be had is not reported, as a clipboard that cannot be opened is not.
    TWait wait(host);
    CopyPageToClipboard(area, draw);
    return 1;
  }
  case TCopyAnswer::File:
    break;
  }
  TExportFileDialog dialog;
  dialog.initialDirectory = lastDirectory;
  const std::optional<std::string> chosen = host.ChooseFile(dialog);
  if (!chosen || chosen->empty())
    return 1;
  const std::string path = WithDefaultExtension(*chosen, dialog.defaultExtension);
  std::string message;
  TExportResult result;
  {
    // The inner block ends the wait before a message box can open.
    TWait wait(host);
    result = ExportPage(path, area, draw, message);
  }
  switch (result) {
  case TExportResult::Written:
    return 1;
  case TExportResult::BitmapFailed:
    return 0;
  case TExportResult::Refused:
  case TExportResult::WriteFailed:
    break;
  }
  host.ShowMessage(ExportErrorTitle, message);
  return 1;
}

void CmCopy(TPageCopyHost& host, const TPageArea& area, const TPageDrawer& draw, const std::string& lastDirectory) {
  if (CopyPage(host, area, draw, lastDirectory) == 0)
    host.ShowMessage(CopyErrorTitle, CopyErrorText);
}
