// The accelerator table "MainMenu" (81 entries) and the buttons of the tool bars "File" and "Notes".
#pragma once

#include "platform/owl/Accelerators.h"

#include <span>

const TAccelTable& MainMenuAccelerators();

// Command ids of the buttons, left to right; each button's bitmap has its command's id.
std::span<const unsigned> FileToolbarButtons();
std::span<const unsigned> NotesToolbarButtons();
