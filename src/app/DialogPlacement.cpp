/*
 * Places the game's dialogs within the visible part of their owner's client area, measured on the
 * monitor nearest the owner.
 */
#include "app/DialogPlacement.h"

#include <algorithm>

#include "graphics/CDirect3D.h"
#include "platform/user/RectApi.h"
#include "platform/user/WindowApi.h"

namespace {

// Climbs from a child window, such as a tab page, to its top-level window; returns null when the
// chain ends.
HWND TopLevelOf(HWND window)
{
    while (window != nullptr && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD))
        window = GetParent(window);
    return window;
}

// The client rectangle always has its origin at 0, 0, so its right and bottom edges are the width
// and height added to the screen origin.
RECT ClientOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// The part of the window's client area on the monitor nearest to the window; the whole client
// area when none of it is on that monitor.
RECT VisiblePart(HWND window)
{
    const RECT client = ClientOnScreen(window);
    RECT frame{};
    GetWindowRect(window, &frame);
    // The monitor is chosen by the centre of the owner's frame, not by its client area.
    const RECT monitor = CDirect3D::GetInstance()->GetNearestMonitorRect((frame.left + frame.right) / 2,
                                                                         (frame.top + frame.bottom) / 2);
    RECT visible{};
    return IntersectRect(&visible, &client, &monitor) ? visible : client;
}

} // namespace

void PlaceDialogOverOwner(HWND dialog)
{
    const HWND owner = GetParent(dialog);
    if (owner == nullptr)
        return;
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    const RECT visible = VisiblePart(owner);
    // With a visible part from 0 to 1920 and a 600-pixel dialog, x = 660; a 2000-pixel dialog
    // gives -40, which the clamp below moves to the left edge.
    const int32_t x = visible.left + (visible.right - visible.left - width) / 2;
    const int32_t y = visible.top + (visible.bottom - visible.top - height) / 2;
    SetWindowPos(dialog, nullptr, std::max(x, static_cast<int32_t>(visible.left)),
                 std::max(y, static_cast<int32_t>(visible.top)), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeepDialogOverOwner(HWND window)
{
    // Accepts any window inside the dialog; a page passes its own handle.
    const HWND dialog = TopLevelOf(window);
    const HWND owner = dialog != nullptr ? GetParent(dialog) : nullptr;
    if (owner == nullptr)
        return;
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const RECT visible = VisiblePart(owner);
    // A dialog that still lies entirely inside is left where it stands, even off centre.
    if (frame.left < visible.left || frame.top < visible.top || frame.right > visible.right ||
        frame.bottom > visible.bottom)
        PlaceDialogOverOwner(dialog);
}
