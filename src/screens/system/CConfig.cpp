/*
 * Runs the configuration page: a scrolled sheet of switches, speed and colour sliders, radio rows
 * and system cells, plus fixed controls (scroll bar, tabs, defaults and back) outside the scroll.
 * Every control id is group * 256 + item, and each handler splits it the same way to pick a field
 * or a case. CreateParts must succeed before OnOpen, which resets the scroll, builds the page and
 * slides it in. After that, Update tracks the hovered id in m_hovered, and decide, drag, wheel and
 * arrow-key input all act on that id. The drags run their own frame loops until the button is let
 * go.
 */
#include "screens/system/CConfig.h"

#include <algorithm>
#include <cmath>

#include "foundation/CInputView.h"
#include "foundation/CString.h"
#include "foundation/IMouse.h"
#include "foundation/ScreenSettings.h"
#include "graphics/CDirect3D.h"
#include "graphics/CLayerFile.h"
#include "graphics/CSpriteLayer.h"
#include "graphics/EffectClock.h"
#include "graphics/SpriteLayerOf.h"
#include "screens/system/ConfigLayout.h"

using namespace config_layout;

namespace {

inline constexpr int32_t PAGE_PRIORITY = 113;
// One arrow press moves the 0..1 scroll position by a tenth; from 0.95 a down press clamps to 1.
inline constexpr float ARROW_STEP = 0.1f;
// Scroll change per wheel notch; a positive count moves toward the top.
inline constexpr float WHEEL_STEP = 0.05f;
// The last page group, and the group beyond the fixed ones that lies on the page.
inline constexpr int32_t FIRST_FIXED_ID = 0x0D00;
// Ids 0x12xx lie above FIRST_FIXED_ID yet still scroll with the page.
inline constexpr int32_t MAP_SPEED_GROUP = 18;

// Page controls scroll with the sheet, and fixed controls stay put: 0x0C05 and 0x1201 are page
// controls, while 0x0E01 and 0x1100 are fixed.
bool IsPageControl(int32_t id)
{
    return id < FIRST_FIXED_ID || (id >> 8) == MAP_SPEED_GROUP;
}

// Turns a pixel offset into a 0..1 fraction, clamping first: with range 200, 50 gives 0.25, and
// -10 or 250 give 0 or 1.
float Clamped(int32_t value, int32_t range)
{
    return static_cast<float>(std::clamp(value, 0, range)) / static_cast<float>(range);
}

// Where a cursor key sends the pointer: nowhere, to a control, to a slider's knob or to the
// page control nearest to the one hovered.
struct KeyMove
{
    enum Kind
    {
        NONE,
        CONTROL,
        KNOB,
        NEAREST
    } kind = NONE;
    int32_t group = 0;
    int32_t item = 0;
};

KeyMove To(int32_t group, int32_t item)
{
    return {KeyMove::CONTROL, group, item};
}

// Item 1 is the speed slider in groups 0, 4 and 6.
KeyMove Knob(int32_t group, int32_t item = 1)
{
    return {KeyMove::KNOB, group, item};
}

constexpr KeyMove NOWHERE{};
constexpr KeyMove NEAREST{KeyMove::NEAREST, 0, 0};

} // namespace

CConfig::CConfig() = default;

CConfig::~CConfig()
{
    // Qualified so that the page's own sprites are freed along with the base's.
    CConfig::ReleaseParts();
}

// The int a click toggles, or null when the id has no switch; Decide then falls through to its
// switch statement. In groups 0, 4 and 6, only item 0 is a switch, because item 1 is the slider.
// Group 11's item indexes DialogEnable, so 0x0B03 toggles DialogEnable[3].
int32_t* CConfig::SwitchField(int32_t group, int32_t item)
{
    switch (group) {
    case 0: return item == 0 ? &MesWndShowSpeedEnable : nullptr;
    case 1: return &MesWndKutoutenWait;
    case 2: return &AutoSaveEnable;
    case 3: return &MesHelpEnable;
    case 4: return item == 0 ? &OneMes : nullptr;
    case 5: return &SkipContinueEnable;
    case 6: return item == 0 ? &AutoRead : nullptr;
    case 7: return &AutoContinueEnable;
    case 9: return &MesWndIsMove;
    case 11: return item >= 0 && item < CONFIG_DIALOG_COUNT ? &DialogEnable[item] : nullptr;
    case 17: return &GameMode;
    default: return nullptr;
    }
}

