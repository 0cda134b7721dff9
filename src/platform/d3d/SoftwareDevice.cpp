/*
 * Implements a CPU-only Direct3D 11 device. D3D11CreateDeviceAndSwapChain checks its arguments,
 * picks a feature level and builds a Device over a software adapter. The Device creates textures,
 * views and state objects, and its single DeviceContext records the render target, viewports and
 * scissor rects under a lock. Textures hold 4-byte pixels in a shared buffer, track a written
 * rectangle through NoteWritten and TakeWritten, and keep a clear as a pending fill that
 * ResolvePendingFill writes out. Map and Unmap use an atomic flag so only one mapping of a texture
 * is live at a time. Process-wide hooks, guarded by one leaf mutex, can force device, texture or
 * view creation to fail.
 */
#include "platform/d3d/SoftwareDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3d/DxgiObjects.h"
#include "platform/d3d/TexturePixels.h"
#include "platform/kernel/HeapApi.h"
#include "platform/user/RectApi.h"

namespace platform {

namespace {

std::mutex g_hook_lock; // leaf: guards the test hooks below
// Bit n set makes device creation with driver type n fail with g_failing_driver_result; see the
// shift in D3D11CreateDeviceAndSwapChain. For example, a mask of 1u << D3D_DRIVER_TYPE_WARP fails
// only WARP.
uint32_t g_failing_driver_mask = 0;
HRESULT g_failing_driver_result = E_FAIL;
// A countdown: while it is positive, each CreateTexture2D call decrements it and returns
// g_failing_texture_result instead of creating a texture.
int g_failing_textures = 0;
HRESULT g_failing_texture_result = E_FAIL;
// The same countdown as for textures, consumed by CreateShaderResourceView.
int g_failing_views = 0;
HRESULT g_failing_view_result = E_FAIL;

// These are the only formats CreateTexture2D accepts, because every texture stores exactly 4 bytes
// per pixel; the depth-stencil format also fits in 4 bytes.
bool IsFourByteFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM ||
           format == DXGI_FORMAT_D24_UNORM_S8_UINT;
}

uint8_t ToUnorm8(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

// Gives null for any resource that is not a software Texture2D, such as a Buffer, so callers treat
// it as invalid input.
Texture2D* AsTexture(ID3D11Resource* resource)
{
    return dynamic_cast<Texture2D*>(resource);
}

} // namespace

// Replaces any earlier mask and result rather than adding to them.
void SetFailingDriverTypes(uint32_t mask, HRESULT result)
{
    std::lock_guard lock(g_hook_lock);
    g_failing_driver_mask = mask;
    g_failing_driver_result = result;
}

// Replaces any remaining countdown; a count of 0 or less turns the hook off, since CreateTexture2D
// acts only while the count is positive.
void FailNextTextureCreations(int count, HRESULT result)
{
    std::lock_guard lock(g_hook_lock);
    g_failing_textures = count;
    g_failing_texture_result = result;
}

// Replaces any remaining view countdown; a count of 0 or less turns it off.
void FailNextShaderResourceViews(int count, HRESULT result)
{
    std::lock_guard lock(g_hook_lock);
    g_failing_views = count;
    g_failing_view_result = result;
}

// Allocates Width*Height*4 bytes with no row padding; for example, 800x600 needs 1,920,000 bytes.
// Throws std::bad_alloc if the pixel allocation fails.
Texture2D::Texture2D(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc)
    : DeviceChild(device)
    , m_desc(desc)
{
    const size_t bytes = size_t{desc.Width} * desc.Height * 4;
    uint8_t* pixels = AllocatePicturePixels(bytes);
    if (!pixels)
        throw std::bad_alloc();
    // A block the heap had freed before comes cleared by hand: its pages go back, so a new
    // texture costs nothing until drawn into, however the heap served it.
    ZeroHeapBlock(pixels, bytes);
    PreferHugePages(pixels, bytes);
    // The deleter captures the byte count, so FreePicturePixels gets the same size the block was
    // allocated with. Shared ownership keeps the buffer alive for as long as any copy handed out
    // by SharedTexturePixels lives.
    m_pixels = std::shared_ptr<uint8_t>(pixels, [bytes](uint8_t* p) { FreePicturePixels(p, bytes); });
    NoteWrittenAll();
}

// Shares the pixels only for dynamic software textures; any other texture, or an object that is
// not a software texture, gives null.
std::shared_ptr<uint8_t> SharedTexturePixels(ID3D11Texture2D* texture)
{
    const auto* software = dynamic_cast<const Texture2D*>(texture);
    if (!software || software->Desc().Usage != D3D11_USAGE_DYNAMIC)
        return nullptr;
    return software->SharedPixels();
}

// Clips rect to the texture, then grows m_written to the union; a rect wholly outside leaves
// m_written unchanged. For example, in a 100x100 texture with written {0,0,10,10}, the rect
// {90,90,120,120} clips to {90,90,100,100}, and written becomes {0,0,100,100}.
void Texture2D::NoteWritten(const RECT& rect)
{
    const RECT bounds{0, 0, static_cast<LONG>(Width()), static_cast<LONG>(Height())};
    RECT part{};
    if (!IntersectRect(&part, &rect, &bounds))
        return;
    RECT both{};
    UnionRect(&both, &m_written, &part);
    m_written = both;
}

// Returns the accumulated rectangle and resets it to empty, so each write is reported to one taker
// only.
RECT Texture2D::TakeWritten()
{
    const RECT written = m_written;
    m_written = RECT{};
    return written;
}

// Const because it only writes out a deferred clear. The first call fills every pixel with m_fill
// and clears the flag; later calls do nothing until a fill is pending again.
void Texture2D::ResolvePendingFill() const
{
    if (!m_fill_pending)
        return;
    m_fill_pending = false;
    auto* pixels = reinterpret_cast<uint32_t*>(m_pixels.get());
    // Fills one 32-bit pixel at a time, relying on the unpadded 4-byte layout the constructor
    // allocated.
    std::fill(pixels, pixels + static_cast<size_t>(Width()) * Height(), m_fill);
}

void* Texture2D::Query(REFIID riid)
{
    if (riid == IID_ID3D11Texture2D || riid == IID_ID3D11Resource)
        return static_cast<ID3D11Texture2D*>(this);
    return DeviceChild::Query(riid);
}

void DeviceContext::GetDevice(ID3D11Device** device)
{
    *device = m_device;
    m_device->AddRef();
}

void* DeviceContext::Query(REFIID riid)
{
    if (riid == IID_ID3D11DeviceContext)
        return static_cast<ID3D11DeviceContext*>(this);
    return ComObject::Query(riid);
}

// Keeps only the first view; the depth-stencil view is ignored. The explicit AddRef gives the
// context its own reference to hold, and the new target replaces the old one under m_lock so that
// readers such as RenderTarget see one or the other.
void DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                       ID3D11DepthStencilView*)
{
    ComPtr<RenderTargetView> target;
    if (count > 0 && views && views[0]) {
        views[0]->AddRef();
        target = ComPtr<RenderTargetView>(static_cast<RenderTargetView*>(views[0]));
    }
    std::lock_guard lock(m_lock);
    m_render_target = std::move(target);
}

