/*
 * Owns the single main view window: GetView makes it on first use and DeleteView frees it, and a
 * source installed before main hands it to whatever asks for the main view. CreateMainWindow
 * builds the window, then the display, the pop-up menu and the menu event, and adds the display
 * and the menu event to the hook list that the view joined in its constructor. HookProc answers
 * window messages by updating the atomic status bits, the keyboard and the frame. RelabelMenus
 * rewrites menu texts from the language table, and the destructor tears down in reverse.
 */
#include "app/CVeskView.h"

#include <algorithm>
#include <new>

#include "app/CDisplay.h"
#include "app/CGameWork.h"
#include "app/CPopUpMenu.h"
#include "app/CVeskMenuEvent.h"
#include "app/CWinApp.h"
#include "foundation/CExecException.h"
#include "foundation/CInputView.h"
#include "foundation/CLangTextTable.h"
#include "foundation/ConfigSettings.h"
#include "foundation/IKeyboard.h"
#include "foundation/ScreenSettings.h"
#include "graphics/FrameRedraw.h"
#include "platform/gdi/ScreenCapsApi.h"
#include "platform/user/MenuApi.h"

namespace {

// Resource ids of the main menu, the accelerator table and the window icon, loaded from the
// application instance.
constexpr UINT ID_MAIN_MENU = 105;
constexpr UINT ID_ACCELERATORS = 108;
constexpr UINT ID_APP_ICON = 109;

CVeskView* g_view = nullptr; // owned here: made by GetView, freed by DeleteView

// Language-table ids of the menu texts and where they go: a pop-up title by position, or an item
// by command.
struct MenuLabel
{
    // Id passed to the language table's GetText together with the language.
    int text_id;
    // A zero-based position among the menu's top-level items when by_position is set; otherwise a
    // command id.
    UINT item;
    bool by_position;
};
// Four pop-up titles at positions 0 to 3, then command items; for example {3, 1, true} gives text
// 3 to the second pop-up title.
constexpr MenuLabel MENU_LABELS[] = {
    {0, 0, true},      {3, 1, true},       {7, 2, true},       {12, 3, true},      {2, 40001, false},
    {1, 40002, false}, {4, 40003, false},  {5, 40004, false},  {6, 40005, false},  {8, 40009, false},
    {9, 40049, false}, {10, 40045, false}, {11, 40006, false}, {13, 40035, false}, {14, 40029, false},
};

// Null when there is no application object, so the resource loads below then search with a null
// instance.
HINSTANCE AppInstance()
{
    CWinApp* app = GetApp();
    return app != nullptr ? app->GetInstanceHandle() : nullptr;
}

} // namespace

// Each call returns the same object until DeleteView; a failed allocation is reported as a
// CExecException rather than a null pointer.
CVeskView* GetView()
{
    if (g_view == nullptr) {
        g_view = new (std::nothrow) CVeskView;
        if (g_view == nullptr)
            throw CExecException("Failed to create the View Object");
    }
    return g_view;
}

namespace {

// Installed before main, so a movie or screen that joins the window first still gets it made.
const bool g_source_installed = (SetMainViewSource([]() -> MainView* { return GetView(); }), true);

} // namespace

// Resetting the pointer lets a later GetView build a fresh view instead of returning a freed one.
void DeleteView()
{
    delete g_view;
    g_view = nullptr;
}

// The status word exists from construction, so status bits can be set before CreateMainWindow, and
// the view is added to its hook list before the display and the menu event.
CVeskView::CVeskView()
    : m_status(std::make_unique<std::atomic<uint32_t>>(0))
{
    m_hook_list.Add(this);
}

CVeskView::~CVeskView()
{
    // The window goes first, then the objects that served it; the accelerator table, loaded on
    // WM_CREATE, is freed last.
    Destroy();
    m_display.reset();
    m_menu_event.reset();
    if (m_own_popup) {
        m_own_popup->Destroy();
        m_own_popup.reset();
    }
    m_popup = nullptr;
    m_status.reset();
    m_hook_list.Clear();
    if (m_accelerators != nullptr)
        DestroyAcceleratorTable(m_accelerators);
}