float* CConfig::SpeedField(int32_t group)
{
    // Only groups 0, 4 and 6 carry a speed slider.
    return group == 0 ? &MesWndSpeed : group == 4 ? &OneMesSpeed : group == 6 ? &AutoMesSpeed : nullptr;
}

// Group 8's slider items 0 to 3, in order alpha, red, green, blue.
float* CConfig::ColourField(int32_t item)
{
    switch (item) {
    case 0: return &MesWndAlpha;
    case 1: return &MesWndRed;
    case 2: return &MesWndGreen;
    case 3: return &MesWndBlue;
    default: return nullptr;
    }
}

// A slider is live only while its group's switch is on; group 4 with OneMes at 0 gives false.
bool CConfig::SliderOn(int32_t group)
{
    const int32_t* field = SwitchField(group, 0);
    return SpeedField(group) != nullptr && field != nullptr && *field != 0;
}

int32_t CConfig::CreateParts()
{
    // The help and page sprites and their layers are required. The sheet and cover are loaded only
    // if present.
    if (ISystemParts::CreateParts() == 0)
        return 0;
    m_help.reset(CreateSprite(0, 0, HELP_WIDTH, HELP_HEIGHT, -1, LAYER_KIND_MEMORY, 0));
    m_page.reset(CreateSprite(0, 0, CONFIG_PAGE_WIDTH, CONFIG_PAGE_HEIGHT, PAGE_PRIORITY, LAYER_KIND_TEXTURE, 0));
    if (!m_help || !m_page || SpriteLayerOf(m_help.get()) == nullptr || SpriteLayerOf(m_page.get()) == nullptr)
        return 0;
    m_parts = LoadSheetIfPresent("systemsound_p.akb");
    m_cover.reset(LoadPictureIfPresent("systemcover.akb"));
    return 1;
}

void CConfig::ReleaseParts()
{
    ISystemParts::ReleaseParts();
    m_parts.reset();
    m_cover.reset();
    m_help.reset();
    m_page.reset();
}

ScriptValue* CConfig::Run(ScriptValue* out)
{
    EnsureParts();
    CONFIG_STATE::Load();
    // The game's end or a return to the title over the page keeps what the player changed on it.
    return RunListed(out, SavedOnUnwind());
}

void CConfig::Show()
{
    OpenTransition(nullptr);
}

void CConfig::Hide()
{
    // Blanks the sample box on the mask before the page slides out.
    if (ILayer* mask = MaskTarget())
        mask->SetAlphaRect(SAMPLE_SCREEN_LEFT, SAMPLE_SCREEN_TOP, SAMPLE_BOX_WIDTH, SAMPLE_BOX_HEIGHT, 0);
    CloseTransition(nullptr);
}

void CConfig::OnClose()
{
    Hide();
    // Reloads the stored state after hiding, before the base closes.
    CONFIG_STATE::Load();
    ISystemParts::OnClose();
    // Each open draws the page's controls again: closed, its pixels go back to the system.
    ClearSpriteLayers({m_page.get()});
}

void CConfig::OnOpen()
{
    if (IMouse* mouse = InputView->GetMouse())
        mouse->SetCursorShape(-1);
    m_hovered = -1;
    Running = 1;
    CurrentPage = MENU_PAGE_CONFIG;
    KeepView = 0;
    if (IMouse* mouse = InputView->GetMouse())
        mouse->SetWheel(0);
    // While DrawToImage is 1, the background goes into the view image and is copied to the work
    // layer, so later drawing has it beneath.
    DrawToImage = 1;
    if (std::unique_ptr<CSprite> background{LoadPictureIfPresent("system_bg.akb")}) {
        if (ILayer* picture = SpriteLayerOf(background.get()); picture != nullptr && ViewImageLayer() != nullptr) {
            ViewImageLayer()->Blt(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, picture, 0, 0, 1);
            WorkLayer()->Blt(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, ViewImageLayer(), 0, 0, 1);
        }
    }
    // The scroll is reset before BuildPage so that the page is drawn from its top.
    m_scroll_position = 0;
    m_scroll_offset = 0;
    BuildPage();
    Show();
    DrawToImage = 0;
    m_sample_index = 0;
    // The message sample restarts from its first entry, timed from now.
    m_sample_next = GetEffectTime();
}

