/*
 * Drives a Direct3D 11 display for the program's logical screen. One lazily made instance creates
 * the device, the swap chain, the pipeline states and a sprite manager whose root sprite shows a
 * texture layer the size of the logical screen, and it then switches among windowed, borderless
 * and exclusive modes. The display mode decides the mapping between window pixels and logical
 * pixels (offset, viewport, scale): UpdateMonitorRect and UpdateScreenMapping recompute it, and
 * SetViewport hands it to the context. A frame is drawn under the global draw lock and then the
 * device lock, and only while both the ready and enabled status bits are set. Mode changes clear
 * the ready bit. A failed Direct3D call becomes a tagDirect3DExecException that carries text from
 * a code table.
 */
#include "graphics/CDirect3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "foundation/AppLink.h"
#include "foundation/ScopedLock.h"
#include "foundation/ScreenSettings.h"
#include "graphics/CDIBDC.h"
#include "graphics/CSpriteManager.h"
#include "graphics/CSpriteTexture.h"
#include "graphics/CTextureLayer.h"
#include "graphics/LiveDrawLock.h"
#include "platform/gdi/GdiApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MenuApi.h"
#include "platform/user/WindowApi.h"

// The global lock RedrawNow holds around a whole frame; it is taken before m_device_lock, which
// DrawFrame takes inside it.
CCriticalSection g_draw_lock{LOCK_LEVEL_GLOBAL_DRAW};

namespace {

// The one instance: GetInstance makes it on first use, DeleteInstance frees it, and it is null in
// between.
CDirect3D* g_instance = nullptr;

// One row of the table that maps a failure code to its message text.
struct ErrorText
{
    uint32_t code;
    const char* text;
};

// Searched by exact code in GetDirectXErrorText; each code appears once, so the order of the rows
// never changes a lookup.
constexpr ErrorText ERROR_TEXTS[] = {
    {0x80004001, "The method call isn't implemented with the passed parameter combination."},
    {0x8007000E, "Direct3D could not allocate sufficient memory to complete the call."},
    {0x80070057, "An invalid parameter was passed to the returning function."},
    {0x887A0001, "The method call is invalid. For example, a method's parameter may not be a valid pointer."},
    {0x887A0002, "When calling IDXGIObject::GetPrivateData, the GUID passed in is not recognized as one "
                 "previously passed to "
                 "IDXGIObject::SetPrivateData or IDXGIObject::SetPrivateDataInterface. When calling "
                 "IDXGIFactory::EnumAdapters "
                 "or IDXGIAdapter::EnumOutputs, the enumerated ordinal is out of range."},
    {0x887A0003, "The buffer supplied by the application is not big enough to hold the requested data."},
    {0x887A0004, "The requested functionality is not supported by the device or the driver."},
    {0x887A0006,
     "The application's device failed due to badly formed commands sent by the application. This is an "
     "design-time issue that should be investigated and fixed."},
    {0x887A0007, "The device failed due to a badly formed command. This is a run-time issue; The application "
                 "should destroy "
                 "and recreate the device."},
    {0x887A000A,
     "The GPU was busy at the moment when a call was made to perform an operation, and did not execute or "
     "schedule the operation."},
    {0x887A000B,
     "An event (for example, a power cycle) interrupted the gathering of presentation statistics."},
    {0x887A000C,
     "The application attempted to acquire exclusive ownership of an output, but failed because some other "
     "application (or device within the application) already acquired ownership."},
    {0x887A0020, "The driver encountered a problem and was put into the device removed state."},
    {0x887A0021, "A global counter resource is in use, and the Direct3D device can't currently use the "
                 "counter resource."},
    {0x887A0022, "The resource or request is not currently available, but it might become available later."},
    {0x887A0023, "Reserved"},
    {0x887A0024, "Reserved"},
    {0x887A0026, "The desktop duplication interface is invalid. The desktop duplication interface typically "
                 "becomes invalid "
                 "when a different type of image is displayed on the desktop."},
    {0x887A0027, "The time-out interval elapsed before the next desktop frame was available."},
    {0x887A0028, "The Remote Desktop Services session is currently disconnected."},
    {0x887A0029,
     "The DXGI output (monitor) to which the swap chain content was restricted is now disconnected or "
     "changed."},
    {0x887A002A, "DXGI can't provide content protection on the swap chain. This error is typically caused by "
                 "an older driver, "
                 "or when you use a swap chain that is incompatible with content protection."},
    {0x887A002B, "You tried to use a resource to which you did not have the required access privileges. This "
                 "error is most "
                 "typically caused when you write to a shared resource with read-only access."},
    {0x887A002C, "The supplied name of a resource in a call to IDXGIResource1::CreateSharedHandle is already "
                 "associated with "
                 "some other resource."},
    {0x887A002D, "The operation depends on an SDK component that is missing or mismatched."},
    {0x887C0001, "There are too many unique instances of a particular type of state object."},
    {0x887C0002, "The file was not found."},
    {0x887C0003, "There are too many unique instances of a particular type of view object."},
    {0x887C0004,
     "The first call to ID3D11DeviceContext::Map after either ID3D11Device::CreateDeferredContext or "
     "ID3D11DeviceContext::FinishCommandList per Resource was not D3D11_MAP_WRITE_DISCARD."},
};

// Success codes pass silently; any failure throws, so a chain of setup calls stops at the first
// one that fails.
void ThrowIfFailed(HRESULT result)
{
    if (FAILED(result))
        throw tagDirect3DExecException(result);
}

// Millisecond clock for frame timestamps: GetTickCount when an app link exists and its clock
// switch is 1, timeGetTime otherwise, including when there is no app link at all.
uint32_t Now()
{
    AppLink* app = GetAppLink();
    return app && app->GetClockSwitch() == 1 ? GetTickCount() : timeGetTime();
}

} // namespace

// Linear search over the table; an unknown code yields an empty string, so the exception message
// then holds only its heading line.
CStringUTF8 GetDirectXErrorText(HRESULT result)
{
    for (const ErrorText& entry : ERROR_TEXTS) {
        if (entry.code == static_cast<uint32_t>(result))
            return CStringUTF8(entry.text);
    }
    return CStringUTF8();
}