// The order matters: the window must exist before the display is given its handle, and
// ComputeWindowRect runs last because it reads the style and asks whether there is a menu. Any
// failed allocation throws.
void CVeskView::CreateMainWindow()
{
    const SIZE size = GetScreenWindowSize();
    CWinApp* app = GetApp();
    const CStringUTF8 title = app != nullptr ? app->GetTitle() : CStringUTF8();
    const HINSTANCE instance = AppInstance();

    // A new status word replaces the old one, so every bit starts cleared for this window.
    m_status.reset(new (std::nothrow) std::atomic<uint32_t>(0));
    if (!m_status)
        throw CExecException("Failed to create the Window Status");

    CREATESTRUCTW record{};
    record.lpCreateParams = nullptr;
    record.hInstance = instance;
    record.hMenu = LoadMenuW(instance, MAKEINTRESOURCEW(ID_MAIN_MENU));
    record.hwndParent = nullptr;
    // These are client sizes at the top-left corner; ComputeWindowRect adds the frame and centres
    // the window afterwards.
    record.cy = size.cy;
    record.cx = size.cx;
    record.y = 0;
    record.x = 0;
    record.style = static_cast<LONG>(VIEW_WINDOW_STYLE);
    record.lpszName = title.GetWideText();
    record.lpszClass = u"VESK";
    record.dwExStyle = 0;
    Create(record);
    // The record keeps pointers; the title text must outlive this call.
    m_create.lpszName = nullptr;

    m_display.reset(new (std::nothrow) CDisplay(DISPLAY_MODE_WINDOWED));
    if (!m_display)
        throw CExecException("Failed to create the Display Object");
    m_hook_list.Add(m_display.get());
    m_display->Init(m_handle);

    m_own_popup.reset(new (std::nothrow) CPopUpMenu);
    if (!m_own_popup)
        throw CExecException("Failed to create the Popup Menu");
    m_own_popup->CreatePopupWindow(instance, *this);
    m_popup = m_own_popup.get();

    m_menu_event.reset(new (std::nothrow) CVeskMenuEvent);
    if (!m_menu_event)
        throw CExecException("Failed to create the Menu Event");
    m_hook_list.Add(m_menu_event.get());

    ComputeWindowRect();
}

// AdjustWindowRect grows the client size by the frame, title and menu bar. For a 1296-pixel-wide
// frame on a 1920-pixel desktop, x = (1920 - 1296) / 2 = 312; a 2000-pixel frame gives a negative
// value, which is clamped to 0.
void CVeskView::ComputeWindowRect()
{
    const SIZE size = GetScreenWindowSize();
    RECT window{0, 0, size.cx, size.cy};
    AdjustWindowRect(&window, static_cast<DWORD>(m_create.style), HasMenu());
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    HDC screen = nullptr;
    // Centred; a window wider than the desktop starts at its left edge and a taller one at its
    // top, as the window-size dialog places them, so its left side and title bar stay on screen.
    const int x = std::max((GetDeviceCaps(screen, HORZRES) - width) / 2, 0);
    const int y = GetSystemMetrics(SM_CYSCREEN) > height ? (GetDeviceCaps(screen, VERTRES) - height) / 2 : 0;
    SetWindowPos(HWND_NOTOPMOST, x, y, width, height, 0);
}

// Atomic, so bits can be set and cleared without a lock; both calls do nothing once the destructor
// has released the status word.
void CVeskView::SetStatusBits(uint32_t bits)
{
    if (m_status)
        m_status->fetch_or(bits);
}

void CVeskView::ClearStatusBits(uint32_t bits)
{
    if (m_status)
        m_status->fetch_and(~bits);
}

// Null puts the view's own pop-up menu back.
void CVeskView::SetPopupMenu(CPopUpMenu* popup)
{
    m_popup = popup != nullptr ? popup : m_own_popup.get();
}

void CVeskView::HidePopupMenu()
{
    // The bit is cleared even when no menu is showing; the frame is redrawn only when a menu is
    // actually hidden.
    ClearStatusBits(VIEW_STATUS_HIDE_POPUP);
    if (m_popup != nullptr && m_popup->IsVisible()) {
        m_popup->Hide();
        Redraw();
    }
}