// Fixed controls are tested at the raw pointer. Page controls are tested with y shifted by the
// scroll, so with offset 300 a pointer at y 400 tests page row 700. A page control hit at the raw
// point is ignored.
int32_t CConfig::HoverTest()
{
    const POINT at = PointerOnScreen();
    if (const HitArea* fixed = HitAreas.HitTest(at.x, at.y);
        fixed != nullptr && !IsPageControl(static_cast<int32_t>(fixed->Id)))
        return static_cast<int32_t>(fixed->Id);
    // Only where the window shows the page: rows scrolled out of it take no pointer.
    if (at.x < WINDOW_LEFT || at.x >= WINDOW_LEFT + CONFIG_PAGE_WIDTH || at.y < WINDOW_TOP ||
        at.y >= WINDOW_TOP + WINDOW_HEIGHT)
        return -1;
    const HitArea* page = HitAreas.HitTest(at.x, at.y + m_scroll_offset);
    return page != nullptr && IsPageControl(static_cast<int32_t>(page->Id)) ? static_cast<int32_t>(page->Id) : -1;
}

void CConfig::Update()
{
    // The message sample animates only while the speed display is switched on.
    if (MesWndShowSpeedEnable != 0)
        TickMessageSample();
    // Redraws controls as the hover changes. The second callback clears the help and presents.
    TrackControlHover(
        m_hovered, HoverTest(), [this](int32_t id, int32_t state) { DrawControl(id, state); },
        [this] {
            DrawHelp(-1);
            Present();
        });
}

void CConfig::Press(int32_t id)
{
    // Draws the pressed state (2) before the base decide.
    DrawControl(id, 2);
    ISelect::OnDecide();
}

void CConfig::Leave(int32_t result, int32_t keep_view)
{
    Result = ScriptValue::FromInteger(result);
    Running = 0;
    KeepView = keep_view;
}

void CConfig::OnDecide()
{
    // With nothing hovered, only the base decide runs.
    if (m_hovered != -1)
        Decide(m_hovered);
    ISelect::OnDecide();
}

