#pragma once
// Where the game's own dialogs stand over the view. Dialogs are drawn inside the view's
// window, so only the part of its client area on its monitor can show one: the dialog stands
// whole inside that part, however large the window is. Main thread only.

#include "platform/kernel/WinTypes.h"

// Centres the top-level dialog in the part of its owner's client area on the owner's monitor: the
// whole client area for a window on the screen. Where it cannot fit, its top-left corner stays
// inside, so its title and tabs show.
void PlaceDialogOverOwner(HWND dialog);

// After the owner changed size: the top-level dialog holding `window` is placed again as above,
// unless it still stands whole inside the visible part, where it stays.
void KeepDialogOverOwner(HWND window);