// The message is a heading line followed by the table text, while m_result keeps the raw code for
// callers that need it.
tagDirect3DExecException::tagDirect3DExecException(HRESULT result)
    : CExecException(CStringUTF8("\nDirectX Error\n") + GetDirectXErrorText(result))
    , m_result(result)
{}

// Starts ready and enabled; DrawFrame still returns early until Create has made the context, the
// render target and the sprite manager.
CDirect3D::CDirect3D()
{
    m_status = DISPLAY_READY | DISPLAY_ENABLED;
}

// Allocation uses nothrow new, so running out of memory throws a CStringUTF8 message instead of
// std::bad_alloc.
CDirect3D* CDirect3D::GetInstance()
{
    if (!g_instance) {
        g_instance = new (std::nothrow) CDirect3D;
        if (!g_instance)
            throw CStringUTF8("Direct 3D Class の作成に失敗しました");
    }
    return g_instance;
}

// The destructor runs first, and the pointer is cleared only if it still names the object just
// deleted.
void CDirect3D::DeleteInstance()
{
    CDirect3D* instance = g_instance;
    delete instance;
    if (g_instance == instance)
        g_instance = nullptr;
}

// Builds everything in a fixed order: the helper objects, the logical size in m_info, the window
// rects and first mapping, the adapter list, the device and swap chain, the queried interfaces,
// the states, the back buffer views, the constant buffer and shaders, the sprite batch, and the
// screen layer with its root sprite. It returns 1, or passes on the negative result of
// EnumerateAdapters; any other failure throws.
int32_t CDirect3D::Create()
{
    // The logical screen size sizes the swap chain, the first back buffer views, the screen layer
    // and the root sprite.
    const SIZE logical = GetScreenOriginalSize(1);

    // Each helper is made with nothrow new and checked, so a missing one throws a message right
    // away instead of failing later.
    m_draw_controller.reset(new (std::nothrow) uint32_t(0));
    if (!m_draw_controller)
        throw CStringUTF8("描画制御オブジェクトの作成に失敗しました。");
    m_sprite_manager.reset(new (std::nothrow) CSpriteManager(nullptr));
    if (!m_sprite_manager)
        throw CStringUTF8("スプライト制御オブジェクトの作成に失敗しました。");
    m_info.reset(new (std::nothrow) Direct3DStruct);
    if (!m_info)
        throw CStringUTF8("Direct3DStruct オブジェクトの作成に失敗しました。");
    // These hold the logical size, which UpdateScreenMapping divides by the viewport or monitor
    // size to get the scales.
    m_info->width = logical.cx;
    m_info->height = logical.cy;

    // The saved window rect is where ApplyWindowSize puts the window back when it returns to
    // windowed mode.
    GetWindowRect(m_window, &m_saved_window_rect);
    GetClientRect(m_window, &m_client_rect);
    // The mode starts as window, so this first mapping is the plain window one, with zero offsets
    // and the whole window as the viewport.
    m_info->display_mode = DISPLAY_MODE_WINDOW;
    UpdateScreenMapping();

    // Fills m_info->adapters, which GetNearestMonitorRect reads later.
    const int32_t enumerated = EnumerateAdapters();
    if (enumerated < 0)
        return enumerated;

    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc = {
        static_cast<UINT>(logical.cx), static_cast<UINT>(logical.cy),        {144, 1},
        DXGI_FORMAT_R8G8B8A8_UNORM,    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_CENTERED};
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // Two buffers, the same count ResizeSwapChain passes when it resizes them.
    desc.BufferCount = 2;
    desc.OutputWindow = m_window;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    static constexpr D3D_DRIVER_TYPE DRIVER_TYPES[] = {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP,
                                                       D3D_DRIVER_TYPE_REFERENCE};
    static constexpr D3D_FEATURE_LEVEL LEVELS[] = {
        D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
        D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
    ComPtr<IDXGISwapChain> swap_chain;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    D3D_FEATURE_LEVEL level{};
    HRESULT result = E_FAIL;
    // Tries the hardware driver, then WARP, then the reference driver, keeping the first that
    // succeeds; m_driver_index records its position in DRIVER_TYPES.
    for (int32_t i = 0; i < 3; ++i) {
        result = D3D11CreateDeviceAndSwapChain(
            nullptr, DRIVER_TYPES[i], nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, LEVELS, 7, D3D11_SDK_VERSION,
            &desc, swap_chain.GetAddressOf(), device.GetAddressOf(), &level, context.GetAddressOf());
        if (SUCCEEDED(result)) {
            m_driver_type = DRIVER_TYPES[i];
            m_driver_index = i;
            break;
        }
    }
    // If all three attempts fail, the last failure is thrown here, before the try block below can
    // turn it into a message.
    ThrowIfFailed(result);
    m_feature_level = level;

    // The interfaces are queried into the members; the local ComPtrs drop their own references
    // when Create returns.
    try {
        ThrowIfFailed(
            device->QueryInterface(IID_ID3D11Device, reinterpret_cast<void**>(m_device.GetAddressOf())));
        ThrowIfFailed(context->QueryInterface(IID_ID3D11DeviceContext,
                                              reinterpret_cast<void**>(m_context.GetAddressOf())));
        ThrowIfFailed(swap_chain->QueryInterface(IID_IDXGISwapChain1,
                                                 reinterpret_cast<void**>(m_swap_chain.GetAddressOf())));
        ComPtr<IDXGIDevice2> dxgi_device;
        ThrowIfFailed(
            m_device->QueryInterface(IID_IDXGIDevice2, reinterpret_cast<void**>(dxgi_device.GetAddressOf())));
        ThrowIfFailed(dxgi_device->GetAdapter(m_adapter.GetAddressOf()));
        // Only output 0 of the adapter is used, so the closest mode comes from the first output.
        ThrowIfFailed(m_adapter->EnumOutputs(0, m_output.GetAddressOf()));

        const DXGI_MODE_DESC wanted{
            static_cast<UINT>(logical.cx), static_cast<UINT>(logical.cy),        {144, 1},
            DXGI_FORMAT_R8G8B8A8_UNORM,    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_CENTERED};
        // The result is not checked; UpdateMonitorRect uses m_closest_mode only when its width and
        // height are both positive.
        m_output->FindClosestMatchingMode(&wanted, &m_closest_mode, nullptr);

        ComPtr<IDXGIFactory> factory;
        ThrowIfFailed(
            m_swap_chain->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(factory.GetAddressOf())));
        ThrowIfFailed(dxgi_device->SetMaximumFrameLatency(1));
        // With these flags DXGI neither watches the window's messages nor handles Alt+Enter
        // itself, so mode changes go only through ApplyWindowSize.
        ThrowIfFailed(
            factory->MakeWindowAssociation(m_window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER));

        // Also sets the plain rasterizer state on the context.
        CreateStates();
        m_clear_colour = 0xFF000000;
        // The mode is still window at this point, so this branch does not run during Create.
        if (m_info->display_mode == DISPLAY_MODE_BORDERLESS)
            UpdateMonitorRect();
        // The views are built at the logical size, the same size the swap chain was created with.
        CreateBackBufferViews(static_cast<UINT>(logical.cx), static_cast<UINT>(logical.cy));

        const D3D11_BUFFER_DESC constants{
            256, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ThrowIfFailed(m_device->CreateBuffer(&constants, nullptr, m_constant_buffer.GetAddressOf()));
        // The sprite batch draws with its own rules; these bindings only need to be valid.
        static constexpr uint8_t SHADER_BYTES[4] = {0, 0, 0, 0};
        static const D3D11_INPUT_ELEMENT_DESC LAYOUT[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ThrowIfFailed(m_device->CreateInputLayout(LAYOUT, 3, SHADER_BYTES, sizeof(SHADER_BYTES),
                                                  m_input_layout.GetAddressOf()));
        ThrowIfFailed(m_device->CreateVertexShader(SHADER_BYTES, sizeof(SHADER_BYTES), nullptr,
                                                   m_vertex_shader.GetAddressOf()));
        ThrowIfFailed(m_device->CreatePixelShader(SHADER_BYTES, sizeof(SHADER_BYTES), nullptr,
                                                  m_pixel_shader.GetAddressOf()));

        // The sprite batch draws on the immediate context that DrawFrame binds its states to.
        m_sprite_manager->CreateSpriteBatch(m_context.Get());

        m_screen_layer = std::make_unique<CTextureLayer>();
        // The root sprite shows the whole screen layer at the origin; the layer is filled with
        // m_clear_colour and the sprite made visible before the first frame.
        ThrowIfFailed(m_screen_layer->Create(logical.cx, logical.cy, 0, nullptr));
        m_root_sprite = std::make_unique<CSpriteTexture>();
        m_root_sprite->Create(m_screen_layer.get(), 0, 0, RECT{0, 0, logical.cx, logical.cy}, 0, 0);
        m_screen_layer->FillRect(0, 0, logical.cx, logical.cy, m_clear_colour, 1);
        m_root_sprite->SetVisibleFlag(1);
    } catch (const tagDirect3DException& failure) {
        // Rethrows the Direct3D failure as its message text.
        throw failure.GetMessage();
    }

    // Marking the mode borderless sends ApplyWindowSize down its borderless-to-window path: the
    // mode ends as window, the buffers are resized to the window size, and the window is moved to
    // m_saved_window_rect and hidden, since show is 0.
    if (m_info->display_mode == DISPLAY_MODE_WINDOW) {
        m_info->display_mode = DISPLAY_MODE_BORDERLESS;
        ApplyWindowSize(0);
    }
    return 1;
}

// Device-dependent objects are released under the device lock, so no DrawFrame runs while they go;
// then the views and core objects go, the context before the device.
CDirect3D::~CDirect3D()
{
    {
        ScopedLock lock(m_device_lock);
        ReleaseDeviceObjects();
    }
    m_render_target.Reset();
    m_depth_view.Reset();
    m_depth_texture.Reset();
    m_depth_less.Reset();
    m_depth_always.Reset();
    m_output.Reset();
    m_adapter.Reset();
    m_swap_chain.Reset();
    m_context.Reset();
    m_device.Reset();
}

void CDirect3D::ReleaseDeviceObjects()
{
    // The swap chain leaves full screen first, before anything it shows is released.
    if (m_swap_chain)
        m_swap_chain->SetFullscreenState(FALSE, nullptr);
    // The root sprite unregisters itself; the screen layer goes after the sprite that shows it.
    m_root_sprite.reset();
    m_screen_layer.reset();
    // With m_info gone, GetNearestMonitorRect falls back to the primary screen size.
    m_draw_controller.reset();
    m_sprite_manager.reset();
    m_info.reset();
    m_constant_buffer.Reset();
    m_input_layout.Reset();
    m_vertex_shader.Reset();
    m_pixel_shader.Reset();
    m_rasterizer.Reset();
    m_rasterizer_scissor.Reset();
    m_blend_alpha.Reset();
    m_blend_additive.Reset();
    m_blend_no_write.Reset();
    m_sampler.Reset();
}

// For each adapter it stores every output's mode list and monitor info, pushed in pairs, so both
// vectors are indexed by output number. It returns 0, E_OUTOFMEMORY, or the factory failure code.
int32_t CDirect3D::EnumerateAdapters()
{
    ComPtr<IDXGIFactory> factory;
    HRESULT result = CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
    if (FAILED(result))
        return CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
    for (UINT a = 0;; ++a) {
        ComPtr<IDXGIAdapter> adapter;
        if (factory->EnumAdapters(a, adapter.GetAddressOf()) == DXGI_ERROR_NOT_FOUND)
            break;
        std::unique_ptr<AdapterRecord> record(new (std::nothrow) AdapterRecord);
        if (!record)
            return E_OUTOFMEMORY;
        record->index = a;
        for (UINT o = 0;; ++o) {
            ComPtr<IDXGIOutput> output;
            if (adapter->EnumOutputs(o, output.GetAddressOf()) == DXGI_ERROR_NOT_FOUND)
                break;
            // Two calls: the first gets the count, the second fills the list; a count of zero
            // still pushes an empty list, which keeps modes and monitors aligned.
            UINT count = 0;
            output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr);
            std::vector<DXGI_MODE_DESC> modes(count);
            if (count)
                output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data());
            record->modes.push_back(std::move(modes));
            DXGI_OUTPUT_DESC desc{};
            output->GetDesc(&desc);
            MONITORINFOEXW info{};
            info.cbSize = sizeof(MONITORINFOEXW);
            GetMonitorInfoW(desc.Monitor, &info);
            record->monitors.push_back(info);
        }
        m_info->adapters.push_back(std::move(record));
    }
    return 0;
}

