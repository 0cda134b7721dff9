/*
 * Keeps one set of full-screen layers and a font for all system-menu pages in a function-local
 * static, counted by SharedParts::holds and guarded per page by m_holds_parts, so CreateParts and
 * ReleaseParts each count a page at most once. Pages draw into the view and mask, or into their
 * hidden image layers while DrawToImage is set. OpenTransition then shows those image layers, and
 * CloseTransition fades the pair out and clears all five layers. The remaining helpers read tab
 * states from the current flag buffer, lay out text in the shared font, warp the pointer between
 * screen and window coordinates through CDirect3D, and search hit areas keyed group * 256 + item.
 */
#include "screens/system/ISystemParts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "foundation/CExecException.h"
#include "foundation/CInputView.h"
#include "foundation/CString.h"
#include "foundation/IMouse.h"
#include "foundation/ScreenSettings.h"
#include "graphics/CDirect3D.h"
#include "graphics/CFontDIB.h"
#include "graphics/CLayerFile.h"
#include "graphics/CSpriteAnime.h"
#include "graphics/CSpriteLayer.h"
#include "graphics/GlobalDataBuffer.h"
#include "graphics/LiveDrawLock.h"
#include "graphics/SpriteAnimRecord.h"
#include "graphics/SpriteLayerOf.h"
#include "screens/system/ConfigLayout.h"
#include "script/FlagBuffer.h"
#include "script/commands/CFuncEffect.h"
#include "script/vm/BacklogStore.h"

namespace {

// The variables that close the save and load pages, the one set once a game was saved, and the
// game-state word whose bit opens the pages that need a running story.
inline constexpr size_t VARIABLE_REPLAY = 69;
inline constexpr size_t VARIABLE_LOCKED = 70;
inline constexpr size_t VARIABLE_SAVED = 53;
inline constexpr size_t VALUE_ENGINE_STATE = 55;
inline constexpr uint32_t ENGINE_STATE_PAGES_USABLE = 0x4;
inline constexpr size_t VALUE_TEXT_FLAGS = 29;

// Display priorities of the two shown textures; the image and work layers are made with -1.
inline constexpr int32_t VIEW_PRIORITY = 111;
inline constexpr int32_t MASK_PRIORITY = 112;

// The parts themselves and their hold count; Free leaves holds as it is, so callers set it.
struct SharedParts
{
    int32_t holds = 0;
    std::unique_ptr<CFontDIB> font;
    std::unique_ptr<CSprite> view;
    std::unique_ptr<CSprite> view_image;
    std::unique_ptr<CSprite> mask;
    std::unique_ptr<CSprite> mask_image;
    std::unique_ptr<CSprite> work;

    void Free()
    {
        // Sprites go before the font, and the font is released before its pointer is dropped.
        mask.reset();
        mask_image.reset();
        view.reset();
        view_image.reset();
        work.reset();
        if (font)
            font->Release();
        font.reset();
    }
};

// Built on first use; every page and every static accessor reaches this one instance.
SharedParts& Shared()
{
    static SharedParts parts;
    return parts;
}

// Null both when the sprite is absent and when it is not a CSpriteLayer, which is why CreateParts
// checks all five after making them.
CSpriteLayer* AsLayer(const std::unique_ptr<CSprite>& sprite)
{
    return dynamic_cast<CSpriteLayer*>(sprite.get());
}

// A missing buffer or an index past the end reads as 0, so absent variables count as clear.
int32_t VariableOf(const FlagBuffer* state, size_t index)
{
    return state != nullptr && index < state->Variables.size() ? state->Variables[index].Integer : 0;
}

// The game state counts only while it has its values.
bool Usable(const FlagBuffer* state)
{
    return state != nullptr && !state->Values.empty();
}

// True only when the engine-state value exists and has its pages bit set; a buffer that is too
// short counts as unusable.
bool PagesUsable(const FlagBuffer* state)
{
    return Usable(state) && state->Values.size() > VALUE_ENGINE_STATE &&
           (static_cast<uint32_t>(state->Values[VALUE_ENGINE_STATE].Integer) & ENGINE_STATE_PAGES_USABLE) != 0;
}

// Without the value the text is drawn with no flags.
uint32_t TextFlags(const FlagBuffer* state)
{
    return state != nullptr && state->Values.size() > VALUE_TEXT_FLAGS
               ? static_cast<uint32_t>(state->Values[VALUE_TEXT_FLAGS].Integer)
               : 0;
}

// Runs the records on the given animation, or on one made for the call.
void PlayOn(CSpriteAnime* anime, const std::function<void(CSpriteAnime&)>& fill)
{
    // Keeps an animation made here alive until PlayAndWait returns; a caller's animation is never
    // owned.
    std::unique_ptr<CSpriteAnime> local;
    if (anime == nullptr) {
        local = std::make_unique<CSpriteAnime>();
        anime = local.get();
    }
    fill(*anime);
    anime->PlayAndWait();
}

} // namespace

