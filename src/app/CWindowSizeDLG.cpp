/*
 * Carries out the window-size page: a trackbar position, read as a percentage, becomes a scale in
 * SetScale, which works out the client and frame sizes and the centre of the nearest monitor and
 * hands the frame to PlaceView. PlaceView stores the size, remembers the view's window rectangle
 * on the first move, moves the window and rebuilds the picture. OnCancel uses that remembered
 * rectangle, and WM_SIZE re-lays three controls from rectangles taken in OnInitDialog.
 */
#include "app/CWindowSizeDLG.h"

#include <algorithm>
#include <cmath>

#include "app/CDisplay.h"
#include "app/CVeskView.h"
#include "app/DialogPlacement.h"
#include "foundation/CStringUTF8.h"
#include "foundation/ScreenSettings.h"
#include "graphics/CDirect3D.h"
#include "graphics/FrameRedraw.h"
#include "platform/user/ControlsApi.h"
#include "platform/user/MenuApi.h"

namespace {

// Ids of the trackbar, the "MAX" label, the size text and the defaults button in the page
// template.
constexpr int32_t CONTROL_TRACKBAR = 1015;
constexpr int32_t CONTROL_MAX = 1017;
constexpr int32_t CONTROL_SIZE = 1019;
constexpr int32_t BUTTON_DEFAULTS = 1011;

// The control's rectangle in page client coordinates; an empty rectangle when the control is
// missing.
RECT ControlRect(HWND page, int32_t id)
{
    RECT rect{};
    const HWND control = GetDlgItem(page, id);
    if (control == nullptr)
        return rect;
    GetWindowRect(control, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(page, &corners[0]);
    ScreenToClient(page, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The rectangle is in page client coordinates; a missing control is skipped.
void PlaceControl(HWND page, int32_t id, const RECT& rect)
{
    if (const HWND control = GetDlgItem(page, id))
        SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows the size as, for example, "1280 x 720".
void ShowSize(HWND page, int32_t width, int32_t height)
{
    CStringUTF8 label;
    label.Format("%d x %d", width, height);
    SetDlgItemTextW(page, CONTROL_SIZE, label.GetWideText());
}

} // namespace

int32_t ScalePercentOf(int32_t width, int32_t base_width)
{
    // A base width of zero or less would divide by zero, so it counts as 100 %.
    if (base_width <= 0)
        return 100;
    // Truncates: 1280 of 1920 is 66.67 %, which gives 66.
    return static_cast<int32_t>(std::trunc(static_cast<double>(width) / base_width * 100));
}

// The saved size is what OnCancel returns to, whatever the trackbar does afterwards.
CWindowSizeDLG::CWindowSizeDLG(SIZE window_size, const CLangTextTable* texts)
    : CApiDialog(IDD_WINDOW_SIZE, texts)
    , m_width(window_size.cx)
    , m_height(window_size.cy)
    , m_saved_width(window_size.cx)
    , m_saved_height(window_size.cy)
{}

BOOL CWindowSizeDLG::OnInitDialog()
{
    // Taken before any WM_SIZE, so the layout below always works from the template's positions.
    m_trackbar_rect = ControlRect(m_handle, CONTROL_TRACKBAR);
    m_max_rect = ControlRect(m_handle, CONTROL_MAX);
    m_defaults_rect = ControlRect(m_handle, BUTTON_DEFAULTS);
    CWindow::GetClientRect(&m_initial_client);
    // The current stored size, not the constructor's, sets the trackbar; with a base width of 1280
    // and a width of 1920 it starts at 150.
    const SIZE size = GetScreenWindowSize();
    m_width = size.cx;
    m_height = size.cy;
    const SIZE base = GetScreenOriginalSize(1);
    SendDlgItemMessageW(m_handle, CONTROL_TRACKBAR, TBM_SETRANGE, TRUE,
                        MAKELPARAM(WINDOW_SCALE_MIN_PERCENT, WINDOW_SCALE_MAX_PERCENT));
    SendDlgItemMessageW(m_handle, CONTROL_TRACKBAR, TBM_SETPOS, TRUE, ScalePercentOf(m_width, base.cx));
    ShowSize(m_handle, m_width, m_height);
    return TRUE;
}

INT_PTR CWindowSizeDLG::DialogProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param)
{
    switch (message) {
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(l_param) == GetDlgItem(window, CONTROL_TRACKBAR)) {
            const auto position = SendDlgItemMessageW(window, CONTROL_TRACKBAR, TBM_GETPOS, 0, 0);
            // Every trackbar notification, drags included, resizes at once: position 150 gives
            // scale 1.5.
            SetScale(static_cast<double>(position) / 100);
            return 1;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(w_param) == BUTTON_DEFAULTS) {
            Defaults();
            return 1;
        }
        break;
    case WM_SIZE: {
        // The trackbar grows with the width, "MAX" follows the right edge, the button the bottom.
        const int32_t dw =
            LOWORD(static_cast<uintptr_t>(l_param)) - (m_initial_client.right - m_initial_client.left);
        const int32_t dh =
            HIWORD(static_cast<uintptr_t>(l_param)) - (m_initial_client.bottom - m_initial_client.top);
        // A zero right edge means OnInitDialog has not run yet.
        if (m_initial_client.right == 0)
            return 0;
        // The offsets are added to the rectangles stored at creation rather than to the current
        // ones, so repeated resizes do not drift.
        PlaceControl(
            window, CONTROL_TRACKBAR,
            {m_trackbar_rect.left, m_trackbar_rect.top, m_trackbar_rect.right + dw, m_trackbar_rect.bottom});
        PlaceControl(window, CONTROL_MAX,
                     {m_max_rect.left + dw, m_max_rect.top, m_max_rect.right + dw, m_max_rect.bottom});
        PlaceControl(window, BUTTON_DEFAULTS,
                     {m_defaults_rect.left, m_defaults_rect.top + dh, m_defaults_rect.right,
                      m_defaults_rect.bottom + dh});
        return 0;
    }
    default:
        break;
    }
    return CApiDialog::DialogProc(window, message, w_param, l_param);
}

void CWindowSizeDLG::SetScale(double scale)
{
    const SIZE base = GetScreenOriginalSize(1);
    // For a base of 1280 x 720 at scale 1.5, width = 1920 and height = 720 / 1280 x 1920 = 1080.
    // Deriving the height from the width keeps the aspect after truncation; a zero base width
    // gives 0 x 0.
    const int32_t width = static_cast<int32_t>(std::trunc(base.cx * scale));
    const int32_t height =
        base.cx > 0 ? static_cast<int32_t>(std::trunc(static_cast<double>(base.cy) / base.cx * width)) : 0;
    CVeskView* view = GetView();
    const HWND view_window = view->GetHandle();
    RECT frame{0, 0, width, height};
    // The window's live style and menu give the frame size around the new client area.
    AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongW(view_window, GWL_STYLE)), view->HasMenu());
    const int32_t frame_width = frame.right - frame.left;
    const int32_t frame_height = frame.bottom - frame.top;
    RECT current{};
    ::GetWindowRect(view_window, &current);
    CDirect3D* display = CDirect3D::GetInstance();
    // The window is centred on the monitor nearest the centre of where it stands now; a frame
    // larger than that monitor starts at its left or top edge.
    const RECT monitor = display->GetNearestMonitorRect((current.left + current.right) / 2,
                                                        (current.top + current.bottom) / 2);
    const int32_t x =
        std::max<int32_t>(monitor.left + (monitor.right - monitor.left - frame_width) / 2, monitor.left);
    const int32_t y =
        std::max<int32_t>(monitor.top + (monitor.bottom - monitor.top - frame_height) / 2, monitor.top);
    // Set before PlaceView, which stores these values.
    m_width = width;
    m_height = height;
    ShowSize(m_handle, width, height);
    PlaceView(RECT{x, y, x + frame_width, y + frame_height});
}