// Builds the render target view on buffer 0, a depth-stencil texture of the given size with its
// view, and two depth states, then sets the viewport. It throws on any failure.
void CDirect3D::CreateBackBufferViews(UINT width, UINT height)
{
    ComPtr<ID3D11Texture2D> back_buffer;
    ThrowIfFailed(m_swap_chain->GetBuffer(0, IID_ID3D11Texture2D,
                                          reinterpret_cast<void**>(back_buffer.GetAddressOf())));
    ThrowIfFailed(
        m_device->CreateRenderTargetView(back_buffer.Get(), nullptr, m_render_target.GetAddressOf()));
    D3D11_TEXTURE2D_DESC depth{};
    depth.Width = width;
    depth.Height = height;
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depth.SampleDesc = {1, 0};
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ThrowIfFailed(m_device->CreateTexture2D(&depth, nullptr, m_depth_texture.GetAddressOf()));
    D3D11_DEPTH_STENCIL_VIEW_DESC view{};
    view.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    view.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    ThrowIfFailed(
        m_device->CreateDepthStencilView(m_depth_texture.Get(), &view, m_depth_view.GetAddressOf()));
    // The sprite manager is told to forget its last draw whenever the target or the viewport is
    // rebuilt.
    if (m_sprite_manager)
        m_sprite_manager->ForgetLastDraw();
    // The same description serves both states; only DepthFunc differs, less and then always.
    D3D11_DEPTH_STENCIL_DESC state{};
    state.DepthEnable = TRUE;
    state.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    state.DepthFunc = D3D11_COMPARISON_LESS;
    ThrowIfFailed(m_device->CreateDepthStencilState(&state, m_depth_less.GetAddressOf()));
    state.DepthFunc = D3D11_COMPARISON_ALWAYS;
    ThrowIfFailed(m_device->CreateDepthStencilState(&state, m_depth_always.GetAddressOf()));
    SetViewport();
}