// The blend state is accepted and dropped; nothing here reads it.
void DeviceContext::OMSetBlendState(ID3D11BlendState*, const float*, UINT) {}

// A clear does not touch the pixels. It packs the color into one 32-bit value in the texture's
// byte order and records it as a pending fill. For example, color {1,0,0,1} on B8G8R8A8 becomes
// the bytes {0,0,255,255}, with red in byte 2.
void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const float color[4])
{
    if (!view)
        return;
    Texture2D* texture = static_cast<RenderTargetView*>(view)->Texture();
    uint8_t channel[4] = {ToUnorm8(color[0]), ToUnorm8(color[1]), ToUnorm8(color[2]), ToUnorm8(color[3])};
    if (texture->Desc().Format == DXGI_FORMAT_B8G8R8A8_UNORM)
        std::swap(channel[0], channel[2]);
    uint32_t pixel;
    std::memcpy(&pixel, channel, 4);
    texture->SetPendingFill(pixel);
}

// Replaces the whole list; a count of 0 empties it, so Viewport falls back to the full render
// target.
void DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    std::lock_guard lock(m_lock);
    m_viewports.assign(viewports, viewports + count);
}

// Replaces the whole list; a count of 0 empties it, so ScissorRect falls back to the full render
// target.
void DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects)
{
    std::lock_guard lock(m_lock);
    m_scissor_rects.assign(rects, rects + count);
}

