// The print preview's Copy in the 16-bit editor: the page shown goes on the clipboard or into a bitmap or
// metafile file, asked and chosen through the program's message boxes and save dialog, starting in the
// last directory.
#pragma once

// Gives the preview its copy; until then Copy says that it is not available.
void InstallPreviewCopy();