void CDirect3D::CreateStates()
{
    // Positional fields: solid fill, no culling, depth bias 1, depth clip on, scissor off; the
    // scissor variant differs only in ScissorEnable.
    D3D11_RASTERIZER_DESC rasterizer{
        D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 1, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
    ThrowIfFailed(m_device->CreateRasterizerState(&rasterizer, m_rasterizer.GetAddressOf()));
    m_context->RSSetState(m_rasterizer.Get());
    rasterizer.ScissorEnable = TRUE;
    ThrowIfFailed(m_device->CreateRasterizerState(&rasterizer, m_rasterizer_scissor.GetAddressOf()));

    D3D11_BLEND_DESC blend{};
    // Colour is source times its alpha plus destination times one minus that alpha; the resulting
    // alpha is the source alpha alone.
    blend.RenderTarget[0] = {TRUE,
                             D3D11_BLEND_SRC_ALPHA,
                             D3D11_BLEND_INV_SRC_ALPHA,
                             D3D11_BLEND_OP_ADD,
                             D3D11_BLEND_ONE,
                             D3D11_BLEND_ZERO,
                             D3D11_BLEND_OP_ADD,
                             D3D11_COLOR_WRITE_ENABLE_ALL};
    ThrowIfFailed(m_device->CreateBlendState(&blend, m_blend_alpha.GetAddressOf()));
    // The additive state changes only DestBlend, giving source times alpha plus the whole
    // destination.
    blend.RenderTarget[0].DestBlend = D3D11_BLEND_ONE;
    ThrowIfFailed(m_device->CreateBlendState(&blend, m_blend_additive.GetAddressOf()));
    D3D11_BLEND_DESC no_write{};
    no_write.RenderTarget[0].BlendEnable = FALSE;
    // A write mask of 0 keeps every channel of the target unchanged.
    no_write.RenderTarget[0].RenderTargetWriteMask = 0;
    ThrowIfFailed(m_device->CreateBlendState(&no_write, m_blend_no_write.GetAddressOf()));

    D3D11_SAMPLER_DESC sampler{};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    // Linear filtering on every level, and coordinates past the edge mirror back into the texture.
    sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_MIRROR;
    sampler.MipLODBias = 0;
    sampler.MaxAnisotropy = 1;
    sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sampler.MinLOD = 0;
    sampler.MaxLOD = FLT_MAX;
    ThrowIfFailed(m_device->CreateSamplerState(&sampler, m_sampler.GetAddressOf()));
}

// Derives the scale as logical pixels per viewport pixel, plus the offset that places the viewport
// in the window. In window mode a 1600 x 1200 window over an 800 x 600 screen gives a scale of
// 0.5. In borderless mode it centres the viewport set by UpdateMonitorRect, so it must run after
// that call: a 1920-wide monitor with a 1440-wide viewport gives an offset of 240. Exclusive mode
// scales by the whole monitor rect.
void CDirect3D::UpdateScreenMapping()
{
    const float w = static_cast<float>(m_info->width);
    const float h = static_cast<float>(m_info->height);
    switch (m_info->display_mode) {
    case DISPLAY_MODE_WINDOW: {
        const SIZE window = GetScreenWindowSize();
        m_offset_x = m_offset_y = 0;
        m_viewport_x = m_viewport_y = 0;
        m_viewport_w = window.cx;
        m_viewport_h = window.cy;
        m_scale_x = w / static_cast<float>(m_viewport_w);
        m_scale_y = h / static_cast<float>(m_viewport_h);
        break;
    }
    case DISPLAY_MODE_BORDERLESS:
        m_offset_x = ((m_monitor_rect.right - m_viewport_w) - m_monitor_rect.left) / 2;
        m_offset_y = ((m_monitor_rect.bottom - m_viewport_h) - m_monitor_rect.top) / 2;
        m_viewport_x = m_offset_x;
        m_viewport_y = m_offset_y;
        m_scale_x = w / static_cast<float>(m_viewport_w);
        m_scale_y = h / static_cast<float>(m_viewport_h);
        break;
    case DISPLAY_MODE_EXCLUSIVE:
        m_offset_x = m_offset_y = 0;
        m_viewport_x = m_viewport_y = 0;
        m_scale_x = w / static_cast<float>(m_monitor_rect.right - m_monitor_rect.left);
        m_scale_y = h / static_cast<float>(m_monitor_rect.bottom - m_monitor_rect.top);
        break;
    default:
        break;
    }
}

// Exclusive mode takes the closest display mode's size when it is positive; otherwise the monitor
// nearest the window's centre is used. The viewport size then comes from the full screen draw
// mode.
void CDirect3D::UpdateMonitorRect()
{
    const RECT closest{0, 0, static_cast<LONG>(m_closest_mode.Width),
                       static_cast<LONG>(m_closest_mode.Height)};
    if (m_info->display_mode == DISPLAY_MODE_EXCLUSIVE && closest.right > 0 && closest.bottom > 0) {
        m_monitor_rect = closest;
    } else {
        RECT window{};
        GetWindowRect(m_window, &window);
        m_monitor_rect =
            GetNearestMonitorRect((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    }
    const SIZE size = ComputeFullScreenSize(m_monitor_rect.right - m_monitor_rect.left,
                                            m_monitor_rect.bottom - m_monitor_rect.top, m_info->width,
                                            m_info->height, GetScreenFullDrawMode());
    m_viewport_w = size.cx;
    m_viewport_h = size.cy;
}

// Sizes the logical screen for a monitor: mode 1 fits it inside while keeping its aspect, mode 2
// fits the width, mode 3 fits the height, mode 4 fills the monitor, and any other mode keeps the
// logical size.
SIZE CDirect3D::ComputeFullScreenSize(int32_t mw, int32_t mh, int32_t w, int32_t h, int32_t draw_mode)
{
    SIZE result{w, h};
    const double dw = w;
    const double dh = h;
    switch (draw_mode) {
    case 1:
        // Mode 1 keeps the logical size when either side already matches the monitor. A 1920 x
        // 1080 monitor with an 800 x 600 screen first gives 1920 x 1440; that is too tall, so it
        // becomes 1440 x 1080.
        if (mw != w && mh != h) {
            result = SIZE{mw, static_cast<LONG>(std::trunc(mw / dw * dh))};
            if (result.cy > mh)
                result = SIZE{static_cast<LONG>(std::trunc(mh / dh * dw)), mh};
            // If the result is still wider than the monitor, the scale grows from 1.0 in steps of
            // 0.1, then 0.01, then 0.001, keeping the last size that fits both sides.
            if (result.cx > mw) {
                double scale = 1.0;
                double step = 0.1;
                for (int round = 0; round < 3; ++round) {
                    while (std::trunc(dw * scale) <= mw && std::trunc(dh * scale) <= mh) {
                        result = SIZE{static_cast<LONG>(std::trunc(dw * scale)),
                                      static_cast<LONG>(std::trunc(dh * scale))};
                        scale += step;
                    }
                    step /= 10;
                }
            }
        }
        break;
    case 2:
        result = SIZE{mw, static_cast<LONG>(std::trunc(mw / dw * dh))};
        break;
    case 3:
        result = SIZE{static_cast<LONG>(std::trunc(mh / dh * dw)), mh};
        break;
    case 4:
        result = SIZE{mw, mh};
        break;
    default:
        break;
    }
    return result;
}

// Works on the monitors of the adapter record at m_driver_index and falls back to the primary
// screen size at the origin when there is none. The measure is half the sum of the horizontal and
// vertical distances from a monitor's centre. A point at (960, 540) on a 1920 x 1080 monitor at
// the origin scores 0. Ties keep the earlier monitor, and when every monitor scores 10000 or more
// the first one is returned.
RECT CDirect3D::GetNearestMonitorRect(int32_t x, int32_t y)
{
    const AdapterRecord* record = nullptr;
    if (m_info && m_driver_index >= 0 && static_cast<size_t>(m_driver_index) < m_info->adapters.size())
        record = m_info->adapters[static_cast<size_t>(m_driver_index)].get();
    if (!record || record->monitors.empty())
        return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    size_t best = 0;
    int32_t best_distance = 10000;
    for (size_t i = 0; i < record->monitors.size(); ++i) {
        const RECT& r = record->monitors[i].rcMonitor;
        const int32_t dx = std::abs((r.right - r.left) / 2 + r.left - x);
        const int32_t dy = std::abs((r.bottom - r.top) / 2 + r.top - y);
        const int32_t distance = (dx + dy) / 2;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return record->monitors[best].rcMonitor;
}

void CDirect3D::SetViewport()
{
    // Depth runs from 0 to 1, the range the depth states and DrawFrame's depth clear to 1.0
    // assume.
    m_viewport = D3D11_VIEWPORT{static_cast<float>(m_viewport_x),
                                static_cast<float>(m_viewport_y),
                                static_cast<float>(m_viewport_w),
                                static_cast<float>(m_viewport_h),
                                0.0f,
                                1.0f};
    if (m_context)
        m_context->RSSetViewports(1, &m_viewport);
    if (m_sprite_manager)
        m_sprite_manager->ForgetLastDraw();
}

RECT CDirect3D::GetViewportRect() const
{
    return RECT{m_viewport_x, m_viewport_y, m_viewport_x + m_viewport_w, m_viewport_y + m_viewport_h};
}

// Unbinds and releases every view of the buffers before ResizeBuffers, since DXGI refuses to
// resize while views of them exist. The new size is the window's, or the monitor rect's in
// borderless mode. It returns false only when the resize or fetching the buffer fails.
bool CDirect3D::ResizeSwapChain(BOOL full_screen)
{
    const SIZE window = GetScreenWindowSize();
    m_context->OMSetRenderTargets(0, nullptr, nullptr);
    m_render_target.Reset();
    m_depth_view.Reset();
    m_depth_texture.Reset();
    // ClearState also drops the shaders and states, which is why DrawFrame binds them again for
    // every frame.
    m_context->ClearState();
    SIZE size = window;
    if (m_info->display_mode == DISPLAY_MODE_BORDERLESS)
        size = SIZE{m_monitor_rect.right - m_monitor_rect.left, m_monitor_rect.bottom - m_monitor_rect.top};
    // The flush lets the released views actually go before the buffers are resized.
    m_context->Flush();
    // DXGI_FORMAT_UNKNOWN keeps the existing format, and the count of 2 matches Create.
    if (FAILED(m_swap_chain->ResizeBuffers(2, static_cast<UINT>(size.cx), static_cast<UINT>(size.cy),
                                           DXGI_FORMAT_UNKNOWN, 0)))
        return false;
    ComPtr<ID3D11Texture2D> back_buffer;
    if (FAILED(m_swap_chain->GetBuffer(0, IID_ID3D11Texture2D,
                                       reinterpret_cast<void**>(back_buffer.GetAddressOf()))))
        return false;
    m_device->CreateRenderTargetView(back_buffer.Get(), nullptr, m_render_target.GetAddressOf());
    D3D11_TEXTURE2D_DESC depth{};
    depth.Width = static_cast<UINT>(size.cx);
    depth.Height = static_cast<UINT>(size.cy);
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depth.SampleDesc = {1, 0};
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    // If the depth texture cannot be made, no depth view is bound and the call still returns true.
    if (SUCCEEDED(m_device->CreateTexture2D(&depth, nullptr, m_depth_texture.GetAddressOf()))) {
        D3D11_DEPTH_STENCIL_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
        view.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        m_device->CreateDepthStencilView(m_depth_texture.Get(), &view, m_depth_view.GetAddressOf());
    }
    ID3D11RenderTargetView* targets[] = {m_render_target.Get()};
    m_context->OMSetRenderTargets(1, targets, m_depth_view.Get());
    // Full screen state is set only after the new buffers are bound.
    m_swap_chain->SetFullscreenState(full_screen, nullptr);
    return true;
}

// Rebuilds the mapping and the buffers for the current mode with the ready bit clear, so no frame
// uses half-built buffers. Passing FALSE leaves the swap chain windowed.
int32_t CDirect3D::ResetBuffers()
{
    LiveDrawLock lock;
    m_status &= ~DISPLAY_READY;
    UpdateScreenMapping();
    const bool resized = ResizeSwapChain(FALSE);
    SetViewport();
    m_status |= DISPLAY_READY;
    // A swap chain left without buffers is not a success the caller may build on.
    return resized ? 0 : -1;
}

// Toggles the display mode. From window it goes to borderless when GetScreenChangeMode returns 0
// and to exclusive otherwise; from borderless or exclusive it goes back to window. It always
// returns 0.
int32_t CDirect3D::ApplyWindowSize(int32_t show)
{
    // Window calls send messages into the view's hooks and procedures, which take the hook list
    // and then the draw lock; so they are made between the locked steps, never under the lock.
    // The ready bit stays clear throughout, so a frame requested meanwhile is skipped.
    const int32_t mode = m_info->display_mode;
    // Borderless can be the target only when leaving window mode.
    const bool to_borderless = mode == DISPLAY_MODE_WINDOW && GetScreenChangeMode() == 0;
    {
        LiveDrawLock lock;
        m_status &= ~DISPLAY_READY;
        m_switching = 1;
        // The new mode is in place before any message about it arrives.
        if (mode == DISPLAY_MODE_WINDOW) {
            m_info->full_screen = to_borderless ? 0 : 1;
            m_info->display_mode = to_borderless ? DISPLAY_MODE_BORDERLESS : DISPLAY_MODE_EXCLUSIVE;
        } else if (mode == DISPLAY_MODE_BORDERLESS || mode == DISPLAY_MODE_EXCLUSIVE) {
            m_info->full_screen = 0;
            m_info->display_mode = DISPLAY_MODE_WINDOW;
        }
    }

    if (to_borderless) {
        // The style and menu are saved before the window becomes a bare visible popup; they are
        // put back only when leaving borderless, so the exclusive path never touches them.
        m_saved_style = static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE));
        m_saved_menu = GetMenu(m_window);
        SetMenu(m_window, nullptr);
        SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    } else if (mode == DISPLAY_MODE_BORDERLESS) {
        if (m_saved_menu)
            SetMenu(m_window, m_saved_menu);
        if (m_saved_style)
            SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>(m_saved_style));
    }

    {
        LiveDrawLock lock;
        // Only when leaving window mode is the monitor rect refreshed, because m_info now names
        // the new full screen mode, and the viewport size comes from it.
        if (mode == DISPLAY_MODE_WINDOW)
            UpdateMonitorRect();
        if (mode == DISPLAY_MODE_WINDOW || mode == DISPLAY_MODE_BORDERLESS ||
            mode == DISPLAY_MODE_EXCLUSIVE) {
            UpdateScreenMapping();
            // Full screen state is set only for the window-to-exclusive change; every other change
            // leaves the swap chain windowed.
            ResizeSwapChain(mode == DISPLAY_MODE_WINDOW && !to_borderless ? TRUE : FALSE);
        }
        SetViewport();
    }

    // The rect is saved while leaving window mode, so a later return puts the window back where it
    // was.
    if (mode == DISPLAY_MODE_WINDOW)
        GetWindowRect(m_window, &m_saved_window_rect);
    // This tests the new mode: on returning to window mode the window is placed at the saved rect,
    // not topmost, and shown or hidden as show asks.
    if (m_info->display_mode == DISPLAY_MODE_WINDOW) {
        const RECT& r = m_saved_window_rect;
        SetWindowPos(m_window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }
    {
        LiveDrawLock lock;
        m_status |= DISPLAY_READY;
    }
    // m_switching is cleared outside the lock, after the ready bit is set again.
    m_switching = 0;
    return 0;
}

// Draws a frame at once if the view is live and both status bits are set; it takes the global draw
// lock before DrawFrame takes the device lock, and sets the batch matrices first.
void CDirect3D::RedrawNow()
{
    if (!IsLive())
        return;
    ScopedLock lock(g_draw_lock);
    const uint32_t wanted = DISPLAY_READY | DISPLAY_ENABLED;
    if ((GetStatus() & wanted) != wanted)
        return;
    if (CSpriteManager* manager = GetSpriteManager())
        manager->SetMatrices();
    DrawFrame();
}

// Plans the frame with the sprite manager, then either only presents, draws just a region, or
// clears and draws everything. It returns early while the context, target or sprite manager is
// missing.
void CDirect3D::DrawFrame()
{
    ScopedLock lock(m_device_lock);
    if (!m_context || !m_render_target || !m_sprite_manager)
        return;
    m_frame_time = Now();
    // A frame that would show what the last one showed is neither composed nor presented, and
    // one that changes a part only is composed there only: the target keeps the rest.
    ComPtr<ID3D11Texture2D> back_buffer;
    // If the buffer cannot be fetched its size stays 0, which keeps target at 0 and rules out
    // drawing a region.
    D3D11_TEXTURE2D_DESC back{};
    if (SUCCEEDED(m_swap_chain->GetBuffer(0, IID_ID3D11Texture2D,
                                          reinterpret_cast<void**>(back_buffer.GetAddressOf()))))
        back_buffer->GetDesc(&back);
    // The batch's matrix and the stretch of the viewport over the target put the logical screen
    // onto the target scaled along each axis, neither turned nor moved, which a part keeps; a
    // stretch that misses one by float rounding alone is one to one, as the batch takes it.
    const DirectX::XMMATRIX& matrix = m_sprite_manager->GetMatrix();
    CSpriteManager::TargetScale target{0, 0, static_cast<LONG>(back.Width), static_cast<LONG>(back.Height)};
    if (m_viewport.Width > 0 && m_viewport.Height > 0) {
        // Target pixels per logical pixel on each axis: a back buffer 1920 wide, a viewport 1440
        // wide and a matrix m[0][0] of 1.5 give 2.0.
        target.x = static_cast<double>(back.Width) / m_viewport.Width * matrix.m[0][0];
        target.y = static_cast<double>(back.Height) / m_viewport.Height * matrix.m[1][1];
    }
    for (double* scale : {&target.x, &target.y}) {
        if (std::abs(*scale - 1) < 1e-5)
            *scale = 1;
    }
    // A region needs a known back buffer size, positive scales, a screen layer, and a matrix with
    // no cross terms and no translation.
    const bool region_allowed = back.Width > 0 && back.Height > 0 && target.x > 0 && target.y > 0 &&
                                m_screen_layer && matrix.m[1][0] == 0 && matrix.m[0][1] == 0 &&
                                matrix.m[3][0] == 0 && matrix.m[3][1] == 0;
    const CSpriteManager::DrawPlan plan =
        m_sprite_manager->PlanDraw(m_screen_layer.get(), m_root_sprite.get(), region_allowed);
    if (plan.kind == CSpriteManager::DrawPlan::Kind::Nothing) {
        // Nothing changed, so no frame is composed; DXGI_PRESENT_DO_NOT_SEQUENCE presents without
        // queueing a new frame.
        m_swap_chain->Present(0, DXGI_PRESENT_DO_NOT_SEQUENCE);
        return;
    }
    // Every binding is made again here because ResizeSwapChain's ClearState may have dropped them
    // since the last frame.
    m_context->VSSetShader(m_vertex_shader.Get(), nullptr, 0);
    ID3D11Buffer* constants[] = {m_constant_buffer.Get()};
    m_context->VSSetConstantBuffers(0, 1, constants);
    m_context->PSSetShader(m_pixel_shader.Get(), nullptr, 0);
    ID3D11SamplerState* samplers[] = {m_sampler.Get()};
    m_context->PSSetSamplers(0, 1, samplers);
    m_context->RSSetState(m_rasterizer.Get());
    const float factor[4] = {0, 0, 0, 0};
    m_context->OMSetBlendState(m_blend_alpha.Get(), factor, 0xFFFFFFFF);
    m_context->OMSetDepthStencilState(m_depth_less.Get(), 0);
    m_context->IASetInputLayout(m_input_layout.Get());
    ID3D11RenderTargetView* targets[] = {m_render_target.Get()};
    m_context->OMSetRenderTargets(1, targets, m_depth_view.Get());
    // A full redraw happens when the plan is not a region or when DrawRegion reports it could not
    // draw one: black, depth 1.0, then the whole list.
    if (plan.kind != CSpriteManager::DrawPlan::Kind::Region ||
        !m_sprite_manager->DrawRegion(m_screen_layer.get(), m_root_sprite.get(), plan, target)) {
        const float black[4] = {0, 0, 0, 1};
        m_context->ClearRenderTargetView(m_render_target.Get(), black);
        m_context->ClearDepthStencilView(m_depth_view.Get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
        m_sprite_manager->Draw(m_screen_layer.get());
    }
    // The shaders are unbound after drawing, and the present uses sync interval 0.
    m_context->VSSetShader(nullptr, nullptr, 0);
    m_context->PSSetShader(nullptr, nullptr, 0);
    m_swap_chain->Present(0, 0);
}

// Copies the back buffer into a staging texture and reads it into a temporary DIB section layer,
// converting each pixel. It then copies or halftone-stretches that to the logical size in target
// and makes the target opaque. It returns early without a target, a swap chain or a buffer.
void CDirect3D::CaptureScreen(CSpriteLayer* target)
{
    ScopedLock lock(m_device_lock);
    if (!target || !m_swap_chain)
        return;
    ComPtr<ID3D11Texture2D> back_buffer;
    if (FAILED(m_swap_chain->GetBuffer(0, IID_ID3D11Texture2D,
                                       reinterpret_cast<void**>(back_buffer.GetAddressOf()))))
        return;
    D3D11_TEXTURE2D_DESC desc{};
    back_buffer->GetDesc(&desc);
    const int32_t bw = static_cast<int32_t>(desc.Width);
    const int32_t bh = static_cast<int32_t>(desc.Height);

    CSpriteLayer temporary;
    temporary.SetLayerKind(LAYER_KIND_DIB_SECTION);
    temporary.Create(0, 0, bw, bh, -1);

    D3D11_TEXTURE2D_DESC staging_desc = desc;
    staging_desc.Usage = D3D11_USAGE_STAGING;
    staging_desc.BindFlags = 0;
    staging_desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> staging;
    if (SUCCEEDED(m_device->CreateTexture2D(&staging_desc, nullptr, staging.GetAddressOf()))) {
        m_context->CopyResource(staging.Get(), back_buffer.Get());
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (SUCCEEDED(m_context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) {
            target->Lock();
            for (int32_t r = 0; r < bh; ++r) {
                // Source rows step by RowPitch, since mapped rows can be longer than width times 4
                // bytes.
                const auto* source = static_cast<const uint8_t*>(mapped.pData) + size_t{mapped.RowPitch} * r;
                uint8_t* row = temporary.GetPixelPtr(0, r);
                // A pixel a word: red and blue change places, and the alpha is opaque.
                for (int32_t x = 0; x < bw; ++x) {
                    uint32_t pixel;
                    std::memcpy(&pixel, source + size_t{4} * x, 4);
                    // For example 0x11223344 becomes 0xFF443322.
                    pixel = 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) |
                            ((pixel & 0xFFu) << 16);
                    std::memcpy(row + size_t{4} * x, &pixel, 4);
                }
            }
            target->Unlock();
            m_context->Unmap(staging.Get(), 0);
        }
    }

    // The logical-size copy goes through a halftone stretch where the sizes differ; where they
    // match, the stretch would copy the pixels as they are.
    const SIZE logical = GetScreenOriginalSize(1);
    if (bw == logical.cx && bh == logical.cy) {
        target->Blt(0, 0, logical.cx, logical.cy, &temporary, 0, 0, 1);
    } else {
        CDIBDC stretched;
        stretched.Create(logical.cx, logical.cy);
        SetStretchBltMode(temporary.GetDC(), HALFTONE);
        SetStretchBltMode(stretched.GetDC(), HALFTONE);
        StretchBlt(stretched.GetDC(), 0, 0, logical.cx, logical.cy, temporary.GetDC(), 0, 0, bw, bh, SRCCOPY);
        target->Blt(0, 0, logical.cx, logical.cy, &stretched, 0, 0, 1);
    }
    // Every pixel of the logical rect ends with alpha 255, whatever the copy left there.
    target->SetAlphaRect(0, 0, logical.cx, logical.cy, 255);
}

// Forwards add, remove and sort to the sprite manager; an unknown operation or a missing manager
// does nothing.
void CDirect3D::UpdateDrawList(int32_t operation, CSpriteLayer* sprite)
{
    CSpriteManager* manager = m_sprite_manager.get();
    if (!manager)
        return;
    switch (operation) {
    case DRAW_LIST_ADD:
        manager->Register(sprite);
        break;
    case DRAW_LIST_REMOVE:
        manager->Remove(sprite);
        break;
    case DRAW_LIST_SORT:
        manager->Sort();
        break;
    default:
        break;
    }
}

namespace {

// One axis of the window's mapping, both ways.
struct AxisMapping
{
    // Logical pixels per window pixel on this axis.
    float scale;
    // Where the viewport starts, in window pixels.
    int32_t offset;

    LONG ToLogical(LONG window) const
    {
        // The cast truncates toward zero, so +0.5 rounds to nearest for non-negative results:
        // scale 0.5, offset 240 and window 1000 give 760 × 0.5 + 0.5 = 380.5, which becomes 380.
        return static_cast<LONG>(static_cast<float>(window - offset) * scale + 0.5f);
    }
    LONG ToWindow(LONG logical) const
    {
        // The inverse of ToLogical: logical 380 with scale 0.5 and offset 240 gives 760 + 240 +
        // 0.5, which becomes 1000.
        return static_cast<LONG>(static_cast<float>(logical) / scale + static_cast<float>(offset) + 0.5f);
    }

    // The window coordinate reading back in [low, high) nearest the wanted one, first by what it
    // reads back, then by its distance from the wanted coordinate's own pixel.
    bool Within(LONG wanted, LONG low, LONG high, LONG* window) const
    {
        // The search spans the window pixels of the range's ends, widened by 2 on each side. With
        // scale 2, offset 0, wanted 5 and the range [0, 10), it scans −2 to 7. Window 3 reads back
        // 6 at distance (1, 0) and window 2 reads back 4 at (1, 1), so 3 wins.
        const LONG own = ToWindow(wanted);
        std::optional<std::pair<LONG, LONG>> best; // how far it reads back, how far it lies
        for (LONG at = ToWindow(low) - 2; at <= ToWindow(high - 1) + 2; ++at) {
            const LONG read = ToLogical(at);
            if (read < low || read >= high)
                continue;
            const std::pair<LONG, LONG> distance{std::abs(read - wanted), std::abs(at - own)};
            // Pairs compare read-back distance first, then pixel distance; the strict less-than
            // keeps the lower window coordinate on a full tie.
            if (!best || distance < *best) {
                best = distance;
                *window = at;
            }
        }
        // False when no scanned window pixel reads back inside the range; *window is then left as
        // it was.
        return best.has_value();
    }
};

} // namespace

POINT CDirect3D::WindowToLogical(POINT window) const
{
    // Each axis is mapped on its own, so any window point has a logical point.
    return POINT{AxisMapping{m_scale_x, m_offset_x}.ToLogical(window.x),
                 AxisMapping{m_scale_y, m_offset_y}.ToLogical(window.y)};
}

POINT CDirect3D::LogicalToWindow(POINT logical) const
{
    // The inverse mapping; it can round to a window pixel that does not read back to the same
    // logical point, which LogicalToWindowWithin searches around.
    return POINT{AxisMapping{m_scale_x, m_offset_x}.ToWindow(logical.x),
                 AxisMapping{m_scale_y, m_offset_y}.ToWindow(logical.y)};
}

// Finds window pixels that read back inside within, clipped to the logical screen; it returns
// false when the clipped rect is empty or either axis finds none. *window is written only on
// success, as both axes land first in a local point.
bool CDirect3D::LogicalToWindowWithin(POINT logical, const RECT& within, POINT* window) const
{
    // Only the screen's own rows and columns: the search walks the window's pixels.
    const SIZE screen = GetScreenOriginalSize(1);
    const RECT shown{std::max<LONG>(within.left, 0), std::max<LONG>(within.top, 0),
                     std::min<LONG>(within.right, screen.cx), std::min<LONG>(within.bottom, screen.cy)};
    if (shown.left >= shown.right || shown.top >= shown.bottom)
        return false;
    POINT found{};
    if (!AxisMapping{m_scale_x, m_offset_x}.Within(logical.x, shown.left, shown.right, &found.x) ||
        !AxisMapping{m_scale_y, m_offset_y}.Within(logical.y, shown.top, shown.bottom, &found.y))
        return false;
    *window = found;
    return true;
}