// A null array returns the stored count. Otherwise it copies at most *count entries and writes
// back how many were copied.
void DeviceContext::RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports)
{
    std::lock_guard lock(m_lock);
    if (!viewports) {
        *count = static_cast<UINT>(m_viewports.size());
        return;
    }
    const UINT n = std::min<UINT>(*count, static_cast<UINT>(m_viewports.size()));
    std::copy_n(m_viewports.begin(), n, viewports);
    *count = n;
}

// Checks run in this order: a texture and subresource 0, CPU access flags that match the map type,
// WRITE_DISCARD only on dynamic textures, then the single-mapping flag. A second Map before Unmap
// fails with DXGI_ERROR_INVALID_CALL instead of waiting.
HRESULT DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT,
                           D3D11_MAPPED_SUBRESOURCE* mapped)
{
    Texture2D* texture = AsTexture(resource);
    if (!texture || subresource != 0 || !mapped)
        return E_INVALIDARG;
    const D3D11_TEXTURE2D_DESC& desc = texture->Desc();
    const bool reads = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
    // Every type other than READ counts as a write, so WRITE, READ_WRITE, WRITE_DISCARD and
    // WRITE_NO_OVERWRITE all need CPU write access.
    const bool writes = type != D3D11_MAP_READ;
    if ((reads && !(desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ)) ||
        (writes && !(desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)))
        return E_INVALIDARG;
    if (type == D3D11_MAP_WRITE_DISCARD && desc.Usage != D3D11_USAGE_DYNAMIC)
        return E_INVALIDARG;
    if (texture->m_mapped.exchange(true))
        return DXGI_ERROR_INVALID_CALL;
    // A writing map marks the whole texture as written, since the caller may change any pixel.
    if (writes)
        texture->NoteWrittenAll();
    mapped->pData = texture->Bits();
    mapped->RowPitch = texture->Pitch();
    // The depth pitch is one full 2D slice: Pitch times Height.
    mapped->DepthPitch = texture->Pitch() * texture->Height();
    return S_OK;
}

// Clears the mapped flag whether or not a Map preceded it; resources that are not textures are
// ignored.
void DeviceContext::Unmap(ID3D11Resource* resource, UINT)
{
    if (Texture2D* texture = AsTexture(resource))
        texture->m_mapped = false;
}

// A buffer is overwritten in full from data, ignoring the box and the pitches, so data must hold
// at least the buffer's size. Only DEFAULT-usage textures are updated, and bad input is dropped
// silently because the method returns nothing.
void DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                      const void* data, UINT row_pitch, UINT)
{
    if (auto* buffer = dynamic_cast<Buffer*>(resource)) {
        std::vector<uint8_t>& bytes = buffer->Bytes();
        std::memcpy(bytes.data(), data, bytes.size());
        return;
    }
    Texture2D* texture = AsTexture(resource);
    if (!texture || subresource != 0 || !data || texture->Desc().Usage != D3D11_USAGE_DEFAULT)
        return;
    D3D11_BOX whole{0, 0, 0, texture->Width(), texture->Height(), 1};
    if (!box)
        box = &whole;
    // Rejects boxes that pass the texture's edge and boxes that are empty or inverted; for
    // example, left 10 with right 10 is empty and is dropped.
    if (box->right > texture->Width() || box->bottom > texture->Height() || box->left >= box->right ||
        box->top >= box->bottom)
        return;
    texture->NoteWritten(RECT{static_cast<LONG>(box->left), static_cast<LONG>(box->top),
                              static_cast<LONG>(box->right), static_cast<LONG>(box->bottom)});
    // Each row copies (right-left)*4 bytes from source offset (y-top)*row_pitch to column left of
    // texture row y. For example, left 2, right 6 and row_pitch 64 copy 16 bytes per row, with
    // source rows 64 bytes apart.
    const size_t row_bytes = static_cast<size_t>(box->right - box->left) * 4;
    const auto* source = static_cast<const uint8_t*>(data);
    for (UINT y = box->top; y < box->bottom; ++y)
        std::memcpy(texture->Row(y) + box->left * 4, source + static_cast<size_t>(y - box->top) * row_pitch,
                    row_bytes);
}