ISystemParts::~ISystemParts()
{
    // Drops this page's hold so a destroyed page never keeps the parts alive; the qualified call
    // names this class's version.
    ISystemParts::ReleaseParts();
}

CSpriteLayer* ISystemParts::ViewLayer()
{
    return AsLayer(Shared().view);
}

CSpriteLayer* ISystemParts::ViewImageLayer()
{
    return AsLayer(Shared().view_image);
}

CSpriteLayer* ISystemParts::MaskLayer()
{
    return AsLayer(Shared().mask);
}

CSpriteLayer* ISystemParts::MaskImageLayer()
{
    return AsLayer(Shared().mask_image);
}

CSpriteLayer* ISystemParts::WorkLayer()
{
    return AsLayer(Shared().work);
}

CFontDIB* ISystemParts::SharedFont()
{
    return Shared().font.get();
}

ILayer* ISystemParts::ViewTarget()
{
    // SpriteLayerOf gives the shown layer's pixels; the image layer is used as it stands.
    return DrawToImage != 0 ? static_cast<ILayer*>(ViewImageLayer()) : SpriteLayerOf(ViewLayer());
}

ILayer* ISystemParts::MaskTarget()
{
    return DrawToImage != 0 ? static_cast<ILayer*>(MaskImageLayer()) : SpriteLayerOf(MaskLayer());
}

bool ISystemParts::PicturePresent(const char* name)
{
    // A missing archive answers false, though the name is still upper-cased first.
    CLayerFile* file = LayerFile();
    CStringUTF8 entry(name);
    entry.MakeUpper(); // the archive's index holds upper-case names
    return file != nullptr && file->Exists(entry) != 0;
}

CSprite* ISystemParts::LoadPictureIfPresent(const char* name)
{
    // Checked first so an absent picture gives null without an exception; only CString throws are
    // caught, other exception types pass on.
    if (!PicturePresent(name))
        return nullptr;
    try {
        return LoadSprite(name, nullptr, LAYER_KIND_MEMORY, 0, -1, nullptr, -1, -1, 0);
    } catch (const CString&) {
        return nullptr;
    }
}

std::shared_ptr<CSprite> ISystemParts::LoadSheetIfPresent(const char* name)
{
    if (!PicturePresent(name))
        return nullptr;
    try {
        return LoadSheet(name);
    } catch (const CString&) {
        return nullptr;
    }
}

POINT ISystemParts::PointerOnScreen()
{
    POINT position{};
    // Without a mouse the position stays (0, 0) and is converted as it is.
    if (IMouse* mouse = InputView->GetMouse())
        mouse->GetPosition(&position);
    return CDirect3D::GetInstance()->WindowToLogical(position);
}

void ISystemParts::WarpCursorTo(POINT screen)
{
    const POINT window = CDirect3D::GetInstance()->LogicalToWindow(screen);
    if (IMouse* mouse = InputView->GetMouse())
        mouse->SetPosition(window.x, window.y);
}