void CConfig::Decide(int32_t id)
{
    // 0x0B03 splits into group 11, item 3.
    const int32_t group = id >> 8;
    const int32_t item = id & 0xFF;
    const bool speed_group = group == 0 || group == 4 || group == 6;
    if (int32_t* field = SwitchField(group, item)) {
        Press(id);
        *field = *field == 0 ? 1 : 0;
        MarkActed(field);
        DrawControl(id, 0);
        // A speed group's switch also redraws its slider, so it shows as on or off. Turning group
        // 0 on restarts the sample from its first entry and cell; turning it off draws the label.
        if (speed_group) {
            DrawSpeedSlider(group, *SpeedField(group), 0);
            if (group == 0 && *field != 0) {
                ClearSampleBox();
                m_sample_index = 0;
                m_sample_cell = 0;
            } else if (group == 0) {
                DrawSampleLabel();
            }
            RefreshView(true);
        }
        return;
    }
    switch (group) {
    case 0:
    case 4:
    case 6:
        // Only the slider item, and only while the slider is live; the dragged value is stored.
        if (item == 1 && SliderOn(group))
            SetActed(*SpeedField(group), DragSpeedSlider(group));
        return;
    case 8:
        DragColorSlider(item);
        return;
    case 10:
    // Radio rows with items 0 to 2. MarkActed runs before the equality test, so picking the
    // current item still marks it. All three radios are redrawn afterwards.
    case MAP_SPEED_GROUP: {
        int32_t& stored = group == 10 ? DisplayEffectSpeed : MapSpeed;
        if (item > 2)
            return;
        MarkActed(&stored);
        if (item == stored)
            return;
        DrawControl(id, 2);
        stored = item;
        for (int32_t radio = 0; radio < 3; ++radio)
            DrawRadio(group, radio, 0);
        RefreshView(true);
        return;
    }
    // System cells 0 to 5; both the old and the new cell are redrawn.
    case 12: {
        if (item > 5)
            return;
        Press(id);
        const int32_t previous = System;
        System = item;
        MarkActed(&System);
        DrawSystemCell(previous, 0);
        DrawSystemCell(item, 0);
        RefreshView(true);
        return;
    }
    // Item 2 is the thumb, item 0 the up arrow and item 1 the down arrow. An arrow does nothing at
    // its end: at offset 0 for up, or CONFIG_SCROLL_RANGE for down.
    case 13:
        if (item == 2) {
            DragScrollThumb();
            return;
        }
        if (item > 1 || m_scroll_offset == (item == 0 ? 0 : CONFIG_SCROLL_RANGE))
            return;
        Press(id);
        SetScroll(item == 0 ? std::max(0.0f, m_scroll_position - ARROW_STEP)
                            : std::min(1.0f, m_scroll_position + ARROW_STEP));
        DrawControl(id, 0);
        DrawScrollBar();
        RefreshView(true);
        return;
    // The second tab leaves for the sound page, keeping the view. The tab does nothing when
    // disabled.
    case 14:
        if (item != 1 || GetMenuTabState(id) == TAB_DISABLED)
            return;
        KeepView = 1;
        PlayOkSound(SCREEN_SOUND_CHANNEL);
        Press(id);
        Leave(MENU_PAGE_SOUND, 1);
        Save();
        return;
    // Resets every field to its default and restores the sound defaults. The dialog switches take
    // GetConfigDefaultValue(72). The hover is then cleared so the next Update finds it again on
    // the redrawn page.
    case 15:
        PlayOkSound(SCREEN_SOUND_CHANNEL);
        Press(id);
        SetActed(MesWndAlpha, 0.37f);
        SetActed(MesWndRed, 0.0f);
        SetActed(MesWndGreen, 0.0f);
        SetActed(MesWndBlue, 0.0f);
        SetActed(MesWndShowSpeedEnable, 1);
        SetActed(MesWndSpeed, 0.8f);
        SetActed(MesWndEnable, 1);
        SetActed(OneMes, 0);
        SetActed(AutoRead, 0);
        SetActed(OneMesSpeed, 1.0f);
        SetActed(AutoMesSpeed, 0.5f);
        SetActed(AutoVoiceWait, 0);
        SetActed(MesWndIsAutoMove, 0);
        SetActed(MesWndKutoutenWait, 1);
        SetActed(SceneSkip, 0);
        SetActed(AutoSaveEnable, 1);
        SetActed(AutoContinueEnable, 1);
        SetActed(SkipContinueEnable, 1);
        SetActed(MesHelpEnable, 1);
        SetActed(MesWndIsMove, 1);
        SetActed(MapSpeed, 1);
        SetActed(DisplayEffectSpeed, 0);
        SetActed(System, 0);
        SetActed(GameMode, 1);
        for (int32_t& dialog : DialogEnable)
            SetActed(dialog, GetConfigDefaultValue(72));
        SetSoundDefaults();
        RedrawPage();
        Present();
        m_hovered = -1;
        return;
    // Back leaves with -1, saves and returns the config top page to 0.
    case 16:
        KeepView = 0;
        PlayOkSound(SCREEN_SOUND_CHANNEL);
        Press(id);
        Leave(-1, 0);
        Save();
        SetConfigTopPage(0);
        return;
    default:
        return;
    }
}

void CConfig::OnCancel()
{
    // Cancel saves and leaves just as back does, but without drawing a press.
    PlayCancelSound(SCREEN_SOUND_CHANNEL);
    Save();
    SetConfigTopPage(0);
    Leave(-1, 0);
    ISelect::OnCancel();
}

void CConfig::SetScroll(float position)
{
    m_scroll_position = std::clamp(position, 0.0f, 1.0f);
    // The offset is the position times CONFIG_SCROLL_RANGE, truncated; with a range of 1000,
    // 0.3456 gives 345.
    m_scroll_offset = static_cast<int32_t>(m_scroll_position * CONFIG_SCROLL_RANGE);
}

// Follows the pointer's x while OK is held and frames keep pumping. It redraws only when the value
// changes, and the message sample keeps ticking meanwhile. It returns the final value without
// storing it, so callers decide whether it counts.
float CConfig::DragSpeedSlider(int32_t group)
{
    float value = Clamped(PointerOnScreen().x - SPEED_POINTER_LEFT, SPEED_RANGE);
    DrawSpeedSlider(group, value, 2);
    RefreshView(true);
    while (IsInputTriggered(INPUT_OK) && PumpFrame() != 0) {
        const float now = Clamped(PointerOnScreen().x - SPEED_POINTER_LEFT, SPEED_RANGE);
        if (now != value) {
            value = now;
            DrawSpeedSlider(group, value, 2);
            RefreshView(true);
        }
        TickMessageSample();
    }
    DrawSpeedSlider(group, value, 0);
    RefreshView(true);
    return value;
}

