// Windows, classes, state changes, activation, focus, capture, pointer and keys.
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/ErrorApi.h"
#include "platform/res/CursorResource.h"
#include "platform/user/MenuApi.h"
#include "platform/user/MenuLayout.h"
#include "platform/user/MenuStore.h"

namespace platform {

namespace {

// Error codes that the failing calls below pass to SetLastError, alongside their 0, false or null
// result.
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

// Where Windows parks a minimised window.
constexpr RECT ICONIC_RECT = {-32000, -32000, -32000 + 160, -32000 + 28};
// Size used when a window is created with CW_USEDEFAULT as its width; the height argument is then
// replaced as well, whatever it held.
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;

// Pseudo handles of the system cursors and of the cursor resources: the number with a tag bit.
constexpr uintptr_t SYSTEM_CURSOR_TAG = 0x4000'0000;
// A resource cursor handle is this tag ORed with the 16-bit id, e.g. id 5 gives 0x2000'0005;
// ResourceCursorIdOf accepts a value only when its bits above the low 16 equal exactly this tag.
constexpr uintptr_t RESOURCE_CURSOR_TAG = 0x2000'0000;

// True only when all four edges match; callers use it to decide whether native geometry or the
// client size really changed.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Width and Height go negative for an inverted rect, so callers clamp with std::max where a size
// is stored or sent.
int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

// Declared ahead so that SetCursor can use them before their definitions near the end of this
// file.
std::optional<SystemCursor> SystemCursorOf(HCURSOR cursor);
// The id of a cursor resource's pseudo handle (the id with a tag bit), or none.
std::optional<uint16_t> ResourceCursorIdOf(HCURSOR cursor);

// Every caller shares this one instance, created on the first call; C++ makes that first
// initialisation of the function-local static happen once, even across threads.
WindowManager& WindowManager::GetInstance()
{
    static auto* s_manager = new WindowManager; // never destroyed: windows outlive static destruction
    return *s_manager;
}

WindowManager::WindowManager() = default;

// The device is created lazily and attempted at most once: after a failed attempt m_device stays
// null and later calls return null without retrying, so every caller must cope with a null device,
// which they do by skipping the native work.
VideoDevice* WindowManager::Device()
{
    if (!m_device_tried) {
        m_device_tried = true;
        m_device = CreateSdlVideoDevice();
    }
    return m_device.get();
}

// ---------------------------------------------------------------------------------------------
// Classes

ATOM WindowManager::RegisterClass(const WNDCLASSW& info)
{
    // Both a class name and a window procedure are required; missing either sets invalid-parameter
    // and returns atom 0.
    if (info.lpszClassName == nullptr || info.lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A name given as an integer atom (IS_INTRESOURCE) becomes the empty string here, so
    // registering by atom is rejected by the empty-name check that follows.
    const std::u16string name = IS_INTRESOURCE(reinterpret_cast<uintptr_t>(info.lpszClassName))
                                    ? std::u16string()
                                    : std::u16string(info.lpszClassName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An atom of 0 from AddClass is reported as class-already-exists.
    const ATOM atom = m_table.AddClass(name, info);
    if (atom == 0)
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return atom;
}

bool WindowManager::UnregisterClass(LPCWSTR name, HINSTANCE instance)
{
    const WindowClassRecord* record = FindClass(name);
    // A null instance matches a class of any module; a non-null one must equal the instance the
    // class was registered with, otherwise the class counts as not existing.
    if (record == nullptr || (instance != nullptr && record->info.hInstance != instance)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    m_table.RemoveClass(record->atom);
    return true;
}

const WindowClassRecord* WindowManager::FindClass(LPCWSTR name_or_atom) const
{
    return m_table.FindClass(name_or_atom);
}

// ---------------------------------------------------------------------------------------------
// Windows

WindowObject* WindowManager::Find(HWND window) const
{
    return m_table.Find(window);
}

bool WindowManager::IsWindow(HWND window) const
{
    return m_table.Contains(window);
}

bool WindowManager::QueryFlag(HWND window, std::atomic<bool> WindowObject::*flag) const
{
    return m_table.QueryFlag(window, flag);
}

std::vector<HWND> WindowManager::Windows() const
{
    return m_table.Handles();
}

HWND WindowManager::MainWindow() const
{
    for (HWND handle : Windows()) {
        const WindowObject* window = Find(handle);
        if (window->native != 0 && !window->destroying)
            return handle;
    }
    return nullptr;
}

WindowObject* WindowManager::FindNative(uint32_t native) const
{
    return m_table.FindNative(native);
}

WindowObject* WindowManager::TopLevelOf(WindowObject* window) const
{
    // Climbs only while the window is a child, so an owned popup stops at itself: its parent field
    // holds its owner. Null input, or a parent handle no longer in the table, yields null.
    while (window != nullptr && (window->style & WS_CHILD) && window->parent != nullptr)
        window = Find(window->parent);
    return window;
}

WindowObject* WindowManager::NativeHostOf(WindowObject* window) const
{
    // Walks up to the nearest window that has a native window; a window without a parent falls
    // back to the main window. The 64-step guard stops a cycle in the parent links from looping
    // forever, and running out of steps or reaching null gives null.
    int guard = 0;
    while (window != nullptr && window->native == 0 && guard++ < 64)
        window = window->parent ? Find(window->parent) : Find(MainWindow());
    return window != nullptr && window->native != 0 ? window : nullptr;
}

bool WindowManager::HoldsActivation(WindowObject& host) const
{
    // True when the active window is this host itself or a window hosted by it, such as a child or
    // an owned popup without a native window of its own.
    WindowObject* active = Find(m_focus_state.Active());
    return active != nullptr && (active == &host || NativeHostOf(active) == &host);
}

std::vector<HWND> WindowManager::OwnedWindows(HWND owner, bool children) const
{
    // children true selects the child windows of owner; false selects the windows it owns, that is
    // non-child windows whose parent field is owner. Only direct descendants are returned.
    std::vector<HWND> result;
    for (HWND handle : Windows()) {
        const WindowObject* window = Find(handle);
        if (window->parent == owner && ((window->style & WS_CHILD) != 0) == children)
            result.push_back(handle);
    }
    return result;
}

HWND WindowManager::CreateWindow(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x,
                                 int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                 LPVOID param)
{
    // Builds the object, inserts it, gives ownerless top-level windows a native window and then
    // runs the creation messages. Any handler may destroy the window, so the handle is looked up
    // again after every Send instead of keeping a pointer.
    const WindowClassRecord* window_class = FindClass(class_name);
    if (window_class == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (parent != nullptr && Find(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto object = std::make_unique<WindowObject>();
    WindowObject& window = *object;
    window.handle = m_table.NewHandle();
    window.procedure = window_class->info.lpfnWndProc;
    window.class_atom = window_class->atom;
    window.class_style = window_class->info.style;
    window.class_cursor = window_class->info.hCursor;
    window.class_icon = window_class->info.hIcon;
    window.instance = instance;
    // The visible, minimised and maximised bits are stripped so that these states only arise
    // through Show at the end, which sends the usual messages.
    window.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window.ex_style = ex_style;
    // Zero-filled extra bytes sized from the class; a negative count gives none. GetLong and
    // SetLong address this buffer with non-negative indices.
    window.extra.assign(static_cast<size_t>(std::max(window_class->info.cbWndExtra, 0)), 0);
    window.text = window_name ? std::u16string(window_name) : std::u16string();
    if (style & WS_CHILD) {
        window.parent = parent;
        window.menu = menu;
    } else {
        // An owned window is owned by the top-level window of the one given.
        WindowObject* owner = TopLevelOf(Find(parent));
        window.parent = owner ? owner->handle : nullptr;
        window.menu = menu;
    }
    // CW_USEDEFAULT in x also resets y to 0, and in width also replaces height, whatever those
    // arguments held.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
    }
    // Negative sizes clamp to zero so the rect is never inverted, e.g. x 10 with width -5 gives
    // left and right both 10.
    window.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // normal_rect is the rectangle Restore returns to after a maximise, and the one SetPosition
    // edits while minimised.
    window.normal_rect = window.rect;
    window.z_order = m_table.NextZ();
    const HWND handle = window.handle;
    // Only ownerless top-level windows get a native window; children and owned popups are drawn
    // inside the window NativeHostOf finds for them.
    const bool wants_native = !(style & WS_CHILD) && window.parent == nullptr;
    // The unique_ptr is moved into the table, so from here on the window is reached only through
    // Find(handle).
    m_table.Insert(std::move(object));
    if (wants_native) {
        if (VideoDevice* device = Device()) {
            // The caption test needs both bits of WS_CAPTION, border and title, to be set.
            Find(handle)->native = device->CreateNativeWindow(Find(handle)->text, Find(handle)->rect,
                                                              (style & WS_CAPTION) == WS_CAPTION);
            InstallIdleWait();
        }
    }

    // The structure carries the position and size after the CW_USEDEFAULT replacement above, and
    // the caller's style with any WS_VISIBLE bit still in it.
    CREATESTRUCTW create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = window_name;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;

    if (!(style & WS_CHILD)) {
        // Top-level windows get WM_GETMINMAXINFO with the maximum size and tracking size set to
        // the first display; the reply is not read back here.
        MINMAXINFO limits{};
        const RECT display = DisplayBounds(0);
        limits.ptMaxSize = {Width(display), Height(display)};
        limits.ptMaxTrackSize = {Width(display), Height(display)};
        Send(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    }
    // Returning 0 from WM_NCCREATE, or -1 from WM_CREATE, aborts creation: the window is destroyed
    // and null returned. IsWindow skips the message when an earlier handler already destroyed the
    // window.
    if (IsWindow(handle) && Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (IsWindow(handle) && Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    WindowObject* created = Find(handle);
    if (created == nullptr)
        return nullptr;
    // The new window gets its first WM_SIZE and then WM_MOVE; WM_MOVE carries the client origin in
    // screen coordinates, each cut to 16 bits.
    SendSize(*created);
    if ((created = Find(handle)) != nullptr) {
        const POINT origin = ClientOrigin(*created);
        Send(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    // Showing is done only now, after the creation messages, since the visible bit was kept out of
    // the stored style.
    if (Find(handle) && (style & WS_VISIBLE))
        Show(handle, SW_SHOW);
    return Find(handle) ? handle : nullptr;
}

bool WindowManager::DestroyWindow(HWND handle)
{
    // Destruction runs owned popups first, then hiding, capture, activation and focus, then
    // WM_DESTROY, the children, WM_NCDESTROY, and finally menus, timers, touch inputs and the
    // native window.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // A repeated call while destruction is under way, from a handler or from an owned window,
    // returns true and does nothing.
    if (window->destroying)
        return true;
    window->destroying = true;
    // Owned popups go before this window loses visibility and activation; their handlers may
    // destroy this window too, hence the lookup that follows.
    for (HWND owned : OwnedWindows(handle, false))
        DestroyWindow(owned);
    if ((window = Find(handle)) == nullptr)
        return true;
    if (window->visible) {
        window->visible = false;
        window->style &= ~WS_VISIBLE;
        if (window->native && Device())
            Device()->Hide(window->native);
        InvalidateChrome();
    }
    // Capture held by the dying window is dropped without WM_CAPTURECHANGED.
    if (m_pointer.Capture() == handle) {
        m_pointer.SetCapture(nullptr);
        if (Device())
            Device()->CapturePointer(false);
    }
    // Activation passes to another window before WM_DESTROY is sent, so the dying window has
    // already been told it is inactive.
    if (m_focus_state.Active() == handle)
        ActivateNextAfter(handle);
    if (m_focus_state.Focus() == handle)
        m_focus_state.SetFocus(nullptr);
    // WM_DESTROY reaches this window before its children are destroyed, and WM_NCDESTROY only
    // after them.
    Send(handle, WM_DESTROY, 0, 0);
    for (HWND child : OwnedWindows(handle, true))
        DestroyWindow(child);
    Send(handle, WM_NCDESTROY, 0, 0);

    window = Find(handle);
    if (window == nullptr)
        return true;
    // A child's menu field holds its control id, not a menu handle, so only a top-level window's
    // menu is destroyed.
    if (!(window->style & WS_CHILD) && window->menu != nullptr)
        MenuStore::GetInstance().Destroy(window->menu);
    if (window->system_menu != nullptr)
        MenuStore::GetInstance().Destroy(window->system_menu);
    m_timers.KillAllOf(handle);
    m_touch_inputs.CloseAllOf(handle);
    // The native id is read before Remove; removed owns the object until the function returns, and
    // the native window is destroyed once the table no longer lists the window.
    const uint32_t native = window->native;
    m_focus_state.Forget(handle);
    if (m_menu_loop.Owner() == handle)
        m_menu_loop.Cancel();
    std::unique_ptr<WindowObject> removed = m_table.Remove(handle);
    if (native != 0 && Device()) {
        Device()->DestroyNativeWindow(native);
    }
    InvalidateChrome();
    return true;
}

LRESULT WindowManager::Send(HWND handle, UINT message, WPARAM w_param, LPARAM l_param)
{
    // The procedure is called directly and synchronously, with no queue; an unknown handle gives 0
    // and invalid-window-handle.
    const WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WNDPROC procedure = window->procedure;
    return procedure(handle, message, w_param, l_param);
}

bool WindowManager::IsCloseGreyed(const WindowObject& window) const
{
    // A window without a system menu is never greyed. GetMenuState returns -1 when the item is
    // missing, which also counts as not greyed.
    if (window.system_menu == nullptr)
        return false;
    const UINT state = ::GetMenuState(window.system_menu, SC_CLOSE, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

LRESULT WindowManager::DefaultProcedure(HWND handle, UINT message, WPARAM w_param, LPARAM l_param)
{
    // Handles the messages a window procedure passes on; an unknown handle or any message not
    // listed returns 0.
    WindowObject* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before matching, as Windows does with
        // WM_SYSCOMMAND.
        switch (w_param & 0xFFF0) {
        case SC_CLOSE:
            // The close box and Alt+F4 do nothing while the system menu's Close item is greyed.
            if (!IsCloseGreyed(*window))
                Send(handle, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            Show(handle, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            Show(handle, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            Show(handle, SW_RESTORE);
            return 0;
        case SC_MOUSEMENU:
            // l_param holds the screen x in its low word and y in its high word; going through
            // SHORT sign-extends them, so a point left of or above the primary display stays
            // negative.
            TrackMenuBar(handle, {static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l_param))),
                                  static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l_param)))});
            return 0;
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN:
        // A click on the menu bar is turned into SC_MOUSEMENU, so the bar is tracked through
        // WM_SYSCOMMAND, where a window procedure can intercept it.
        if (w_param == HTMENU)
            Send(handle, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, l_param);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its controls has the focus.
        if (w_param == static_cast<WPARAM>(VK_F4) && (l_param & (1 << 29)))
            Post(TopLevelOf(window)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SETCURSOR:
        // In the client area the class cursor wins and TRUE stops further handling; outside it the
        // arrow is set and FALSE returned. A client area without a class cursor leaves the cursor
        // as it is.
        if (LOWORD(static_cast<uintptr_t>(l_param)) == HTCLIENT && window->class_cursor != nullptr) {
            SetCursor(window->class_cursor);
            return TRUE;
        }
        if (LOWORD(static_cast<uintptr_t>(l_param)) != HTCLIENT)
            SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    case WM_PAINT:
        // Validating clears the invalid flag, so a window that leaves WM_PAINT unhandled is not
        // asked to paint again.
        Validate(handle);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing anything.
        return 1;
    case WM_SETTEXT:
        SetText(*window, l_param ? std::u16string(reinterpret_cast<LPCWSTR>(l_param)) : std::u16string());
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(l_param);
        if (buffer == nullptr || w_param == 0)
            return 0;
        // w_param is the buffer capacity in characters, terminator included: text "Hello" with
        // w_param 4 copies "Hel" and returns 3. A null buffer or zero capacity returns 0 and
        // writes nothing.
        const size_t count = std::min(window->text.size(), static_cast<size_t>(w_param) - 1);
        std::copy_n(window->text.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    default:
        return 0;
    }
}

void WindowManager::SetText(WindowObject& window, std::u16string text)
{
    // The stored text is mirrored to the native title only for windows that have a native window.
    window.text = std::move(text);
    if (window.native != 0 && Device())
        Device()->SetTitle(window.native, window.text);
}

// ---------------------------------------------------------------------------------------------
// Geometry and state

RECT WindowManager::DisplayBounds(int index)
{
    // Without a device, or for an index past the display count, the bounds fall back to a fixed
    // 1920 by 1080 rect at the origin.
    if (VideoDevice* device = Device(); device != nullptr && index < device->GetDisplayCount())
        return device->GetDisplayBounds(index);
    return {0, 0, 1920, 1080};
}

int WindowManager::MenuBarHeight(const WindowObject& window) const
{
    // Only top-level windows whose menu field holds a live menu get a menu bar strip of
    // MENU_BAR_HEIGHT; the client area starts below it.
    if ((window.style & WS_CHILD) || window.menu == nullptr || !::IsMenu(window.menu))
        return 0;
    return MENU_BAR_HEIGHT;
}

RECT WindowManager::ClientRect(const WindowObject& window) const
{
    // Client rect in client coordinates: the window size minus the menu bar, clamped at zero, e.g.
    // 640 by 480 with a menu gives {0, 0, 640, 480 - MENU_BAR_HEIGHT}. A minimised window reports
    // an empty client area.
    if (window.minimized)
        return {0, 0, 0, 0};
    return {0, 0, std::max(Width(window.rect), 0), std::max(Height(window.rect) - MenuBarHeight(window), 0)};
}

POINT WindowManager::ClientOrigin(const WindowObject& window) const
{
    // A child's rect is relative to its parent's client area, so parent origins are added
    // recursively: a child at (10, 5) in a top-level window at (100, 200) without a menu has its
    // client origin at (110, 205).
    POINT origin{window.rect.left, window.rect.top + MenuBarHeight(window)};
    if ((window.style & WS_CHILD) && window.parent != nullptr) {
        if (const WindowObject* parent = Find(window.parent)) {
            const POINT parent_origin = ClientOrigin(*parent);
            origin.x += parent_origin.x;
            origin.y += parent_origin.y;
        }
    }
    return origin;
}

void WindowManager::SendSize(WindowObject& window)
{
    // Marks the window for repaint and sends WM_SIZE with the state kind and the client width and
    // height, each cut to 16 bits.
    const RECT client = ClientRect(window);
    const WPARAM kind = window.minimized ? SIZE_MINIMIZED : window.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    window.invalid = true;
    InvalidateChrome();
    Send(window.handle, WM_SIZE, kind,
         MAKELPARAM(static_cast<WORD>(Width(client)), static_cast<WORD>(Height(client))));
}

RECT WindowManager::MaximizedRect(const WindowObject& window)
{
    // Without a device or any display this falls back to DisplayBounds(0); only the first display
    // is ever used.
    VideoDevice* device = Device();
    if (device == nullptr || device->GetDisplayCount() == 0)
        return DisplayBounds(0);
    // A window without a caption covers its whole display, one with a caption the usable part.
    const bool caption = (window.style & WS_CAPTION) == WS_CAPTION;
    return caption ? device->GetDisplayUsableBounds(0) : device->GetDisplayBounds(0);
}

void WindowManager::ApplyNativeGeometry(WindowObject& window)
{
    // Nothing is applied while minimised, since rect then holds the parked iconic position.
    VideoDevice* device = Device();
    if (window.native == 0 || device == nullptr || window.minimized)
        return;
    bool fills_display = false;
    // A captionless window counts as covering a display only when its rect equals that display's
    // bounds exactly, e.g. a borderless 1920 by 1080 window at 0,0 on a display of that size.
    if ((window.style & WS_CAPTION) != WS_CAPTION) {
        for (int i = 0; i < device->GetDisplayCount(); ++i)
            fills_display = fills_display || SameRect(window.rect, device->GetDisplayBounds(i));
    }
    if (fills_display) {
        // Window managers hide their panels only for a real full-screen window.
        if (!window.fullscreen) {
            device->SetGeometry(window.native, window.rect);
            device->SetFullscreenDesktop(window.native, true);
            window.fullscreen = true;
        }
        return;
    }
    // A window that stops covering a display first leaves full-screen mode, then gets its border
    // and geometry.
    if (window.fullscreen) {
        device->SetFullscreenDesktop(window.native, false);
        window.fullscreen = false;
    }
    device->SetBordered(window.native, (window.style & WS_CAPTION) == WS_CAPTION);
    device->SetGeometry(window.native, window.rect);
}

void WindowManager::MakeVisible(WindowObject& window)
{
    // WM_SHOWWINDOW is sent before the flags change, so its handler still sees the window hidden;
    // if the handler destroys the window nothing more happens. Showing also raises the window to
    // the top of the z order.
    if (window.visible)
        return;
    const HWND handle = window.handle;
    Send(handle, WM_SHOWWINDOW, TRUE, 0);
    WindowObject* shown = Find(handle);
    if (shown == nullptr)
        return;
    shown->visible = true;
    shown->style |= WS_VISIBLE;
    shown->invalid = true;
    shown->z_order = m_table.NextZ();
    if (shown->native != 0 && Device()) {
        Device()->Show(shown->native);
    }
    InvalidateChrome();
}

void WindowManager::MakeHidden(HWND handle)
{
    // Hiding sends WM_SHOWWINDOW FALSE, then clears the flags and hides the native window.
    WindowObject* window = Find(handle);
    if (window == nullptr || !window->visible)
        return;
    Send(handle, WM_SHOWWINDOW, FALSE, 0);
    if ((window = Find(handle)) == nullptr)
        return;
    window->visible = false;
    window->style &= ~WS_VISIBLE;
    if (window->native != 0 && Device()) {
        Device()->Hide(window->native);
    }
    InvalidateChrome();
    WindowObject* active = Find(m_focus_state.Active());
    // Activation moves on when the hidden window was active or owned the active window.
    const bool owns_active = active != nullptr && (m_focus_state.Active() == handle || active->parent == handle);
    if (owns_active)
        ActivateNextAfter(handle);
}

void WindowManager::Minimize(HWND handle, bool activate_next)
{
    // normal_rect is saved only when the window isn't maximised, so a window maximised and then
    // minimised keeps its pre-maximise rect; restore_maximized records that Restore must go back
    // to maximised.
    WindowObject* window = Find(handle);
    if (window == nullptr)
        return;
    if (!window->minimized) {
        if (!window->maximized)
            window->normal_rect = window->rect;
        window->restore_maximized = window->maximized;
        window->minimized = true;
        window->maximized = false;
        window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // The rect moves to the parked iconic position, which is why ClientRect and
        // ApplyNativeGeometry treat minimised windows specially.
        window->rect = ICONIC_RECT;
        if (window->native != 0 && Device()) {
            Device()->Minimize(window->native);
        }
        if (!ShowAndAnnounce(handle, *window))
            return;
    } else {
        // An already minimised window is only made visible.
        MakeVisible(*window);
    }
    WindowObject* active = Find(m_focus_state.Active());
    // With activate_next false the caller keeps control of activation, as SW_SHOWMINIMIZED does by
    // activating the window itself.
    if (activate_next && active != nullptr && (m_focus_state.Active() == handle || active->parent == handle))
        ActivateNextAfter(handle);
}

// Carries a new maximised or restored rectangle to the native window, then shows and tells.
bool WindowManager::PlaceAndAnnounce(HWND handle, WindowObject& window, bool was_minimized)
{
    // A minimised native window is restored first, so that the new geometry applies to a window
    // that is no longer minimised.
    if (window.native != 0 && Device()) {
        if (was_minimized) {
            Device()->Restore(window.native);
        }
        ApplyNativeGeometry(window);
    }
    return ShowAndAnnounce(handle, window);
}

// Shows a window whose placement changed and tells it where it now is and how big. False when a
// handler destroyed the window on the way.
bool WindowManager::ShowAndAnnounce(HWND handle, WindowObject& window)
{
    // Visibility first, then WM_MOVE and WM_SIZE, each after a lookup, since any handler may
    // destroy the window.
    MakeVisible(window);
    WindowObject* current = Find(handle);
    if (current == nullptr)
        return false;
    const POINT origin = ClientOrigin(*current);
    Send(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if ((current = Find(handle)) == nullptr)
        return false;
    SendSize(*current);
    return true;
}

void WindowManager::Maximize(HWND handle)
{
    // Coming from minimised, normal_rect already holds the rect from before the minimise, so it is
    // kept.
    WindowObject* window = Find(handle);
    if (window == nullptr)
        return;
    if (!window->maximized) {
        if (!window->minimized)
            window->normal_rect = window->rect;
        const bool was_minimized = window->minimized;
        window->minimized = false;
        window->maximized = true;
        window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        window->rect = MaximizedRect(*window);
        if (!PlaceAndAnnounce(handle, *window, was_minimized))
            return;
    } else {
        MakeVisible(*window);
    }
    // The window is activated after maximising, whether or not its state changed.
    if (Find(handle))
        Activate(handle, WA_ACTIVE);
}

void WindowManager::Restore(HWND handle)
{
    // Example: normal, then maximise, then minimise, then restore gives back the maximised rect; a
    // second restore returns to normal_rect.
    WindowObject* window = Find(handle);
    if (window == nullptr)
        return;
    if (window->minimized || window->maximized) {
        const bool was_minimized = window->minimized;
        window->minimized = false;
        if (was_minimized && window->restore_maximized) {
            window->maximized = true;
            window->rect = MaximizedRect(*window);
        } else {
            window->maximized = false;
            window->rect = window->normal_rect;
        }
        // WS_MINIMIZE is always cleared; WS_MAXIMIZE is cleared only when going back to the normal
        // rect.
        window->style &= ~(WS_MINIMIZE | (window->maximized ? 0 : WS_MAXIMIZE));
        PlaceAndAnnounce(handle, *window, was_minimized);
    } else {
        MakeVisible(*window);
    }
}

bool WindowManager::Show(HWND handle, int command)
{
    // Returns whether the window was visible before the call, as ShowWindow does. Show never
    // activates a child window.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const bool was_visible = window->visible;
    const bool top_level = !(window->style & WS_CHILD);
    switch (command) {
    case SW_HIDE:
        MakeHidden(handle);
        break;
    case SW_MINIMIZE:
    // SW_SHOWMINNOACTIVE behaves like SW_MINIMIZE here: activation passes on to another window.
    case SW_SHOWMINNOACTIVE:
        Minimize(handle, true);
        break;
    case SW_SHOWMINIMIZED:
        Minimize(handle, false);
        if (Find(handle) && top_level)
            Activate(handle, WA_ACTIVE);
        break;
    case SW_MAXIMIZE:
        Maximize(handle);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
        Restore(handle);
        if (Find(handle) && top_level && command != SW_SHOWNOACTIVATE)
            Activate(handle, WA_ACTIVE);
        break;
    case SW_SHOWNA:
        MakeVisible(*window);
        break;
    // Any other command is handled as SW_SHOW.
    default: // SW_SHOW
        MakeVisible(*window);
        if (Find(handle) && top_level)
            Activate(handle, WA_ACTIVE);
        break;
    }
    return was_visible;
}

bool WindowManager::SetPosition(HWND handle, HWND insert_after, int x, int y, int width, int height,
                                UINT flags)
{
    // Applies z order, position and size, then visibility, then WM_MOVE and WM_SIZE only for real
    // changes, and finally activation.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Any insert_after other than HWND_BOTTOM raises the window to the top of the z order;
    // HWND_BOTTOM leaves it where it is. Only HWND_TOPMOST and HWND_NOTOPMOST touch the topmost
    // bit.
    if (!(flags & SWP_NOZORDER)) {
        if (insert_after == HWND_TOPMOST)
            window->ex_style |= WS_EX_TOPMOST;
        else if (insert_after == HWND_NOTOPMOST)
            window->ex_style &= ~WS_EX_TOPMOST;
        if (insert_after != HWND_BOTTOM)
            window->z_order = m_table.NextZ();
    }
    const RECT old_client = ClientRect(*window);
    const POINT old_origin = ClientOrigin(*window);
    // For a minimised window the move or resize lands in normal_rect and takes effect on restore;
    // its parked rect stays.
    RECT& target = window->minimized ? window->normal_rect : window->rect;
    const RECT before = target;
    if (!(flags & SWP_NOMOVE)) {
        // Right and bottom are computed from the old size before left and top change, so a move
        // keeps the size: {0, 0, 100, 50} moved to (10, 20) becomes {10, 20, 110, 70}.
        target.right = x + Width(target);
        target.bottom = y + Height(target);
        target.left = x;
        target.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        target.right = target.left + std::max(width, 0);
        target.bottom = target.top + std::max(height, 0);
    }
    // The native window is updated only when the rect changed or SWP_FRAMECHANGED asks for it.
    if (!SameRect(before, target) || (flags & SWP_FRAMECHANGED))
        ApplyNativeGeometry(*window);
    InvalidateChrome();
    if (flags & SWP_SHOWWINDOW)
        MakeVisible(*window);
    if ((flags & SWP_HIDEWINDOW) && Find(handle))
        MakeHidden(handle);
    // The client origin and size captured before the change decide whether WM_MOVE and WM_SIZE are
    // sent at all.
    if ((window = Find(handle)) == nullptr)
        return true;
    const POINT new_origin = ClientOrigin(*window);
    if (new_origin.x != old_origin.x || new_origin.y != old_origin.y)
        Send(handle, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(new_origin.x), static_cast<WORD>(new_origin.y)));
    if ((window = Find(handle)) == nullptr)
        return true;
    const RECT new_client = ClientRect(*window);
    if (!SameRect(old_client, new_client))
        SendSize(*window);
    if ((window = Find(handle)) == nullptr)
        return true;
    // Only a visible top-level window is activated, and not when SWP_NOACTIVATE or SWP_HIDEWINDOW
    // is given.
    if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && window->visible &&
        !(window->style & WS_CHILD))
        Activate(handle, WA_ACTIVE);
    return true;
}

LONG_PTR WindowManager::GetLong(HWND handle, int index, size_t size) const
{
    // The named indices are served from fields; any other index is a byte offset into the extra
    // bytes, read as size bytes.
    const WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->ex_style);
    case GWLP_USERDATA:
        return window->user_data;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID:
        // For a child window the menu field holds its control id, which GWLP_ID returns.
        return reinterpret_cast<LONG_PTR>(window->menu);
    default:
        break;
    }
    // The whole read must fit in the extra bytes: with 8 extra bytes, index 4 and size 4 read
    // bytes 4 to 7, while index 6 with size 4 fails with invalid-index.
    if (index < 0 || static_cast<size_t>(index) + size > window->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    int64_t value = 0;
    std::memcpy(&value, window->extra.data() + index, size);
    // A 4-byte value is sign-extended to LONG_PTR.
    return size == 4 ? static_cast<LONG_PTR>(static_cast<int32_t>(value)) : static_cast<LONG_PTR>(value);
}

LONG_PTR WindowManager::SetLong(HWND handle, int index, LONG_PTR value, size_t size)
{
    // The value returned is the one GetLong read before any change.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const LONG_PTR previous = GetLong(handle, index, size);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The WM_STYLECHANGING handler may edit styleNew; whatever it leaves there is what gets
        // stored.
        STYLESTRUCT change{static_cast<DWORD>(previous), static_cast<DWORD>(value)};
        Send(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        if ((window = Find(handle)) == nullptr)
            return previous;
        if (index == GWL_EXSTYLE) {
            window->ex_style = change.styleNew;
        } else {
            const DWORD old_style = window->style;
            const RECT old_client = ClientRect(*window);
            window->style = change.styleNew;
            // The visible bit changes visibility without WM_SHOWWINDOW, as on Windows.
            const bool visible = (change.styleNew & WS_VISIBLE) != 0;
            // The native window is shown or hidden to match, and activation does not move.
            if (visible != window->visible) {
                window->visible = visible;
                if (window->native != 0 && Device())
                    visible ? Device()->Show(window->native) : Device()->Hide(window->native);
            }
            // A change in either caption bit makes the native border and geometry be applied
            // again.
            if ((old_style & WS_CAPTION) != (change.styleNew & WS_CAPTION))
                ApplyNativeGeometry(*window);
            InvalidateChrome();
            (void)old_client;
        }
        Send(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return previous;
    }
    case GWLP_USERDATA:
        window->user_data = value;
        return previous;
    case GWLP_WNDPROC:
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWLP_HWNDPARENT:
        // These indices are plain field writes that send no message; the parent handle is stored
        // unchecked.
        window->parent = reinterpret_cast<HWND>(value);
        return previous;
    case GWLP_ID:
        window->menu = reinterpret_cast<HMENU>(value);
        return previous;
    default:
        break;
    }
    // Writes size bytes at the offset, under the same bounds rule as GetLong.
    if (index < 0 || static_cast<size_t>(index) + size > window->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const int64_t stored = value;
    std::memcpy(window->extra.data() + index, &stored, size);
    return previous;
}

bool WindowManager::SetMenu(HWND handle, HMENU menu)
{
    // Child windows are refused, since their menu field holds a control id. The old menu is not
    // destroyed here.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (window->style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const RECT old_client = ClientRect(*window);
    const POINT old_origin = ClientOrigin(*window);
    window->menu = menu;
    InvalidateChrome();
    const POINT new_origin = ClientOrigin(*window);
    // Adding or removing a menu moves the client origin by the bar's height and changes the client
    // height, so WM_MOVE and WM_SIZE follow, sent only when something actually changed.
    if (new_origin.x != old_origin.x || new_origin.y != old_origin.y)
        Send(handle, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(new_origin.x), static_cast<WORD>(new_origin.y)));
    if ((window = Find(handle)) != nullptr && !SameRect(old_client, ClientRect(*window)))
        SendSize(*window);
    return true;
}

HMENU WindowManager::GetSystemMenu(HWND handle, bool revert)
{
    // The system menu is created on first request; revert destroys the window's copy and returns
    // null, so the next request builds a fresh one.
    WindowObject* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (revert) {
        if (window->system_menu != nullptr)
            MenuStore::GetInstance().Destroy(window->system_menu);
        window->system_menu = nullptr;
        return nullptr;
    }
    if (window->system_menu == nullptr)
        window->system_menu = MenuStore::GetInstance().CreateSystemMenu();
    return window->system_menu;
}

void WindowManager::ForgetMenu(HMENU menu)
{
    // Clears every reference to the given menu, both as a top-level window's menu bar and as a
    // system menu, and cancels a menu loop that is running on it.
    m_table.ForEach([menu](WindowObject& window) {
        if (!(window.style & WS_CHILD) && window.menu == menu)
            window.menu = nullptr;
        if (window.system_menu == menu)
            window.system_menu = nullptr;
    });
    if (m_menu_loop.Menu() == menu)
        m_menu_loop.Cancel();
}

void WindowManager::Invalidate(HWND handle)
{
    // Marks the whole window for repaint; Validate clears the mark without painting.
    if (WindowObject* window = Find(handle)) {
        window->invalid = true;
        InvalidateChrome();
    }
}

void WindowManager::Validate(HWND handle)
{
    if (WindowObject* window = Find(handle))
        window->invalid = false;
}

// ---------------------------------------------------------------------------------------------
// Activation, focus, capture

HWND WindowManager::ActivationTarget(HWND handle) const
{
    // A window disabled for a modal dialog hands its activation on to the window it owns that was
    // raised last (on down while that one is disabled too), as Windows does: the dialog keeps the
    // keys while its owner is moved, shown or brought back to the front.
    for (int depth = 0; depth < 8; ++depth) {
        // Example: owner O, disabled, owns a visible dialog D raised last, so activating O
        // activates D; if D is disabled too and owns E, the walk goes on to E, at most 8 levels
        // deep. Enabled windows, children and unknown handles are returned unchanged.
        const WindowObject* window = Find(handle);
        if (window == nullptr || window->enabled || (window->style & WS_CHILD))
            return handle;
        const WindowObject* popup = nullptr;
        for (HWND owned : OwnedWindows(handle, false)) {
            const WindowObject* candidate = Find(owned);
            if (candidate->visible && !candidate->destroying &&
                (popup == nullptr || candidate->z_order > popup->z_order))
                popup = candidate;
        }
        if (popup == nullptr)
            return handle;
        handle = popup->handle;
    }
    return handle;
}

void WindowManager::Activate(HWND handle, WORD how)
{
    // Activation is redirected to a modal dialog first; activating the window that is already
    // active does nothing.
    handle = ActivationTarget(handle);
    if (m_focus_state.Active() == handle)
        return;
    // SetActive returns the window that was active before. That window gets WA_INACTIVE, with its
    // minimised flag in the high word and the new window in l_param.
    const HWND previous = m_focus_state.SetActive(handle);
    if (const WindowObject* old = Find(previous)) {
        Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0),
             reinterpret_cast<LPARAM>(handle));
    }
    if (m_focus_state.Active() != handle)
        return; // the previous window's handler activated another one
    // A handler may activate something else, so focus goes to the new window only while it is
    // still active; activating null or a window that has vanished clears the focus.
    if (const WindowObject* window = Find(handle)) {
        Send(handle, WM_ACTIVATE, MAKEWPARAM(how, window->minimized ? 1 : 0),
             reinterpret_cast<LPARAM>(previous));
        if (m_focus_state.Active() == handle)
            SetFocus(handle);
    } else {
        SetFocus(nullptr);
    }
}

void WindowManager::ActivateNextAfter(HWND handle)
{
    // An owned popup hands activation back to its owner when that owner is visible, not minimised
    // and enabled; otherwise the first other enabled, visible, non-minimised native window in
    // table order gets it, and with none nothing stays active.
    const WindowObject* window = Find(handle);
    if (window != nullptr && window->parent != nullptr && !(window->style & WS_CHILD)) {
        const WindowObject* owner = Find(window->parent);
        if (owner != nullptr && owner->visible && !owner->minimized && owner->enabled) {
            Activate(owner->handle, WA_ACTIVE);
            return;
        }
    }
    for (HWND other : Windows()) {
        const WindowObject* candidate = Find(other);
        if (other != handle && candidate->native != 0 && candidate->visible && !candidate->minimized &&
            !candidate->destroying && candidate->enabled) {
            Activate(other, WA_ACTIVE);
            return;
        }
    }
    Activate(nullptr, WA_INACTIVE);
}

bool WindowManager::SetForeground(HWND handle)
{
    // Works on the top-level window: its native host is raised, a window without its own native
    // window gets a new z order so it draws above its siblings inside the host, and then it is
    // activated.
    WindowObject* window = TopLevelOf(Find(handle));
    if (window == nullptr)
        return false;
    const HWND top = window->handle;
    if (WindowObject* host = NativeHostOf(window); host != nullptr && Device())
        Device()->Raise(host->native);
    if (window->native == 0)
        window->z_order = m_table.NextZ();
    Activate(top, WA_ACTIVE);
    InvalidateChrome();
    return true;
}

HWND WindowManager::SetFocus(HWND handle)
{
    // Focusing a window whose top-level window isn't active activates that window first; since
    // activation sets focus itself, the call ends early when the requested window already has it.
    // When activation went to a modal dialog instead, the focus stays there and null is returned.
    const HWND previous = m_focus_state.Focus();
    if (handle != nullptr && Find(handle) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (handle != nullptr) {
        WindowObject* top = TopLevelOf(Find(handle));
        if (top != nullptr && m_focus_state.Active() != top->handle) {
            Activate(top->handle, WA_ACTIVE);
            if (m_focus_state.Focus() == handle)
                return previous;
            // The window handed its activation to its modal dialog, which keeps the focus.
            if (m_focus_state.Active() != top->handle && ActivationTarget(top->handle) != top->handle)
                return nullptr;
        }
    }
    if (previous == handle)
        return previous;
    // The focus changes before the messages go out, and WM_SETFOCUS is sent only if no
    // WM_KILLFOCUS handler moved the focus elsewhere.
    m_focus_state.SetFocus(handle);
    if (previous != nullptr && Find(previous))
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle != nullptr && m_focus_state.Focus() == handle && Find(handle))
        Send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WindowManager::SetCapture(HWND handle)
{
    // The previous holder is told only when capture really changes hands; native pointer capture
    // is switched to match.
    if (handle != nullptr && Find(handle) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND previous = m_pointer.SetCapture(handle);
    if (previous != nullptr && previous != handle && Find(previous))
        Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    if (Device())
        Device()->CapturePointer(handle != nullptr);
    return previous;
}

bool WindowManager::ReleaseCapture()
{
    // Always returns true; nothing is sent when no window held the capture.
    const HWND previous = m_pointer.SetCapture(nullptr);
    if (previous != nullptr) {
        if (Device())
            Device()->CapturePointer(false);
        if (Find(previous))
            Send(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pointer and keys

bool WindowManager::SetPointerPosition(int x, int y)
{
    // The position is stored in screen coordinates; the native warp subtracts the main window's
    // top-left, so (300, 200) with the main window at (100, 50) warps to (200, 150) inside it.
    m_pointer.SetPosition(POINT{x, y});
    if (WindowObject* host = Find(MainWindow()); host != nullptr && host->native != 0 && Device())
        Device()->WarpPointer(host->native, x - host->rect.left, y - host->rect.top);
    return true;
}

int WindowManager::ShowPointer(bool show)
{
    // Returns the show counter after the step; the device only learns whether the pointer is now
    // shown.
    const int count = m_pointer.StepShowCount(show);
    if (Device())
        Device()->ShowPointer(m_pointer.IsShown());
    return count;
}

HCURSOR WindowManager::SetCursor(HCURSOR cursor)
{
    // System pseudo handles select a built-in shape and resource handles load their image by id;
    // any other handle changes the stored cursor but not the device's. Pointer visibility is
    // refreshed whenever the cursor switches between null and non-null.
    const HCURSOR previous = m_pointer.SetCursor(cursor);
    if (VideoDevice* device = Device()) {
        if (auto system = SystemCursorOf(cursor))
            device->SetCursor(*system);
        else if (auto resource = ResourceCursorIdOf(cursor))
            if (auto image = FindCursorResource(*resource))
                device->SetCustomCursor(*resource, *image);
        if ((previous == nullptr) != (cursor == nullptr))
            device->ShowPointer(m_pointer.IsShown());
    }
    return previous;
}

SHORT WindowManager::KeyState(int virtual_key, bool async) const
{
    // async selects the asynchronous key state instead of the queued one.
    return m_keys.Query(virtual_key, async);
}

void WindowManager::SetTextInput(bool enabled)
{
    // The flag and the device are kept in step.
    m_text_input = enabled;
    if (Device())
        Device()->SetTextInput(enabled);
}

std::optional<SystemCursor> SystemCursorOf(HCURSOR cursor)
{
    // Any value with the tag bit set qualifies, whatever its other high bits; the low 16 bits pick
    // the shape, and ids not listed give none.
    const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    if ((value & SYSTEM_CURSOR_TAG) == 0)
        return std::nullopt;
    switch (value & 0xFFFF) {
    case 32512:
        return SystemCursor::Arrow;
    case 32513:
        return SystemCursor::IBeam;
    case 32514:
        return SystemCursor::Wait;
    case 32515:
        return SystemCursor::Cross;
    case 32642:
        return SystemCursor::SizeNwse;
    case 32643:
        return SystemCursor::SizeNesw;
    case 32644:
        return SystemCursor::SizeWe;
    case 32645:
        return SystemCursor::SizeNs;
    case 32646:
        return SystemCursor::SizeAll;
    case 32648:
        return SystemCursor::No;
    case 32649:
        return SystemCursor::Hand;
    default:
        return std::nullopt;
    }
}

HCURSOR SystemCursorHandle(uintptr_t id)
{
    // The id is ORed into the tag unchecked; only ids listed in SystemCursorOf map back to a
    // shape.
    return reinterpret_cast<HCURSOR>(SYSTEM_CURSOR_TAG | id);
}

HCURSOR ResourceCursorHandle(uint16_t id)
{
    return reinterpret_cast<HCURSOR>(RESOURCE_CURSOR_TAG | id);
}

std::optional<uint16_t> ResourceCursorIdOf(HCURSOR cursor)
{
    // A handle that carries both tag bits fails this exact comparison, so it is never taken for a
    // resource cursor.
    const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    if ((value & ~uintptr_t{0xFFFF}) != RESOURCE_CURSOR_TAG)
        return std::nullopt;
    return static_cast<uint16_t>(value & 0xFFFF);
}

// ---------------------------------------------------------------------------------------------

void WindowManager::Reset()
{
    // Menu loops and boxes end first; the windows are then destroyed while their classes are still
    // registered, and only after that are the queues cleared and the device's pending events
    // drained and discarded.
    m_menu_loop.End();
    m_box.End();
    m_canvas_window = nullptr;
    for (HWND handle : Windows()) {
        if (Find(handle))
            DestroyWindow(handle);
    }
    m_table.ClearClasses();
    m_posted.Clear();
    m_input.Clear();
    m_native.Clear();
    while (Device() && Device()->PollEvent()) {
    }
    m_timers.Clear();
    m_touch_inputs.Clear();
    m_focus_state.Reset();
    m_pointer.Reset();
    m_keys.Reset();
    m_text_input = false;
    // The device is left with the pointer shown and text input off, matching the reset state
    // above.
    if (Device()) {
        Device()->ShowPointer(true);
        Device()->SetTextInput(false);
    }
    MenuStore::GetInstance().Reset();
}

} // namespace platform