bool ISystemParts::WarpCursorWithin(POINT screen, const RECT& within)
{
    POINT window{};
    // When no window pixel maps inside the rectangle, the pointer is not moved.
    if (!CDirect3D::GetInstance()->LogicalToWindowWithin(screen, within, &window))
        return false;
    if (IMouse* mouse = InputView->GetMouse())
        mouse->SetPosition(window.x, window.y);
    return true;
}

void ISystemParts::WarpToVisiblePart(const HitArea& area, int32_t offset, const RECT& window)
{
    // The area moved up by the offset, cut to the window. Example: area rows 500 to 560, offset
    // 100, window rows 0 to 480 give rows 400 to 460 and centre row 430. When nothing shows, the
    // rectangle comes out inverted.
    const RECT shown{std::max(area.Left, window.left), std::max(area.Top - offset, window.top),
                     std::min(area.Right, window.right), std::min(area.Bottom - offset, window.bottom)};
    WarpCursorWithin(POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}, shown);
}

void ISystemParts::WarpToKnob(POINT knob, const HitArea* slider, int32_t offset, const RECT& window)
{
    // The knob's row after scrolling.
    const int32_t y = knob.y - offset;
    // Without an area, the knob's centre row alone.
    const RECT shown{slider != nullptr ? std::max(slider->Left, window.left) : window.left,
                     std::max(slider != nullptr ? slider->Top - offset : y, window.top),
                     slider != nullptr ? std::min(slider->Right, window.right) : window.right,
                     std::min(slider != nullptr ? slider->Bottom - offset : y + 1, window.bottom)};
    // Clamping pulls the target onto the nearest shown row. Example: slider rows 550 to 620,
    // offset 100, window bottom 480 give rows 450 to 480; a knob at row 600 lands on row 500,
    // which is clamped to 479.
    WarpCursorWithin(POINT{knob.x, std::clamp(y, shown.top, shown.bottom - 1)}, shown);
}

int32_t ISystemParts::NearestControl(POINT from, int32_t offset, int32_t last_group, int32_t last_item)
{
    int32_t best = -1;
    // Controls 65535 or more pixels away are never chosen.
    int32_t best_distance = 65535;
    for (int32_t group = 0; group <= last_group; ++group) {
        for (int32_t item = 0; item <= last_item; ++item) {
            // Ids are group * 256 + item, so item numbers past 255 would run into the next group's
            // ids.
            const HitArea* area = HitAreas.Find(static_cast<uint32_t>(group * 256 + item));
            if (area == nullptr)
                continue;
            // The centre is taken with integer division before the conversion, and the distance is
            // truncated; the strict comparison keeps the first of equal distances.
            const double dx = (area->Left + area->Right) / 2 - from.x;
            const double dy = (area->Top + area->Bottom) / 2 - offset - from.y;
            const auto distance = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
            if (distance < best_distance) {
                best_distance = distance;
                best = group * 256 + item;
            }
        }
    }
    return best;
}

