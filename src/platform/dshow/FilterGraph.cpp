/*
 * Implements a DirectShow-style filter graph on top of a MoviePipeline. The graph holds referenced
 * filters. Render or RenderFile builds a fresh pipeline, opens the media, connects the first base
 * renderer in the graph when there is video, and enables audio when a live DirectSound device
 * exists. Run, Pause and Stop drive the pipeline and record the state. Completion is queued as
 * EC_COMPLETE, optionally posted to a notify window, and read back through GetEvent. Seeking,
 * volume and counters are forwarded to the pipeline when one exists. m_lock guards the filter
 * list, renderer, state, event queue and notify target.
 */
#include "platform/dshow/FilterGraph.h"

#include "platform/com/ComObject.h"
#include "platform/dshow/BaseClasses.h"
#include "platform/dsound/DirectSoundDevice.h"
#include "platform/kernel/PosixPath.h"
#include "platform/user/MessageApi.h"

namespace platform {

namespace {

// Walks the graph's live list, so that a filter removed during the walk is seen after Reset.
class FilterEnumerator final : public ComObject<IEnumFilters, IID_IEnumFilters>
{
public:
    // Holds a graph reference, so the graph outlives the enumerator.
    explicit FilterEnumerator(FilterGraph* graph)
        : m_graph(graph)
    {
        m_graph->AddRef();
    }

    // Reads by index from the live list on each step, and each returned filter carries a reference
    // from GetFilter. Returns S_FALSE when fewer than count remain; for example, with 3 filters,
    // index 2 and count 2, it fetches 1.
    HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override
    {
        if (!filters)
            return E_POINTER;
        ULONG got = 0;
        while (got < count) {
            IBaseFilter* filter = m_graph->GetFilter(m_index);
            if (!filter)
                break;
            filters[got++] = filter;
            ++m_index;
        }
        if (fetched)
            *fetched = got;
        return got == count ? S_OK : S_FALSE;
    }
    // Never fails, even past the end; a later Next then fetches nothing.
    HRESULT Skip(ULONG count) override
    {
        m_index += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_index = 0;
        return S_OK;
    }

private:
    ~FilterEnumerator() override { m_graph->Release(); }

    FilterGraph* m_graph;
    size_t m_index = 0;
};

// Hands out self with an added reference.
template <typename T>
HRESULT Give(T* self, void** object)
{
    self->AddRef();
    *object = self;
    return S_OK;
}

} // namespace

FilterGraph::FilterGraph() = default;

// Tears down the pipeline before detaching and releasing the filters.
FilterGraph::~FilterGraph()
{
    m_pipeline.reset();
    for (IBaseFilter* filter : m_filters) {
        filter->JoinFilterGraph(nullptr, nullptr);
        filter->Release();
    }
}

HRESULT FilterGraph::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IFilterGraph || riid == IID_IGraphBuilder)
        return Give(static_cast<IGraphBuilder*>(this), object);
    if (riid == IID_IMediaControl)
        return Give(static_cast<IMediaControl*>(this), object);
    if (riid == IID_IMediaEventEx || riid == IID_IMediaEvent)
        return Give(static_cast<IMediaEventEx*>(this), object);
    if (riid == IID_IMediaSeeking)
        return Give(static_cast<IMediaSeeking*>(this), object);
    if (riid == IID_IBasicAudio)
        return Give(static_cast<IBasicAudio*>(this), object);
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FilterGraph::AddRef()
{
    return m_references.Increment();
}

ULONG FilterGraph::Release()
{
    const ULONG left = m_references.Decrement();
    if (left == 0)
        delete this;
    return left;
}

// Rejects a filter already in the graph with E_INVALIDARG. The graph keeps its own reference and
// tells the filter it has joined.
HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    if (!filter)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    for (IBaseFilter* held : m_filters) {
        if (held == filter)
            return E_INVALIDARG;
    }
    filter->AddRef();
    m_filters.push_back(filter);
    filter->JoinFilterGraph(this, name);
    return S_OK;
}