void CConfig::DragColorSlider(int32_t item)
{
    float* field = ColourField(item);
    if (field == nullptr)
        return;
    const int32_t left = ColourTrackAt(item).x + WINDOW_LEFT;
    // -1 lies outside 0..1, so the first pass always writes. Because the loop is a do-while, a
    // click without a hold still sets the value once.
    float value = -1;
    do {
        // 24 pixels from the track's left maps to 0.
        const float now = Clamped(PointerOnScreen().x - left - 24, COLOUR_RANGE);
        if (now != value) {
            value = now;
            // Written on each change so the swatch shows the colour live.
            SetActed(*field, value);
            DrawColorSlider(item, 2);
            DrawSwatch();
            RefreshView(true);
        }
    } while ((IsInputTriggered(INPUT_OK) || IsInputTriggered(INPUT_DRAG)) && PumpFrame() != 0);
    DrawColorSlider(item, 0);
    RefreshView(true);
}

void CConfig::DragScrollThumb()
{
    POINT at = PointerOnScreen();
    const int32_t top = ThumbTop(m_scroll_position);
    const bool on_thumb = at.x >= TRACK_X && at.x < TRACK_X + TRACK_WIDTH && at.y >= top && at.y < top + THUMB_HEIGHT;
    // A press off the thumb first jumps the thumb to the pointer; a press on it drags from where
    // it is.
    if (!on_thumb) {
        SetScroll(Clamped(at.y - THUMB_POINTER_TOP, THUMB_RANGE));
        DrawScrollThumb(2, false);
        RefreshView(true);
    }
    int32_t last_y = at.y;
    while ((IsInputTriggered(INPUT_OK) || IsInputTriggered(INPUT_DRAG)) && PumpFrame() != 0) {
        at = PointerOnScreen();
        // Frames where the pointer's y is unchanged are skipped.
        if (at.y == last_y)
            continue;
        last_y = at.y;
        SetScroll(Clamped(at.y - THUMB_POINTER_TOP, THUMB_RANGE));
        DrawScrollThumb(2, false);
        RefreshView(true);
    }
    // Redraws the bar and the thumb in its resting state once the drag ends.
    DrawScrollBar();
    DrawScrollThumb(0, true);
}

void CConfig::OnDrag()
{
    const int32_t group = m_hovered >> 8;
    const int32_t item = m_hovered & 0xFF;
    // The group and item computed above are not used when nothing is hovered.
    if (m_hovered == -1)
        return;
    if (group == 8)
        DragColorSlider(item);
    else if ((group == 0 || group == 4 || group == 6) && item == 1) {
        // The drag runs even on a dead slider, but its value is kept only when the slider is live.
        const float value = DragSpeedSlider(group);
        if (SliderOn(group))
            SetActed(*SpeedField(group), value);
    } else if (group == 13)
        DragScrollThumb();
}

void CConfig::OnMouseWheel(int32_t count)
{
    if (count != 0) {
        const float before = m_scroll_position;
        SetScroll(m_scroll_position - static_cast<float>(count) * WHEEL_STEP);
        // Redraws only when the position moved, so wheeling up at the top does nothing.
        if (m_scroll_position != before) {
            DrawScrollBar();
            RefreshView(true);
        }
    }
    // The wheel count is always reset so the same notches are not read twice.
    if (IMouse* mouse = InputView->GetMouse())
        mouse->SetWheel(0);
}

void CConfig::MoveCursorToControl(int32_t group, int32_t item)
{
    const auto id = static_cast<uint32_t>(group * 256 + item);
    // Fixed controls move the cursor to their area directly. Page controls warp into the part of
    // the area the window currently shows, taking the scroll into account.
    if (!IsPageControl(static_cast<int32_t>(id))) {
        HitAreas.MoveCursorToArea(id);
        return;
    }
    if (const HitArea* area = HitAreas.Find(id))
        WarpToVisiblePart(*area, m_scroll_offset,
                          RECT{WINDOW_LEFT, WINDOW_TOP, WINDOW_LEFT + WINDOW_VIEW_WIDTH, WINDOW_TOP + WINDOW_HEIGHT});
}

