/*
 * Runs the window settings dialog: a tab control with a full-screen page and a window-size page,
 * each created as a modeless child of the tab. OnInitDialog sizes the tab, and the dialog with it,
 * to hold a page, then centres the dialog over the view. Tab changes, owner-drawn tab labels,
 * resizing and the defaults button are handled here; the rest goes to the base dialog. OK and
 * Cancel are passed on to both pages, with the display leaving full screen around any change to
 * the window's size.
 */
#include "app/CWindowModeDLG.h"

#include "app/CDisplay.h"
#include "app/CFullScreenDLG.h"
#include "app/CVeskView.h"
#include "app/CWindowSizeDLG.h"
#include "app/DialogPlacement.h"
#include "foundation/ScreenSettings.h"
#include "platform/gdi/FontApi.h"
#include "platform/gdi/TextOutApi.h"
#include "platform/user/ControlsApi.h"
#include "platform/user/MessageBoxApi.h"

namespace {

// Control ids in the dialog template.
constexpr int32_t CONTROL_TAB = 1001;
constexpr int32_t BUTTON_DEFAULTS = 1011;
constexpr int32_t BUTTON_EXTRA = 1013; // moved with the defaults button; not in the template
// Tab indexes, matching the order in which pages are inserted and added.
constexpr int32_t PAGE_FULL_SCREEN = 0;
constexpr int32_t PAGE_WINDOW_SIZE = 1;

// False when the view has no display yet.
bool InFullScreen()
{
    CDisplay* display = GetView()->GetDisplay();
    return display != nullptr && display->GetMode() == DISPLAY_MODE_FULL_SCREEN;
}

// Moves a control of the dialog by (dx, dy) and grows it by (dw, dh).
void ShiftControl(HWND dialog, int32_t id, int32_t dx, int32_t dy, int32_t dw, int32_t dh)
{
    // A control that is missing from the template is skipped.
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return;
    CWindow wrapped(control);
    RECT rect{};
    // The rectangle is in screen coordinates; only the top-left corner is converted, because
    // SetWindowPos on a child takes its parent's client coordinates.
    wrapped.GetWindowRect(&rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    wrapped.SetWindowPos(nullptr, corner.x + dx, corner.y + dy, rect.right - rect.left + dw,
                         rect.bottom - rect.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

CWindowModeDLG::CWindowModeDLG(const CLangTextTable* texts)
    : CApiDialog(IDD_WINDOW_MODE, texts)
{}

CWindowModeDLG::~CWindowModeDLG() = default;

BOOL CWindowModeDLG::OnInitDialog()
{
    // Recorded before the resize below: the WM_SIZE that SetWindowPos sends compares against it
    // and grows the tab by the same amount as the dialog.
    CWindow::GetClientRect(&m_client);
    SetItemText(0, 25);
    m_tab.Attach(GetDlgItem(m_handle, CONTROL_TAB));
    const std::u16string full_screen_label = Text(257);
    const std::u16string window_size_label = Text(25);
    // When the language table gives no text, built-in labels stand in.
    m_tab.InsertItem(PAGE_FULL_SCREEN,
                     full_screen_label.empty() ? u"フルスクリーン" : full_screen_label.c_str());
    m_tab.InsertItem(PAGE_WINDOW_SIZE,
                     window_size_label.empty() ? u"ウィンドウ設定" : window_size_label.c_str());

    m_full_screen = std::make_unique<CFullScreenDLG>(this, GetScreenChangeMode(), GetScreenFullDrawMode(),
                                                     GetScreenFullSize(), m_texts);
    m_full_screen->CreateModeless(m_tab.GetHandle());
    m_tab.AddPage(m_full_screen.get());
    m_window_size = std::make_unique<CWindowSizeDLG>(GetScreenWindowSize(), m_texts);
    m_window_size->CreateModeless(m_tab.GetHandle());
    m_tab.AddPage(m_window_size.get());

    // The tab control grows (or shrinks) until its display area holds a page; the dialog with it.
    RECT page{};
    m_full_screen->GetWindowRect(&page);
    RECT needed{0, 0, page.right - page.left, page.bottom - page.top};
    // TRUE turns the page-sized display area into the tab window size that holds it. For a 300 x
    // 200 page needing a 308 x 226 tab when the tab is 250 x 180, dw = 58 and dh = 46, and the
    // dialog grows by the same amounts.
    SendMessageW(m_tab.GetHandle(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&needed));
    RECT tab{};
    m_tab.GetWindowRect(&tab);
    const int32_t dw = (needed.right - needed.left) - (tab.right - tab.left);
    const int32_t dh = (needed.bottom - needed.top) - (tab.bottom - tab.top);
    RECT frame{};
    GetWindowRect(&frame);
    const int32_t width = frame.right - frame.left + dw;
    const int32_t height = frame.bottom - frame.top + dh;
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_tab.PlacePages();

    // Centred only after the resize, so the final size is used.
    PlaceDialogOverOwner(m_handle);
    m_tab.SetCurSel(PAGE_FULL_SCREEN);
    m_tab.ShowPage(PAGE_FULL_SCREEN);
    SetItemText(BUTTON_DEFAULTS, 24);
    SetItemText(IDOK, 30);
    SetItemText(IDCANCEL, 31);
    return TRUE;
}

INT_PTR CWindowModeDLG::DialogProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param)
{
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(l_param);
        // Handled notifications return 1; everything else falls through to the base dialog.
        if (header != nullptr && header->idFrom == CONTROL_TAB && header->code == TCN_SELCHANGE) {
            OnTabChange();
            return 1;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l_param);
        if (item != nullptr && item->CtlType == ODT_TAB && item->CtlID == CONTROL_TAB) {
            DrawTabLabel(*item);
            return 1;
        }
        break;
    }
    case WM_SIZE:
        // The low and high words of the size message are the new client width and height.
        OnSize(LOWORD(static_cast<uintptr_t>(l_param)), HIWORD(static_cast<uintptr_t>(l_param)));
        return 0;
    case WM_COMMAND:
        if (LOWORD(w_param) == BUTTON_DEFAULTS) {
            OnDefaults();
            return 1;
        }
        break;
    default:
        break;
    }
    return CApiDialog::DialogProc(window, message, w_param, l_param);
}

void CWindowModeDLG::OnTabChange()
{
    // The tab control has already moved its selection when this runs.
    const int32_t selected = m_tab.GetCurSel();
    // The window size means nothing in full screen: the tab goes back to the first page.
    if (selected == PAGE_WINDOW_SIZE && InFullScreen()) {
        // Only the selection is put back; the full-screen page was never hidden, so it still
        // shows.
        m_tab.SetCurSel(PAGE_FULL_SCREEN);
        return;
    }
    m_tab.ShowPage(selected);
}

void CWindowModeDLG::DrawTabLabel(const DRAWITEMSTRUCT& item)
{
    const std::u16string label = m_tab.GetItemText(static_cast<int32_t>(item.itemID));
    // The window-size tab is drawn grey in full screen, the state in which OnTabChange refuses it.
    const bool grey = item.itemID == PAGE_WINDOW_SIZE && InFullScreen();
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    TextOutW(item.hDC, item.rcItem.left + 4, item.rcItem.top + 4, label.c_str(),
             static_cast<int>(label.size()));
}

void CWindowModeDLG::OnSize(int32_t width, int32_t height)
{
    const int32_t dw = width - (m_client.right - m_client.left);
    const int32_t dh = height - (m_client.bottom - m_client.top);
    // A zero right edge means OnInitDialog has not recorded the client area yet; an unchanged size
    // needs no work.
    if (m_client.right == 0 || (dw == 0 && dh == 0))
        return;
    m_client = RECT{0, 0, width, height};
    // The defaults button and the extra button keep their left position and follow the bottom
    // edge, OK and Cancel follow the bottom-right corner, and the tab grows with both dimensions.
    ShiftControl(m_handle, BUTTON_DEFAULTS, 0, dh, 0, 0);
    ShiftControl(m_handle, BUTTON_EXTRA, 0, dh, 0, 0);
    ShiftControl(m_handle, IDOK, dw, dh, 0, 0);
    ShiftControl(m_handle, IDCANCEL, dw, dh, 0, 0);
    ShiftControl(m_handle, CONTROL_TAB, 0, 0, dw, dh);
    m_tab.PlacePages();
}

void CWindowModeDLG::OnDefaults()
{
    CDisplay* display = GetView()->GetDisplay();
    // When the result is true, InFullScreen has already checked that the display exists, so
    // display is never dereferenced while null.
    const bool was_full_screen = InFullScreen();
    // The display leaves full screen so that the window-size page's defaults can resize the real
    // window, then goes back.
    if (was_full_screen)
        display->SetWindowed(1);
    m_full_screen->Defaults();
    m_window_size->Defaults();
    if (was_full_screen)
        display->EnterFullScreen();
    // The window's size may have changed, so the dialog is placed again if it no longer fits.
    KeepDialogOverOwner(m_handle);
}

void CWindowModeDLG::OnOK(int32_t)
{
    // The full-screen page applies its settings; the window-size page stores its size. The dialog
    // result is 1 for OK and 0 for Cancel.
    m_full_screen->Apply();
    m_window_size->OnOK(1);
    EndDialog(m_handle, 1);
}

void CWindowModeDLG::OnCancel(int32_t)
{
    m_full_screen->OnCancel(1);
    // The defaults resize the window under a full screen by leaving it; the window goes back the
    // same way, so the full screen is left later to the window it was entered from.
    const bool refit = InFullScreen() && m_window_size->MovedView();
    if (refit)
        GetView()->GetDisplay()->SetWindowed(1);
    m_window_size->OnCancel(1);
    if (refit)
        GetView()->GetDisplay()->EnterFullScreen();
    EndDialog(m_handle, 0);
}