// Requires two distinct textures of equal size and format, and otherwise does nothing. It then
// copies Pitch*Height bytes in one memcpy.
void DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source)
{
    Texture2D* to = AsTexture(destination);
    Texture2D* from = AsTexture(source);
    if (!to || !from || to == from || to->Width() != from->Width() || to->Height() != from->Height() ||
        to->Desc().Format != from->Desc().Format)
        return;
    to->DropPendingFill(); // every pixel is overwritten
    to->NoteWrittenAll();
    std::memcpy(to->Bits(), from->Bits(), static_cast<size_t>(to->Pitch()) * to->Height());
}

// Drops the render target reference and both lists; Viewport and ScissorRect then return their
// fallbacks.
void DeviceContext::ClearState()
{
    std::lock_guard lock(m_lock);
    m_render_target.Reset();
    m_viewports.clear();
    m_scissor_rects.clear();
}

// Returns the first scissor rect if any is set, else the full render target, else an empty rect.
RECT DeviceContext::ScissorRect() const
{
    std::lock_guard lock(m_lock);
    if (!m_scissor_rects.empty())
        return m_scissor_rects.front();
    if (!m_render_target)
        return RECT{};
    return RECT{0, 0, static_cast<LONG>(m_render_target->Texture()->Width()),
                static_cast<LONG>(m_render_target->Texture()->Height())};
}

// Returns a raw pointer without adding a reference.
Texture2D* DeviceContext::RenderTarget() const
{
    std::lock_guard lock(m_lock);
    return m_render_target ? m_render_target->Texture() : nullptr;
}

// Returns the first viewport if any is set, else one covering the whole target with depth range
// 0..1; with no target its size is 0x0.
D3D11_VIEWPORT DeviceContext::Viewport() const
{
    std::lock_guard lock(m_lock);
    if (!m_viewports.empty())
        return m_viewports.front();
    D3D11_VIEWPORT whole{};
    if (m_render_target) {
        whole.Width = static_cast<float>(m_render_target->Texture()->Width());
        whole.Height = static_cast<float>(m_render_target->Texture()->Height());
    }
    whole.MaxDepth = 1.0f;
    return whole;
}

Device::Device(D3D_FEATURE_LEVEL level, IDXGIAdapter* adapter)
    : m_level(level)
    , m_adapter(adapter)
    , m_context(new DeviceContext(this))
{
    if (adapter)
        adapter->AddRef();
}

// IUnknown and ID3D11Device share one pointer, and the DXGI device interfaces share another. Every
// match adds a reference; a miss clears *object.
HRESULT Device::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11Device)
        *object = static_cast<ID3D11Device*>(this);
    else if (riid == IID_IDXGIDevice || riid == IID_IDXGIDevice1 || riid == IID_IDXGIDevice2 ||
             riid == IID_IDXGIObject)
        *object = static_cast<IDXGIDevice2*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// Deletes the device when the last reference is released.