void CConfig::MoveCursorToKnob(int32_t group, int32_t item)
{
    POINT at{};
    if (group == 8) {
        const float* value = ColourField(item);
        if (value == nullptr)
            return;
        const POINT track = ColourTrackAt(item);
        // The knob's centre: the track's left plus the value times the range plus half a knob, so
        // value 0.5 lands midway along the track.
        at = {track.x + WINDOW_LEFT + static_cast<int32_t>(*value * COLOUR_RANGE) + KNOB_WIDTH / 2,
              track.y + WINDOW_TOP + KNOB_HEIGHT / 2};
    } else if (const float* value = SpeedField(group)) {
        at = {SPEED_TRACK_LEFT + WINDOW_LEFT + static_cast<int32_t>(*value * SPEED_RANGE) + KNOB_WIDTH / 2,
              SpeedSliderTop(group) + WINDOW_TOP + KNOB_HEIGHT / 2};
        // The speed slider's area is item 1, whatever item was asked for.
        item = 1;
    } else {
        return;
    }
    WarpToKnob(at, HitAreas.Find(static_cast<uint32_t>(group * 256 + item)), m_scroll_offset,
               RECT{WINDOW_LEFT, WINDOW_TOP, WINDOW_LEFT + WINDOW_VIEW_WIDTH, WINDOW_TOP + WINDOW_HEIGHT});
}

void CConfig::MoveCursorToNearest(int32_t from)
{
    const HitArea* source = HitAreas.Find(static_cast<uint32_t>(from));
    if (source == nullptr)
        return;
    const int32_t sx = (source->Left + source->Right) / 2;
    // The centre of the hovered area, moved down 124 when it is in group 17, is where the search
    // for a control starts.
    const int32_t sy = (source->Top + source->Bottom) / 2 + ((from >> 8) == 17 ? 124 : 0);
    const int32_t best_id = NearestControl(POINT{sx, sy}, m_scroll_offset, 12, 8);
    if (best_id == -1)
        return;
    const int32_t group = best_id >> 8;
    const int32_t item = best_id & 0xFF;
    // A speed slider goes to its knob when live, otherwise to its switch; colour sliders go to
    // their knob.
    if ((group == 0 || group == 4 || group == 6) && item == 1) {
        if (SliderOn(group))
            MoveCursorToKnob(group, 1);
        else
            MoveCursorToControl(group, 0);
    } else if (group == 8) {
        MoveCursorToKnob(8, item);
    } else {
        MoveCursorToControl(group, item);
    }
}