// Removing the connected renderer, or any async reader while a pipeline exists, first destroys the
// pipeline and leaves the graph stopped with no renderer. A filter not in the list gives
// VFW_E_NOT_FOUND.
HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    bool connected;
    {
        std::lock_guard lock(m_lock);
        connected = m_renderer && static_cast<IBaseFilter*>(m_renderer) == filter;
    }
    // The pipeline feeds the renderer and reads through the reader: it goes first.
    if (connected || (m_pipeline && dynamic_cast<CAsyncReader*>(filter))) {
        m_pipeline.reset();
        std::lock_guard lock(m_lock);
        m_renderer = nullptr;
        m_state = State_Stopped;
    }
    std::lock_guard lock(m_lock);
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it) {
        if (*it == filter) {
            m_filters.erase(it);
            filter->JoinFilterGraph(nullptr, nullptr);
            filter->Release();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = new FilterEnumerator(this);
    return S_OK;
}

// Returns the filter with an added reference, or null past the end.
IBaseFilter* FilterGraph::GetFilter(size_t index)
{
    std::lock_guard lock(m_lock);
    if (index >= m_filters.size())
        return nullptr;
    m_filters[index]->AddRef();
    return m_filters[index];
}

// Returns the first CBaseRenderer in insertion order, without adding a reference.
CBaseRenderer* FilterGraph::FindRenderer()
{
    std::lock_guard lock(m_lock);
    for (IBaseFilter* filter : m_filters) {
        if (auto* renderer = dynamic_cast<CBaseRenderer*>(filter))
            return renderer;
    }
    return nullptr;
}

// Opens the media, connects the renderer, then adds audio. Only when everything succeeds are the
// renderer and pipeline published under the lock. On failure the new pipeline is destroyed, and
// the graph keeps none, since both callers reset it beforehand.
HRESULT FilterGraph::OpenAndConnect(std::unique_ptr<MoviePipeline> pipeline, CAsyncIo* io, bool force_mpeg,
                                    const std::string& path)
{
    const HRESULT opened = pipeline->Open(io, force_mpeg, path);
    if (FAILED(opened))
        return opened;
    CBaseRenderer* renderer = nullptr;
    if (pipeline->HasVideo()) {
        renderer = FindRenderer();
        if (!renderer)
            return VFW_E_CANNOT_RENDER;
        VIDEOINFOHEADER info{};
        info.AvgTimePerFrame = pipeline->FrameInterval();
        info.rcSource = RECT{0, 0, pipeline->Width(), pipeline->Height()};
        info.rcTarget = info.rcSource;
        BITMAPINFOHEADER& header = info.bmiHeader;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = pipeline->Width();
        header.biHeight = pipeline->Height(); // bottom-up
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        // For example, 320x240 gives 307,200 bytes, which is also the fixed sample size.
        header.biSizeImage = static_cast<DWORD>(pipeline->Width() * pipeline->Height() * 4);
        CMediaType type;
        type.SetType(&MEDIATYPE_Video);
        type.SetSubtype(&MEDIASUBTYPE_RGB32);
        type.bFixedSizeSamples = TRUE;
        type.lSampleSize = header.biSizeImage;
        type.SetFormat(FORMAT_VideoInfo, &info, sizeof(info));
        const HRESULT connected = renderer->Connect(type);
        if (FAILED(connected))
            return connected;
    }
    // Audio is optional: without a live device the movie plays silently. The stored volume is
    // applied before audio is enabled.
    if (IDirectSound8* device = AcquireLiveDirectSound()) {
        pipeline->SetVolume(m_volume);
        pipeline->EnableAudio(device);
        device->Release();
    }
    std::lock_guard lock(m_lock);
    m_renderer = renderer;
    m_pipeline = std::move(pipeline);
    m_state = State_Stopped;
    return S_OK;
}

// Only an output pin of a CAsyncReader can be rendered. The MPEG-1 system subtype forces MPEG
// handling, and the reader's IO is used with an empty path.
HRESULT FilterGraph::Render(IPin* output)
{
    if (!output)
        return E_POINTER;
    PIN_INFO info{};
    if (FAILED(output->QueryPinInfo(&info)) || !info.pFilter)
        return VFW_E_CANNOT_RENDER;
    auto* reader = dynamic_cast<CAsyncReader*>(info.pFilter);
    // QueryPinInfo returns the filter with a reference, which is released once the cast is done.
    info.pFilter->Release();
    if (!reader || info.dir != PINDIR_OUTPUT)
        return VFW_E_CANNOT_RENDER;
    m_pipeline.reset();
    const bool mpeg = reader->GetMediaType().subtype == MEDIASUBTYPE_MPEG1System;
    return OpenAndConnect(std::make_unique<MoviePipeline>(*this), &reader->GetIo(), mpeg, std::string());
}

// Converts the wide path to a POSIX path resolved case-insensitively, then opens it with no IO
// object.
HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    if (!file)
        return E_POINTER;
    m_pipeline.reset();
    const std::string path = ResolveCaseInsensitive(ToPosixPath(file));
    return OpenAndConnect(std::make_unique<MoviePipeline>(*this), nullptr, false, path);
}