ULONG Device::Release()
{
    const ULONG left = m_refs.Decrement();
    if (left == 0)
        delete this;
    return left;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                ID3D11Texture2D** texture)
{
    if (!desc || !texture)
        return E_INVALIDARG;
    *texture = nullptr;
    {
        std::lock_guard lock(g_hook_lock);
        if (g_failing_textures > 0) {
            --g_failing_textures;
            return g_failing_texture_result;
        }
    }
    // The per-dimension limit follows the feature level; for example, 10_1 gives 8192 and 9_2
    // gives 2048.
    const UINT limit = m_level >= D3D_FEATURE_LEVEL_11_0   ? 16384
                       : m_level >= D3D_FEATURE_LEVEL_10_0 ? 8192
                       : m_level >= D3D_FEATURE_LEVEL_9_3  ? 4096
                                                           : 2048;
    // Accepts only single-slice textures with one mip level and a 4-byte format; MipLevels values
    // of 0 and 1 both pass.
    if (desc->Width == 0 || desc->Height == 0 || desc->Width > limit || desc->Height > limit ||
        desc->MipLevels > 1 || desc->ArraySize != 1 || !IsFourByteFormat(desc->Format))
        return E_INVALIDARG;
    // A dynamic texture cannot also be a render target.
    if (desc->Usage == D3D11_USAGE_DYNAMIC && (desc->BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    // A null result from the nothrow new maps to E_OUTOFMEMORY.
    Texture2D* created = new (std::nothrow) Texture2D(this, *desc);
    if (!created)
        return E_OUTOFMEMORY;
    // Copies Height rows of Pitch bytes each, stepping the source by SysMemPitch, so a padded
    // source layout is read correctly.
    if (initial && initial->pSysMem) {
        const auto* source = static_cast<const uint8_t*>(initial->pSysMem);
        for (UINT y = 0; y < desc->Height; ++y)
            std::memcpy(created->Row(y), source + static_cast<size_t>(y) * initial->SysMemPitch,
                        created->Pitch());
    }
    *texture = created;
    return S_OK;
}

// The buffer is sized by ByteWidth, and initial data copies exactly ByteWidth bytes.
HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                             ID3D11Buffer** buffer)
{
    if (!desc || !buffer || desc->ByteWidth == 0)
        return E_INVALIDARG;
    auto* created = new Buffer(this, *desc);
    if (initial && initial->pSysMem)
        std::memcpy(created->Bytes().data(), initial->pSysMem, desc->ByteWidth);
    *buffer = created;
    return S_OK;
}

// The failure hook is checked before the resource, so a forced failure wins even for an invalid
// resource. The texture must carry the shader-resource bind flag.
HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC*,
                                         ID3D11ShaderResourceView** view)
{
    if (!view)
        return E_INVALIDARG;
    *view = nullptr;
    {
        std::lock_guard lock(g_hook_lock);
        if (g_failing_views > 0) {
            --g_failing_views;
            return g_failing_view_result;
        }
    }
    Texture2D* texture = AsTexture(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    *view = new ShaderResourceView(this, texture);
    return S_OK;
}

// Each view kind needs its matching bind flag on the texture, or creation fails with E_INVALIDARG.
HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC*,
                                       ID3D11RenderTargetView** view)
{
    Texture2D* texture = AsTexture(resource);
    if (!view || !texture || !(texture->Desc().BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    *view = new RenderTargetView(this, texture);
    return S_OK;
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC*,
                                       ID3D11DepthStencilView** view)
{
    Texture2D* texture = AsTexture(resource);
    if (!view || !texture || !(texture->Desc().BindFlags & D3D11_BIND_DEPTH_STENCIL))
        return E_INVALIDARG;
    *view = new DepthStencilView(this, texture);
    return S_OK;
}

// Depth-stencil states, input layouts and shaders become InertChild objects that keep none of
// their descriptions or bytecode.
HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = new InertChild<ID3D11DepthStencilState>(this);
    return S_OK;
}

// Blend, sampler and rasterizer states keep a copy of their description.
HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = new BlendState(this, *desc);
    return S_OK;
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = new SamplerState(this, *desc);
    return S_OK;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = new RasterizerState(this, *desc);
    return S_OK;
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void*, SIZE_T,
                                  ID3D11InputLayout** layout)
{
    if (!elements || count == 0 || !layout)
        return E_INVALIDARG;
    *layout = new InertChild<ID3D11InputLayout>(this);
    return S_OK;
}