int32_t ISystemParts::CreateParts()
{
    SharedParts& parts = Shared();
    // A page that already holds the parts is not counted again.
    if (m_holds_parts)
        return 1;
    // Another page made them, so this page only adds its hold.
    if (parts.holds > 0) {
        ++parts.holds;
        m_holds_parts = true;
        return 1;
    }
    try {
        // The font is made before any layer; a failure at any step frees whatever was made so far.
        parts.font = std::make_unique<CFontDIB>();
        parts.font->Create(GetLanguageFontName());
        if (parts.font->SetFontSize(SYSTEM_FONT_SIZE, SYSTEM_FONT_SIZE) == 0)
            throw CExecException("font");
        const SIZE size = GetScreenOriginalSize(0);
        const auto w = static_cast<int32_t>(size.cx);
        const auto h = static_cast<int32_t>(size.cy);
        // The view, the mask and their image layers take the screen's original size; the work
        // layer takes the logical size.
        parts.view.reset(CreateSprite(0, 0, w, h, VIEW_PRIORITY, LAYER_KIND_TEXTURE, 0));
        parts.view_image.reset(CreateSprite(0, 0, w, h, -1, LAYER_KIND_MEMORY, 0));
        parts.mask.reset(CreateSprite(0, 0, w, h, MASK_PRIORITY, LAYER_KIND_TEXTURE, 0));
        parts.mask_image.reset(CreateSprite(0, 0, w, h, -1, LAYER_KIND_MEMORY, 0));
        parts.work.reset(CreateSprite(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, -1, LAYER_KIND_MEMORY, 0));
        if (!ViewLayer() || !ViewImageLayer() || !MaskLayer() || !MaskImageLayer() || !WorkLayer())
            throw CExecException("layer");
    } catch (const CExecException&) {
        // The holds count is still 0 here, so no page holds the half-made parts after Free.
        parts.Free();
        return 0;
    } catch (const CString&) {
        parts.Free();
        return 0;
    }
    // The flag-check pages read this file from the buffer; a missing file leaves it empty.
    try {
        // A load failure is ignored; the parts are held either way.
        LoadFileToGlobalBuffer("sysmenu.carea");
    } catch (const CString&) {
    } catch (const CExecException&) {
    }
    // Set only after every part exists, so a failed attempt leaves the count at 0.
    parts.holds = 1;
    m_holds_parts = true;
    return 1;
}

void ISystemParts::ReleaseParts()
{
    // Repeated releases, and the destructor after an explicit release, do nothing.
    if (!m_holds_parts)
        return;
    m_holds_parts = false;
    SharedParts& parts = Shared();
    // Only the last holder frees; holds then returns to 0 for the next CreateParts.
    if (--parts.holds == 0)
        parts.Free();
}

void ISystemParts::OpenTransition(CSpriteAnime* anime)
{
    CSpriteLayer* view = ViewLayer();
    CSpriteLayer* view_image = ViewImageLayer();
    CSpriteLayer* mask = MaskLayer();
    CSpriteLayer* mask_image = MaskImageLayer();
    // With any layer missing, nothing plays and the image layers keep their visibility.
    if (!view || !view_image || !mask || !mask_image)
        return;
    const SIZE size = GetScreenOriginalSize(0);
    const auto w = static_cast<int32_t>(size.cx);
    const auto h = static_cast<int32_t>(size.cy);
    PlayOn(anime, [&](CSpriteAnime& play) {
        // Both shown: each layer cross-fades to its image layer over SYSTEM_FADE_STEPS.
        if (view_image->IsVisible() && view->IsVisible()) {
            SpriteAnimRecord mask_fade(SYSTEM_FADE_STEPS);
            mask_fade.SetCrossFade(mask_image, 0, 0, w, h);
            mask->AddAnimation(mask_fade);
            SpriteAnimRecord view_fade(SYSTEM_FADE_STEPS);
            view_fade.SetCrossFade(view_image, 0, 0, w, h);
            view->AddAnimation(view_fade);
        } else if (!view->IsVisible()) {
            SpriteLayerOf(view)->Blt(0, 0, w, h, view_image, 0, 0, 1);
            SpriteLayerOf(mask)->Blt(0, 0, w, h, mask_image, 0, 0, 1);
            for (CSpriteLayer* layer : {view, mask}) {
                layer->Invalidate(1, *layer->GetRect());
                SpriteAnimRecord fade_in(SYSTEM_FADE_STEPS);
                fade_in.SetAlpha(0, 255);
                fade_in.SetVisible(1);
                layer->AddAnimation(fade_in);
            }
        }
        // Added in every case, so any records the caller put on these sprites still play.
        play.AddSprite(view);
        play.AddSprite(mask);
    });
    // Hidden after the wait, so the next picture is drawn into them unseen.
    mask_image->SetVisibleFlag(0);
    view_image->SetVisibleFlag(0);
}

