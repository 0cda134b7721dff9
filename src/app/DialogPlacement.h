#pragma once
// Where the window settings dialog stands over the view. Dialogs are drawn inside the view's
// window, so only the part of its client area on its monitor can show one: the dialog stands
// whole inside that part, however large the window is. Main thread only.

#include "platform/kernel/WinTypes.h"

// Centres the top-level dialog in its owner's client area, then moves it the least that keeps it
// whole inside the part of that area on the owner's monitor; where it cannot fit, its top-left
// corner stays inside, so its title and tabs show.
void PlaceDialogOverOwner(HWND dialog);

// After the owner changed size: the top-level dialog holding `window` is placed again as above,
// unless it still stands whole inside the visible part, where it stays.
void KeepDialogOverOwner(HWND window);
