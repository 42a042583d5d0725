// The program's menus: the main menu bar "MainMenu", the three popups of "DynamicMenus" (0: the
// middle-button menu, 1: the insertion menu, 2: the selection menu) and menu 20302, the end of the tool
// bars' right-click menu.
#pragma once

#include "platform/owl/MenuTemplate.h"

const TMenuTemplate& MainMenu();
const TMenuTemplate& DynamicMenus();
const TMenuTemplate& ToolbarContextMenu(); // menu resource 20302