namespace {

// The tables encode the page's layout. s0, s4 and s6 tell whether those sliders are live, so up
// from 0x0401 goes to group 0's knob only when both the group 4 and group 0 sliders are live, and
// to switch 0x0100 otherwise.
KeyMove UpMove(int32_t g, int32_t i, bool s0, bool s4, bool s6)
{
    switch (g) {
    case 0: return To(10, 0);
    case 1: return To(0, 0);
    case 2: return To(5, 0);
    case 3: return To(9, 0);
    case 4: return i == 1 && s4 && s0 ? Knob(0) : To(1, 0);
    case 5: return To(7, 0);
    case 6: return i == 1 && s6 && s4 ? Knob(4) : To(4, 0);
    case 7: return To(18, 0);
    case 8: return i == 0 ? To(6, 0) : i == 1 ? To(3, 0) : Knob(8, i - 2);
    case 9: return To(2, 0);
    case 10: return To(17, 0);
    case 11: return i == 0 ? Knob(8, 2) : i == 5 ? Knob(8, 3) : To(11, i - 1);
    case 12: return i == 0 ? To(11, 4) : i == 1 ? To(11, 9) : To(12, i - 2);
    case 13: return To(13, 0);
    case 14: return To(14, 0);
    case 15: return To(14, 1);
    case 16: return To(15, 0);
    default: return NOWHERE;
    }
}

KeyMove DownMove(int32_t g, int32_t i, bool s0, bool s4, bool s6)
{
    switch (g) {
    case 0: return i == 1 && s0 && s4 ? Knob(4) : To(1, 0);
    case 1: return To(4, 0);
    case 2: return To(9, 0);
    case 3: return Knob(8, 1);
    case 4: return i == 1 && s4 && s6 ? Knob(6) : To(6, 0);
    case 5: return To(2, 0);
    case 6: return Knob(8, 0);
    case 7: return To(5, 0);
    // Colour items 0 and 1 step down to items 2 and 3. Item 2 leaves to dialog 0, and item 3 to
    // dialog 5.
    case 8: return i <= 1 ? Knob(8, i + 2) : i == 2 ? To(11, 0) : To(11, 5);
    case 9: return To(3, 0);
    case 10: return To(0, 0);
    case 11: return i == 4 ? To(12, 0) : i == 9 ? To(12, 1) : To(11, i + 1);
    case 12: return i >= 4 ? NOWHERE : To(12, i + 2);
    case 13: return To(13, 1);
    case 14: return i == 0 ? To(14, 1) : To(15, 0);
    case 15: return To(16, 0);
    case 17: return NEAREST;
    case 18: return To(7, 0);
    default: return NOWHERE;
    }
}

KeyMove LeftMove(int32_t g, int32_t i, bool s0, bool s4, bool s6)
{
    switch (g) {
    case 0: return i != 0 ? NOWHERE : s0 ? Knob(0) : To(0, 0);
    case 2: return To(4, 0);
    case 3: return To(6, 0);
    case 4: return i != 0 ? NOWHERE : s4 ? Knob(4) : To(4, 0);
    case 5: return To(1, 0);
    case 6: return i != 0 ? NOWHERE : s6 ? Knob(6) : To(6, 0);
    case 7: return To(0, 0);
    case 8: return i % 2 == 1 ? Knob(8, i - 1) : NOWHERE;
    case 9: return To(4, 0);
    case 10: return i == 0 ? NOWHERE : To(10, i - 1);
    case 11: return i >= 5 ? To(11, i - 5) : NOWHERE;
    case 12: return i % 2 == 1 ? To(12, i - 1) : NOWHERE;
    case 13: return NEAREST;
    case 14: return To(13, i == 0 ? 0 : 1);
    case 15:
    case 16: return To(13, 1);
    case 18: return i == 0 ? To(10, 2) : To(18, i - 1);
    default: return NOWHERE;
    }
}

// Needs no slider flags. Group 18 steps right through items 0 to 2, then leaves to fixed control
// 0x0D00.
KeyMove RightMove(int32_t g, int32_t i)
{
    switch (g) {
    case 0: return i == 0 ? To(7, 0) : To(0, 0);
    case 1: return To(5, 0);
    case 4: return i == 1 ? To(4, 0) : To(9, 0);
    case 6: return i == 1 ? To(6, 0) : To(3, 0);
    case 8: return i % 2 == 0 ? Knob(8, i + 1) : To(13, 0);
    case 10: return i == 2 ? To(18, 0) : To(10, i + 1);
    case 11: return i <= 4 ? To(11, i + 5) : To(13, 0);
    case 12: return i % 2 == 1 ? To(13, 0) : To(12, i + 1);
    case 13: return i == 0 ? To(14, 0) : i == 1 ? To(16, 0) : NOWHERE;
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
    case 17:
    case 18: return g == 18 && i != 2 ? To(18, i + 1) : To(13, 0);
    default: return NOWHERE;
    }
}

} // namespace

int32_t CConfig::OnArrowKey(uint32_t scan_code)
{
    // With nothing hovered, any arrow goes to the first control, 0x0000.
    KeyMove move = To(0, 0);
    if (m_hovered != -1) {
        const int32_t g = m_hovered >> 8;
        const int32_t i = m_hovered & 0xFF;
        const bool s0 = SliderOn(0);
        const bool s4 = SliderOn(4);
        const bool s6 = SliderOn(6);
        move = scan_code == SCAN_UP     ? UpMove(g, i, s0, s4, s6)
               : scan_code == SCAN_DOWN ? DownMove(g, i, s0, s4, s6)
               : scan_code == SCAN_LEFT ? LeftMove(g, i, s0, s4, s6)
                                        : RightMove(g, i);
    }
    switch (move.kind) {
    case KeyMove::CONTROL: MoveCursorToControl(move.group, move.item); break;
    case KeyMove::KNOB: MoveCursorToKnob(move.group, move.item); break;
    case KeyMove::NEAREST: MoveCursorToNearest(m_hovered); break;
    case KeyMove::NONE: break;
    }
    // Update picks up the new hover, then waits for the key's release so one press moves once.
    Update();
    WaitInputRelease(scan_code);
    return 0;
}