void CVeskView::Redraw()
{
    // Draws only while the display is live and both of its ready bits are set.
    RedrawFrameNow();
}

HMENU CVeskView::GetMenu()
{
    // In full screen there is no menu bar, so the pop-up menu's handle stands in for it; when
    // windowed, the window's own menu is returned.
    if (m_display && m_display->GetMode() == DISPLAY_MODE_FULL_SCREEN)
        return m_popup != nullptr ? m_popup->GetMenu() : nullptr;
    return CWindow::GetMenu();
}

// Registers the window class with the application icon attached.
BOOL CVeskView::RegisterClass(const CREATESTRUCTW& record)
{
    return RegisterClassWithIcon(record, LoadIconW(record.hInstance, MAKEINTRESOURCEW(ID_APP_ICON)));
}

void CVeskView::RelabelMenus(int32_t language)
{
    // Nothing is relabelled until the system language table has been loaded.
    if (const CLangTextTable* texts = GetGameWork()->m_system_language.get())
        RelabelMenus(language, *texts);
}

void CVeskView::RelabelMenus(int32_t language, const CLangTextTable& texts)
{
    // A Japanese configuration keeps the menu texts from the resources.
    if (GetConfigLanguage() == LANGUAGE_JAPANESE)
        return;
    // This uses the window's real menu bar through ::GetMenu, not the overridden GetMenu, so both
    // menus are relabelled in either display mode; a null pop-up menu is skipped.
    const HMENU menus[] = {::GetMenu(m_handle), m_popup != nullptr ? m_popup->GetMenu() : nullptr};
    for (HMENU menu : menus) {
        if (menu == nullptr)
            continue;
        for (const MenuLabel& label : MENU_LABELS) {
            const CStringUTF8 text = texts.GetText(label.text_id, language);
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_STRING;
            info.dwTypeData = const_cast<LPWSTR>(text.GetWideText());
            // TRUE tells the call that label.item is a position, FALSE that it is a command id.
            SetMenuItemInfoW(menu, label.item, label.by_position ? TRUE : FALSE, &info);
        }
    }
    SetWindowTextW(m_handle, u"VELORAMIKA");
    // The menu bar is not repainted by itself after its texts change.
    DrawMenuBar(m_handle);
}

int32_t CVeskView::HookProc(HWND window, UINT message, WPARAM w_param, LPARAM)
{
    switch (message) {
    case WM_CREATE:
        // Loaded only once per view and kept until the destructor.
        if (m_accelerators == nullptr)
            m_accelerators = LoadAcceleratorsW(AppInstance(), MAKEINTRESOURCEW(ID_ACCELERATORS));
        return 0;
    case WM_DESTROY:
        // Hidden and turned into a plain pop-up before it goes, and marked destroyed in the status
        // for code that polls it.
        ShowWindow(window, SW_HIDE);
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        SetStatusBits(VIEW_STATUS_DESTROYED);
        return 0;
    case WM_ACTIVATE: {
        IKeyboard* keyboard = GetInputView()->GetKeyboard();
        if (LOWORD(w_param) != WA_INACTIVE) {
            SetStatusBits(VIEW_STATUS_ACTIVE);
            if (LOWORD(w_param) == WA_CLICKACTIVE)
                SetCapture(window);
            if (keyboard != nullptr)
                keyboard->Enable();
            Redraw();
        } else {
            ClearStatusBits(VIEW_STATUS_ACTIVE);
            // On deactivation the keyboard's state is cleared through Clear.
            if (keyboard != nullptr)
                keyboard->Clear();
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint validate the dirty region, so the paint message is not sent
        // again; the picture itself comes from Redraw.
        BeginPaint(window, &paint);
        Redraw();
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // A click on the window icon would open the system menu; it is swallowed.
        return w_param == static_cast<WPARAM>(HTSYSMENU) ? 1 : 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system, hence the mask.
        if ((w_param & 0xFFF0) == SC_CLOSE) {
            // Closing the window is the exit command, with its checks.
            SendMessageW(window, WM_COMMAND, COMMAND_QUIT, 0);
            // Returns 1 for a handled close, as for the swallowed clicks above.
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