void CWindowSizeDLG::PlaceView(const RECT& frame)
{
    SetScreenWindowSize(m_width, m_height);
    const HWND view_window = GetView()->GetHandle();
    // Only the first move is remembered, so OnCancel goes back to where the window stood before
    // the page touched it.
    if (!m_view_moved) {
        ::GetWindowRect(view_window, &m_frame_before);
        m_view_moved = true;
    }
    // Not under the draw lock: the move sends messages into the view's hooks, which take the
    // hook list and then the draw lock. ResetBuffers takes the draw lock itself.
    ::SetWindowPos(view_window, HWND_NOTOPMOST, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, 0);
    // The dialog is drawn inside the view: it follows the view's visible part.
    KeepDialogOverOwner(m_handle);
    CDirect3D* display = CDirect3D::GetInstance();
    // Buffers are reset only while the display is live.
    if (display->IsLive())
        display->ResetBuffers();
    RedrawFrameNow();
}

void CWindowSizeDLG::Defaults()
{
    // SetScale does not move the trackbar, because on WM_HSCROLL the trackbar is already in place,
    // so the trackbar is set here from the resulting width, which gives 100 for a positive base
    // width.
    SetScale(1.0);
    const SIZE base = GetScreenOriginalSize(1);
    SendDlgItemMessageW(m_handle, CONTROL_TRACKBAR, TBM_SETPOS, TRUE, ScalePercentOf(m_width, base.cx));
}

void CWindowSizeDLG::OnOK(int32_t)
{
    // Stores the size even when the trackbar never moved.
    SetScreenWindowSize(m_width, m_height);
}

void CWindowSizeDLG::OnCancel(int32_t)
{
    m_width = m_saved_width;
    m_height = m_saved_height;
    SetScreenWindowSize(m_width, m_height);
    // The window's own rectangle goes back, not one worked out from the size: a trackbar scale
    // loses the fraction (1280 is 66.67 % of 1920) and centres a window the player had placed.
    CDisplay* display = GetView()->GetDisplay();
    // In full screen only the stored size goes back; the window is moved back only when the page
    // had moved it. CWindowModeDLG leaves full screen first when MovedView is true, so the move
    // runs.
    if (m_view_moved && (display == nullptr || display->GetMode() != DISPLAY_MODE_FULL_SCREEN)) {
        PlaceView(m_frame_before);
        // Cleared so a later cancel does not move the window again.
        m_view_moved = false;
    }
}
