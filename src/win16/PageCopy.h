// The print preview's Copy command in the 16-bit variant: the previewed page (the printable area at
// printer resolution) goes on the clipboard or into a two-colour bitmap file (".BMP") or a placeable
// Windows metafile (".WMF"). The preview gives the page size, a function that draws the page with the
// page offsets 0 (the export case of its page drawing), and a host for its boxes and dialog.
#pragma once

#include "platform/gdi/MonoBitmap.h"

#include <optional>
#include <string>

// The printable area in printer pixels with the printer's aspect values and resolution.
struct TPageArea {
  int width = 0;
  int height = 0;
  int aspectX = 0; // the placeable header's units per inch
  int aspectY = 0;
  int pixelsPerInchX = 0;
  int pixelsPerInchY = 0;
};

enum class TCopyAnswer { Clipboard, File, Cancel };

// The save dialog the file copy shows.
struct TExportFileDialog {
  std::string title = "Export Graphic File";
  std::string filter = "Bitmap Files (*.BMP)|*.BMP|Meta Files (*.WMF)|*.WMF|";
  std::string defaultExtension = "BMP";
  std::string initialDirectory;
  std::string initialName = "*.bmp";
};

class TPageCopyHost {
public:
  virtual ~TPageCopyHost() = default;
  // The Yes/No/Cancel question (question icon): Yes the clipboard, No a file.
  virtual TCopyAnswer Ask(const std::string& title, const std::string& text) = 0;
  // The save dialog (overwrite prompt, the path must exist); nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const TExportFileDialog& dialog) = 0;
  // A message box with the exclamation icon.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
};

inline constexpr const char* CopyQuestionTitle = "Print Preview Copy";
inline constexpr const char* CopyQuestionText = "Would you like to copy this page to the clipboard?\n\nAnswer:\n"
                                                "- Yes to copy a picture to the clipboard\n"
                                                "- No to copy a picture to a file\n"
                                                "- Cancel to abort this copy request\n";
inline constexpr const char* CopyErrorTitle = "Bitmap Copy Error";
inline constexpr const char* CopyErrorText =
    "Operation failed: Probably due to insufficient memory or no DIB.DRV file.";
inline constexpr const char* ExportErrorTitle = "Export Graphic File";

enum class TExportKind { Bitmap, Metafile, Unknown };

// By the path's extension, in any letter case: ".bmp" a bitmap, ".wmf" a metafile.
TExportKind ExportKindOf(const std::string& path);

// A placeable metafile of the page: the header, then the metafile. A page too large for 16-bit
// coordinates is written at the smallest fraction of its size that fits, with the units per inch divided
// alike (so it keeps its size on paper); nothing, with the reason in `message`, when no such fraction keeps
// a unit per inch or the area is empty.
std::optional<std::string> MakePlaceableMetafile(const TPageArea& area, const TPageDrawer& draw, std::string& message);

enum class TExportResult {
  Written,
  BitmapFailed, // no bitmap of that size could be made
  Refused,      // nothing written, for the reason in the message
  WriteFailed,  // the file could not be written; the previous file, if any, is as it was
};

// Writes the page to the file its extension names, replacing the file only when the new one is whole.
TExportResult ExportPage(const std::string& path, const TPageArea& area, const TPageDrawer& draw, std::string& message);

// Offers the page on the clipboard as a PNG image, an SVG picture and a placeable metafile (Linux
// clipboards carry no metafile picture, so each form is offered that the page can be made in); false when
// none could be made or there is no clipboard.
bool CopyPageToClipboard(const TPageArea& area, const TPageDrawer& draw);

// Asks, then copies. 0 when the bitmap could not be made (the caller shows the copy error), 1 otherwise:
// after a cancel, a copy, or a failure the host has already been told of.
int CopyPage(TPageCopyHost& host, const TPageArea& area, const TPageDrawer& draw, const std::string& lastDirectory);

// The Copy command: CopyPage, and the copy error box when it fails.
void CmCopy(TPageCopyHost& host, const TPageArea& area, const TPageDrawer& draw, const std::string& lastDirectory);