// With no pipeline, Run queues EC_COMPLETE immediately.
HRESULT FilterGraph::Run()
{
    if (m_pipeline)
        m_pipeline->Run();
    {
        std::lock_guard lock(m_lock);
        m_state = State_Running;
    }
    // A graph that renders nothing has nothing to wait for.
    if (!m_pipeline)
        OnComplete();
    return S_OK;
}

HRESULT FilterGraph::Pause()
{
    if (m_pipeline)
        m_pipeline->Pause();
    std::lock_guard lock(m_lock);
    m_state = State_Paused;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    if (m_pipeline)
        m_pipeline->Stop();
    std::lock_guard lock(m_lock);
    m_state = State_Stopped;
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, OAFilterState* state)
{
    if (!state)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *state = m_state;
    return S_OK;
}

// Returns E_ABORT at once when the queue is empty; the timeout argument is ignored. Both params
// are set to zero, and taking EC_COMPLETE is reported back to the pipeline.
HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG)
{
    if (!code || !param1 || !param2)
        return E_POINTER;
    {
        std::lock_guard lock(m_lock);
        if (m_events.empty())
            return E_ABORT;
        *code = m_events.front();
        m_events.pop_front();
    }
    *param1 = 0;
    *param2 = 0;
    if (*code == EC_COMPLETE && m_pipeline)
        m_pipeline->NoteCompleteTaken();
    return S_OK;
}

HRESULT FilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance)
{
    std::lock_guard lock(m_lock);
    m_notify_window = window;
    m_notify_message = message;
    m_notify_instance = instance;
    return S_OK;
}

void FilterGraph::RenderSample(IMediaSample* sample)
{
    // The renderer stays in the list while the pipeline runs: removing it stops the pipeline first.
    if (CBaseRenderer* renderer = m_renderer)
        renderer->DoRenderSample(sample);
}

// Queues the event and, if a notify window is set, posts the stored message with the stored
// instance as lParam.
void FilterGraph::OnComplete()
{
    std::lock_guard lock(m_lock);
    m_events.push_back(EC_COMPLETE);
    if (m_notify_window)
        PostMessageW(reinterpret_cast<HWND>(m_notify_window), static_cast<UINT>(m_notify_message), 0,
                     m_notify_instance);
}

// Without a pipeline it writes 0 and returns E_UNEXPECTED.
HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration)
        return E_POINTER;
    *duration = m_pipeline ? m_pipeline->Duration() : 0;
    return m_pipeline ? S_OK : E_UNEXPECTED;
}

HRESULT FilterGraph::GetStopPosition(LONGLONG* stop)
{
    return GetDuration(stop);
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current)
{
    if (!current)
        return E_POINTER;
    *current = m_pipeline ? m_pipeline->Position() : 0;
    return m_pipeline ? S_OK : E_UNEXPECTED;
}

// Either pointer may be null; current is read before stop.
HRESULT FilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    if (current && FAILED(GetCurrentPosition(current)))
        return E_UNEXPECTED;
    if (stop && FAILED(GetStopPosition(stop)))
        return E_UNEXPECTED;
    return S_OK;
}

// Only the current position moves; the stop arguments are ignored. Relative positioning adds to
// the current position; for example, position 50,000,000 with *current 10,000,000 seeks to
// 60,000,000.
HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG*, DWORD)
{
    if (!m_pipeline)
        return E_UNEXPECTED;
    const DWORD how = current_flags & AM_SEEKING_PositioningBitsMask;
    if (how == AM_SEEKING_NoPositioning)
        return S_OK;
    if (!current)
        return E_POINTER;
    const LONGLONG target =
        how == AM_SEEKING_RelativePositioning ? m_pipeline->Position() + *current : *current;
    m_pipeline->Seek(target);
    return S_OK;
}

// Accepts -10000..0. The value is kept even without a pipeline, so OpenAndConnect applies it to
// the next pipeline.
HRESULT FilterGraph::put_Volume(LONG volume)
{
    if (volume < -10000 || volume > 0)
        return E_INVALIDARG;
    m_volume = volume;
    if (m_pipeline)
        m_pipeline->SetVolume(volume);
    return S_OK;
}

HRESULT FilterGraph::get_Volume(LONG* volume)
{
    if (!volume)
        return E_POINTER;
    *volume = m_volume;
    return S_OK;
}

// Returns zeroed counters when there is no pipeline.
MovieCounters FilterGraph::GetCounters()
{
    return m_pipeline ? m_pipeline->Counters() : MovieCounters{};
}

// Returns the IGraphBuilder-based pointer, the same one QueryInterface gives for IID_IUnknown.
IUnknown* CreateFilterGraph()
{
    return static_cast<IGraphBuilder*>(new FilterGraph);
}

} // namespace platform
