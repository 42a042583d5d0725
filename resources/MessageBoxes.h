// The program's message boxes: a title string, a run of text strings joined before formatting, and the box
// style its callers pass. Each constant is checked against the string table by the compiler.
#pragma once

#include "platform/owl/Services.h"
#include "resources/StringTable.h"

struct TMessageBoxResource {
  unsigned Title;
  unsigned FirstText;
  unsigned TextCount; // consecutive ids from FirstText
  unsigned Style;
};

consteval TMessageBoxResource MessageBoxResource(unsigned title, unsigned firstText, unsigned textCount,
                                                 unsigned style) {
  StringId(title);
  for (unsigned i = 0; i < textCount; ++i)
    StringId(firstText + i);
  return {title, firstText, textCount, style};
}

// Opening and saving files (the path is the first argument of each).
inline constexpr auto MsgUnknownFileType = MessageBoxResource(8192, 8193, 1, MB_ICONEXCLAMATION); // path, type
inline constexpr auto MsgFileOpenFailed = MessageBoxResource(8192, 8194, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgFileFromNewerApplication = MessageBoxResource(8192, 8195, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgFileNewerVersion = MessageBoxResource(8192, 8196, 1, MB_ICONEXCLAMATION); // path, version
inline constexpr auto MsgFileNotForThisApplication = MessageBoxResource(8192, 8197, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgOlderFormatWarning = MessageBoxResource(8192, 8198, 1, MB_ICONQUESTION | MB_YESNOCANCEL);
inline constexpr auto MsgFileLoadError = MessageBoxResource(8192, 8199, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgFileSaveFailed = MessageBoxResource(8202, 8203, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgBackupFailed = MessageBoxResource(8227, 8228, 1, MB_ICONQUESTION | MB_YESNO);
// System and editing.
inline constexpr auto MsgMemoryCritical = MessageBoxResource(8204, 8205, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgPasteError = MessageBoxResource(8215, 8216, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgOperationError = MessageBoxResource(8217, 8218, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgStaffCapacity = MessageBoxResource(8219, 8220, 1, MB_ICONINFORMATION);
// Playing and printing.
inline constexpr auto MsgNoPlayDevices = MessageBoxResource(8234, 8235, 3, MB_ICONEXCLAMATION | MB_YESNOCANCEL);
inline constexpr auto MsgPrintMarginsReset = MessageBoxResource(8244, 8245, 1, MB_ICONINFORMATION);
inline constexpr auto MsgBitmapCopyError = MessageBoxResource(8246, 8247, 1, MB_ICONEXCLAMATION);
inline constexpr auto MsgMidiOverflow = MessageBoxResource(8249, 8250, 2, MB_ICONINFORMATION);
inline constexpr auto MsgPreviewCopy = MessageBoxResource(8256, 8257, 2, MB_ICONQUESTION | MB_YESNOCANCEL);
inline constexpr auto MsgDeviceWarning = MessageBoxResource(8259, 8260, 1, MB_ICONEXCLAMATION | MB_YESNO);