ILayer* ISystemParts::GetViewPixels()
{
    return SpriteLayerOf(ViewLayer());
}

ILayer* ISystemParts::GetMaskPixels()
{
    return SpriteLayerOf(MaskLayer());
}

std::vector<ILayer*> ISystemParts::GetUnshownPixels()
{
    // Order: view image, mask image, work.
    return {SpriteLayerOf(ViewImageLayer()), SpriteLayerOf(MaskImageLayer()), SpriteLayerOf(WorkLayer())};
}

void ISystemParts::CloseTransition(CSpriteAnime* anime)
{
    CSpriteLayer* view = ViewLayer();
    CSpriteLayer* mask = MaskLayer();
    PlayOn(anime, [&](CSpriteAnime& play) {
        // With KeepView set or a layer missing, only the caller's records play.
        if (KeepView != 0 || !view || !mask)
            return;
        for (CSpriteLayer* layer : {mask, view}) {
            SpriteAnimRecord fade_out(SYSTEM_FADE_STEPS);
            fade_out.SetAlpha(255, 0);
            fade_out.SetVisible(0);
            layer->AddAnimation(fade_out);
            play.AddSprite(layer);
        }
    });
    // Faded out, the view and the mask are copied in whole from their image layers on the next
    // entry, which draws its first picture into those whole and fills the work layer before it
    // reads it: all five give their pixels back to the system meanwhile.
    if (KeepView != 0 || !view || !mask || view->IsVisible() || mask->IsVisible())
        return;
    // Reached only after PlayAndWait has finished the fade and both layers report hidden.
    ClearSpriteLayers({mask, view, MaskImageLayer(), ViewImageLayer(), WorkLayer()});
}

void ISystemParts::PlaySound(CStringUTF8 name)
{
    // A new effect object for each sound, played on the pages' own channel.
    CFuncEffect effect;
    effect.Play(name, SYSTEM_SOUND_CHANNEL, 1);
}

int32_t ISystemParts::GetMenuTabState(int32_t id)
{
    // Tab ids carry their page in the low byte.
    const int32_t page = id % 256;
    const FlagBuffer* state = CurrentFlagBuffer();
    bool disabled = false;
    switch (page) {
    case MENU_PAGE_SAVE:
        // Save is closed during replay or lock, or while the story pages are unusable.
        disabled = VariableOf(state, VARIABLE_REPLAY) != 0 || VariableOf(state, VARIABLE_LOCKED) != 0 ||
                   !PagesUsable(state);
        break;
    case MENU_PAGE_LOAD:
        // Load needs a saved game but not usable story pages.
        disabled = VariableOf(state, VARIABLE_REPLAY) != 0 || VariableOf(state, VARIABLE_LOCKED) != 0 ||
                   VariableOf(state, VARIABLE_SAVED) == 0;
        break;
    case MENU_PAGE_BACKLOG:
        // The backlog needs usable pages and at least one entry.
        disabled = !PagesUsable(state) || CountBacklogEntries() == 0;
        break;
    case MENU_PAGE_TITLE:
        // The title tab is never shown as current.
        return PagesUsable(state) ? TAB_NORMAL : TAB_DISABLED;
    // The config and sound tabs are never disabled here.
    default:
        break;
    }
    if (disabled)
        return TAB_DISABLED;
    return CurrentPage == page ? TAB_CURRENT : TAB_NORMAL;
}