HRESULT Device::CreateVertexShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader** shader)
{
    if (!shader)
        return E_INVALIDARG;
    *shader = new InertChild<ID3D11VertexShader>(this);
    return S_OK;
}

HRESULT Device::CreatePixelShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader** shader)
{
    if (!shader)
        return E_INVALIDARG;
    *shader = new InertChild<ID3D11PixelShader>(this);
    return S_OK;
}

// Every call returns the same context, each time with an added reference.
void Device::GetImmediateContext(ID3D11DeviceContext** context)
{
    m_context->AddRef();
    *context = m_context.Get();
}

// Delegates to the adapter's QueryInterface, or fails with E_NOINTERFACE when there is no adapter.
HRESULT Device::GetParent(REFIID riid, void** parent)
{
    return m_adapter ? m_adapter->QueryInterface(riid, parent) : E_NOINTERFACE;
}

HRESULT Device::GetAdapter(IDXGIAdapter** adapter)
{
    if (!adapter)
        return E_INVALIDARG;
    *adapter = m_adapter.Get();
    m_adapter->AddRef();
    return S_OK;
}

} // namespace platform

using namespace platform;

// Checks run in this order: SDK version, driver type (hardware, WARP or reference only), the
// failure mask, then the feature level. With no requested levels the device gets 11_0. Otherwise
// the first requested level within 9_1..11_0 wins; for example, {12_0, 10_1, 11_0} picks 10_1.
HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter*, D3D_DRIVER_TYPE driver_type, HMODULE, UINT,
                                      const D3D_FEATURE_LEVEL* feature_levels, UINT level_count,
                                      UINT sdk_version, const DXGI_SWAP_CHAIN_DESC* swap_chain_desc,
                                      IDXGISwapChain** swap_chain, ID3D11Device** device,
                                      D3D_FEATURE_LEVEL* feature_level, ID3D11DeviceContext** context)
{
    if (sdk_version != D3D11_SDK_VERSION)
        return E_INVALIDARG;
    if (driver_type != D3D_DRIVER_TYPE_HARDWARE && driver_type != D3D_DRIVER_TYPE_WARP &&
        driver_type != D3D_DRIVER_TYPE_REFERENCE)
        return E_INVALIDARG;
    {
        std::lock_guard lock(g_hook_lock);
        // The mask bit is indexed by the driver type's value.
        if (g_failing_driver_mask & (1u << driver_type))
            return g_failing_driver_result;
    }
    // The software device offers 11.0 and everything below it.
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (feature_levels && level_count > 0) {
        const auto* end = feature_levels + level_count;
        const auto* found = std::find_if(feature_levels, end, [](D3D_FEATURE_LEVEL l) {
            return l <= D3D_FEATURE_LEVEL_11_0 && l >= D3D_FEATURE_LEVEL_9_1;
        });
        if (found == end)
            return E_INVALIDARG;
        level = *found;
    }

    ComPtr<IDXGIAdapter> adapter = CreateSoftwareAdapter();
    auto* created = new Device(level, adapter.Get());
    // owner keeps the device's reference until Detach, so an early return below, such as a failed
    // swap chain, releases the device.
    ComPtr<Device> owner(created);
    if (swap_chain) {
        if (!swap_chain_desc)
            return E_INVALIDARG;
        HRESULT result = CreateSwapChain(created, *swap_chain_desc, swap_chain);
        if (FAILED(result))
            return result;
    }
    if (feature_level)
        *feature_level = level;
    // The context is handed out before the device is detached from owner.
    if (context)
        created->GetImmediateContext(context);
    if (device)
        *device = owner.Detach();
    return S_OK;
}