void ISystemParts::DrawTextInRect(CStringUTF8 text, ILayer* layer, uint32_t colour, int32_t size, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom)
{
    CFontDIB* font = SharedFont();
    // A size of 0 or 1 would make half 0, and the limit would divide by it.
    if (font == nullptr || size <= 1)
        return;
    font->SetFontSize(size, size);
    const int32_t half = size / 2;
    // The width rounded down to half-width cells. Example: size 30, width 100 gives half 15 and
    // limit 90.
    const int32_t limit = half * ((right - left) / half);
    const uint32_t flags = TextFlags(CurrentFlagBuffer());
    const int count = text.GetCharCount();
    // Breaks take no width, full-width characters take size, all others half.
    auto advance = [&](const std::string& c) {
        if (c == "\n")
            return 0;
        return IsFullWidthChar(c) ? size : half;
    };

    int32_t x = left;
    int32_t y = top;
    // The first pass only counts lines, for the centring below.
    for (int i = 0; i < count; ++i) {
        const std::string c = text.GetCharAt(i);
        if ((x - left) + advance(c) > limit) {
            x = left;
            y += size;
        }
        if (c == "\n") {
            y += size;
            x = left;
            ++i; // measured as if the line break took the character after it along
        } else {
            x += advance(c);
        }
    }
    // Example: a 90-pixel rectangle with two 30-pixel lines starts at top + 15.
    const int32_t lines = (y - top) / size + 1;
    y = top + ((bottom - top) - lines * size) / 2;
    x = left;
    // The second pass wraps exactly as the first and draws each character except breaks.
    for (int i = 0; i < count; ++i) {
        const std::string c = text.GetCharAt(i);
        if ((x - left) + advance(c) > limit) {
            x = left;
            y += size;
        }
        if (c == "\n") {
            x = left;
            y += size;
            continue;
        }
        font->DrawText(c, x, y, colour, 0, layer, flags);
        x += advance(c);
    }
}

int32_t ISystemParts::DrawTextFlow(int32_t x, int32_t y, CStringUTF8 text, ILayer* layer, int32_t max_width,
                                   int32_t size, uint32_t colour, uint32_t second_colour)
{
    CFontDIB* font = SharedFont();
    if (font == nullptr || layer == nullptr)
        return size;
    // Recreated in the language font on every call; the shared font keeps this size for later
    // callers.
    font->Create(GetLanguageFontName());
    font->SetFontSize(size, size);
    text.TruncateToWidth(max_width);
    const uint32_t flags = TextFlags(CurrentFlagBuffer());
    const int32_t x0 = x;
    int32_t bottom = y + size;
    int32_t height = size;
    const int count = text.GetCharCount();
    for (int i = 0; i < count; ++i) {
        const std::string c = text.GetCharAt(i);
        // A break at the line's start is dropped, so consecutive breaks make one new line.
        if (c == "\n" || c == "\\") {
            if (x == x0)
                continue; // no empty line
            x = x0;
            y += size;
            bottom += size;
            // Only breaks in the text add to the answered height; wraps at the right edge move y
            // but not height.
            height += size;
        } else {
            font->DrawText(c, x, y, colour, second_colour, layer, flags);
            x += IsFullWidthChar(c) ? size : size / 2;
        }
        // Wraps once another full-width character would cross the layer's right edge.
        if (x + size > layer->GetWidth()) {
            x = x0;
            y += size;
            bottom += size;
        }
        // Stops once the current line's bottom passes the layer's height.
        if (bottom > layer->GetHeight())
            break;
    }
    return height;
}

bool ISystemParts::DrawHelpLine(ILayer* help, const CStringUTF8& text)
{
    using namespace config_layout;
    // While DrawToImage is set the line goes into the mask's image layer.
    ILayer* mask = MaskTarget();
    if (help == nullptr || mask == nullptr)
        return false;
    // Held through the clear, the text and the copy.
    LiveDrawLock lock;
    // Alpha 0 over the whole help area clears the earlier line.
    help->SetAlphaRect(0, 0, HELP_WIDTH, HELP_HEIGHT, 0);
    if (!text.IsEmpty())
        DrawTextInRect(text, help, 0xFFFFFFFF, HELP_TEXT_SIZE, 0, 0, HELP_WIDTH, HELP_HEIGHT);
    // The help line is copied into the mask at the help position.
    mask->Blt(HELP_X, HELP_Y, HELP_WIDTH, HELP_HEIGHT, help, 0, 0, 1);
    return true;
}
