/*
 * Shows a grid of character cells over a dimmed screen, with four side save and load buttons, an
 * optional back button and a help line. Setup loads three sprite sheets and creates four texture
 * sprites and a font. DrawItem returns early unless IsComplete, so a failed Setup leaves the
 * screen drawing nothing. RunWithMode records the list kind and derives ButtonKind before running
 * the loop; OnOpen loads hit areas, rebuilds cell order and states through RefreshAll and fades
 * the layers in. Ids carry a group in id/256 (0 cells, 1 side buttons, 2 back) and an item in
 * id%256. Update and the arrow keys move HoverId, and OnDecide either ends the loop or runs save
 * and load screens without ending it.
 */
#include "screens/map/CCharSelect.h"

#include "foundation/ConfigSettings.h"
#include "foundation/ScreenSettings.h"
#include "foundation/WrappedTextLayout.h"
#include "graphics/CFontDIB.h"
#include "graphics/CLayerFile.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteLayer.h"
#include "graphics/FrameRedraw.h"
#include "graphics/ILayer.h"
#include "graphics/LiveDrawLock.h"
#include "graphics/SpriteLayerOf.h"
#include "screens/base/ScreenParts.h"
#include "screens/base/ScreenWork.h"
#include "screens/map/CAreaSelect.h"
#include "screens/map/ModalScreenSprites.h"
#include "screens/system/CLoadDialog.h"
#include "screens/system/CSaveDialog.h"
#include "script/FlagBuffer.h"
#include "script/commands/CFuncEffect.h"

namespace {

// The three priorities stack in order: the dim layer sits below the canvas, which sits below the
// help text.
constexpr int32_t DIM_PRIORITY = 91;
constexpr int32_t CANVAS_PRIORITY = 92;
constexpr int32_t HELP_TEXT_PRIORITY = 93;
constexpr uint32_t DIM_COLOUR = 0x7F000000;
constexpr int32_t FADE_STEPS = 12;

// The cells form a 5-column grid laid out by CellX and CellY.
constexpr int32_t CELL_LEFT = 160;
constexpr int32_t CELL_TOP = 20;
constexpr int32_t CELL_WIDTH = 320;
constexpr int32_t CELL_HEIGHT = 224;
constexpr int32_t NAME_TOP = 160;
constexpr int32_t NAME_HEIGHT = 48;
// Each character owns a 896-pixel-tall block of 224-pixel rows, 896/224 = 4 rows, chosen by visual
// state; DISABLED_ROW picks the last of them.
constexpr int32_t CHARACTER_BLOCK_HEIGHT = 896;
// Sheet position drawn for cells in state 2.
constexpr int32_t PLACEHOLDER_X = 960;
constexpr int32_t PLACEHOLDER_Y = 2688;

constexpr int32_t SIDE_LEFT = 160;
constexpr int32_t SIDE_TOP = 933;
constexpr int32_t SIDE_WIDTH = 122;
constexpr int32_t SIDE_HEIGHT = 125;
// SIDE_SHEET_X gives each side button's sheet column and SIDE_HELP its help text id, both indexed
// by button 0..3.
constexpr std::array<int32_t, 4> SIDE_SHEET_X{854, 610, 976, 732};
constexpr std::array<int32_t, 4> SIDE_HELP{45, 35, 46, 36};
constexpr int32_t DISABLED_ROW = 3;

constexpr int32_t BACK_LEFT = 1440;
constexpr int32_t BACK_TOP = 742;
constexpr int32_t BACK_SHEET_X = 1600;
// ButtonKind 4 draws the 158-pixel square image; every other nonzero kind draws a 320x124 wide
// one.
constexpr int32_t BACK_WIDE_WIDTH = 320;
constexpr int32_t BACK_WIDE_HEIGHT = 124;
constexpr int32_t BACK_SQUARE = 158;
constexpr int32_t BACK_SQUARE_SHEET_Y = 1116;

constexpr int32_t HELP_LEFT = 654;
constexpr int32_t HELP_TOP = 956;
constexpr int32_t HELP_WIDTH = 1102;
constexpr int32_t HELP_HEIGHT = 80;
constexpr int32_t HELP_SHEET_Y = 500;
constexpr int32_t HELP_SIZE = 40;
constexpr int32_t HELP_TEXT_LEFT = 90;
constexpr int32_t HELP_LINE_HEIGHT = 40;

// Cell and back help ids are offsets: TEXT_GENERAL plus ListKind, or the character base plus the
// sheet index c.
constexpr int32_t TEXT_GENERAL = 311; // + list kind
constexpr int32_t TEXT_CHARACTER = 318;
constexpr int32_t TEXT_CHARACTER_KIND1 = 336;
constexpr int32_t TEXT_BACK = 252;

// Indexes into the current flag buffer's Variables, read by IsSideButtonEnabled; TEXT_STYLE_VALUE
// indexes Values instead.
constexpr size_t VARIABLE_AUTO_SAVED = 53;
constexpr size_t VARIABLE_REPLAY = 69;
constexpr size_t VARIABLE_NO_SAVE = 70;
constexpr uint32_t ENGINE_STATE_SAVE_ALLOWED = 0x4;
constexpr size_t TEXT_STYLE_VALUE = 29;

// For ListKinds 1 and 6, maps each grid position to the character index used on the sheets; other
// kinds use the position itself.
constexpr std::array<int32_t, CHAR_SELECT_CELLS> PAIRED_ORDER{1, 10, 0,  3,  8, 4, 5,  11, 12,
                                                              2, 15, 14, 13, 7, 6, 16, 16, 17};

// Column from cell % 5: cell 7 gives x = 160 + 2 * 320 = 800, and CellY gives y = 20 + 1 * 224 =
// 244.
int32_t CellX(int32_t cell)
{
    return CELL_LEFT + cell % 5 * CELL_WIDTH;
}

int32_t CellY(int32_t cell)
{
    return CELL_TOP + cell / 5 * CELL_HEIGHT;
}

} // namespace

CCharSelect::CCharSelect() = default;

CCharSelect::~CCharSelect()
{
    Release();
}

// Each step returns false at its first failure and leaves later members empty; members already
// made stay until Release. The name and character sheets are chosen by language, while the select
// sheet is shared.
bool CCharSelect::Setup()
{
    const auto load = [this](const CStringUTF8& name) {
        return std::unique_ptr<CSprite>(
            LoadSprite(name, nullptr, LAYER_KIND_MEMORY, 0, -1, nullptr, -1, -1, 0));
    };
    m_name_sheet = load(MakeLanguageFileName("name_list.akb"));
    if (!m_name_sheet)
        return false;
    m_character_sheet = load(MakeLanguageFileName("charlist_p.akb"));
    if (!m_character_sheet)
        return false;
    m_select_sheet = load("select_p.akb");
    if (!m_select_sheet)
        return false;
    const SIZE screen = GetScreenOriginalSize(0);
    m_dim = OwnedTexture(CreateSprite(0, 0, screen.cx, screen.cy, DIM_PRIORITY, LAYER_KIND_TEXTURE, 0));
    if (!m_dim)
        return false;
    m_help_background = OwnedTexture(
        CreateSprite(HELP_LEFT, HELP_TOP, HELP_WIDTH, HELP_HEIGHT, CANVAS_PRIORITY, LAYER_KIND_TEXTURE, 0));
    if (!m_help_background)
        return false;
    m_help_text = OwnedTexture(CreateSprite(HELP_LEFT, HELP_TOP, HELP_WIDTH, HELP_HEIGHT, HELP_TEXT_PRIORITY,
                                            LAYER_KIND_TEXTURE, 0));
    if (!m_help_text)
        return false;
    {
        // The help background is copied once from the select sheet and the dim layer is filled,
        // both under the draw lock.
        LiveDrawLock lock;
        SpriteLayerOf(m_help_background.get())
            ->Blt(0, 0, HELP_WIDTH, HELP_HEIGHT, SpriteLayerOf(m_select_sheet.get()), 0, HELP_SHEET_Y, 1);
        SpriteLayerOf(m_dim.get())->FillRect(0, 0, screen.cx, screen.cy, DIM_COLOUR, 1);
    }
    m_canvas = OwnedTexture(CreateSprite(0, 0, screen.cx, screen.cy, CANVAS_PRIORITY, LAYER_KIND_TEXTURE, 0));
    if (!m_canvas)
        return false;
    // The font is made only once and kept across later Setup calls. A throwing Create is caught
    // and the font reset; a failed SetFontSize returns false but keeps the font.
    if (!m_help_font) {
        try {
            m_help_font = std::make_unique<CFontDIB>();
            m_help_font->Create(GetLanguageFontName());
        } catch (...) {
            m_help_font.reset();
            return false;
        }
        if (m_help_font->SetFontSize(HELP_SIZE, HELP_SIZE) == 0)
            return false;
    }
    return true;
}

// The font is not part of this test; DrawTextWrapped checks it on its own.
bool CCharSelect::IsComplete() const
{
    return m_select_sheet && m_character_sheet && m_dim && m_canvas && m_name_sheet && m_help_background &&
           m_help_text;
}

// The screen is removed from the active list before its sprites go; the font's own Release runs
// before the pointer is dropped.
void CCharSelect::Release()
{
    GameWork->RemoveActiveScreen(this);
    m_select_sheet.reset();
    m_character_sheet.reset();
    m_dim.reset();
    m_canvas.reset();
    m_name_sheet.reset();
    m_help_background.reset();
    m_help_text.reset();
    if (m_help_font)
        m_help_font->Release();
    m_help_font.reset();
}

// Maps the list kind to a back-button style, for example 3 to 2. A result of 0 means no back
// button: DrawItem does not draw it, and OnDecide and OnCancel ignore it.
int32_t CCharSelect::ButtonKindOf(int32_t list_kind)
{
    switch (list_kind) {
    case 0:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 6:
        return 4;
    default:
        return 0;
    }
}

ScriptValue CCharSelect::RunWithMode(int32_t kind)
{
    // The snapshot-wanted bit set here is cleared again in OnClose.
    GameWork->SetStatusBits(STATUS_SNAPSHOT_WANTED);
    ListKind = kind;
    ButtonKind = ButtonKindOf(kind);
    ScriptValue out;
    Run(&out);
    return out;
}

// The help line is cleared to transparent first. ListKind 6 loads its own hit areas. RefreshAll
// draws with present 0, and Show then fades everything in.
void CCharSelect::OnOpen()
{
    Running = 1;
    HoverId = -1;
    if (ILayer* help = SpriteLayerOf(m_help_text.get())) {
        LiveDrawLock lock;
        help->SetAlphaRect(0, 0, HELP_WIDTH, HELP_HEIGHT, 0);
    }
    HitAreas.Load(ListKind == 6 ? "charselect2.area" : "charselect.area");
    RefreshAll();
    Show();
}

void CCharSelect::OnClose()
{
    GameWork->ClearStatusBits(STATUS_SNAPSHOT_WANTED);
    Hide();
}

// Swaps in the plain character sheet and redraws only if it loaded; a failed load makes IsComplete
// false, so later draws stop.
void CCharSelect::BuildParts(int32_t)
{
    m_character_sheet.reset();
    m_character_sheet.reset(LoadSprite(MakeLanguageFileName("charlist.akb"), nullptr, LAYER_KIND_MEMORY, 0,
                                       -1, nullptr, -1, -1, 0));
    if (m_character_sheet)
        RefreshAll();
}

// The four textures fade together over FADE_STEPS steps; an incomplete screen fades nothing.
void CCharSelect::Fade(bool appear)
{
    if (IsComplete())
        FadeSprites({m_canvas.get(), m_dim.get(), m_help_background.get(), m_help_text.get()}, FADE_STEPS,
                    appear);
}

void CCharSelect::Show()
{
    Fade(true);
}

void CCharSelect::Hide()
{
    Fade(false);
}

void CCharSelect::RefreshAll()
{
    if (ILayer* dim = SpriteLayerOf(m_dim.get())) {
        LiveDrawLock lock;
        dim->FillRect(0, 0, 1920, 1080, DIM_COLOUR, 1);
    }
    // Built afresh, so a second refresh neither grows the order nor changes it.
    CellOrder.clear();
    for (int32_t i = 0; i < CHAR_SELECT_CELLS; ++i)
        CellOrder.push_back(ListKind == 1 || ListKind == 6 ? PAIRED_ORDER[static_cast<size_t>(i)] : i);
    for (int32_t i = 0; i < CHAR_SELECT_CELLS; ++i) {
        // Each cell's state is flag i: 0 draws disabled, 1 is selectable, 2 shows the placeholder
        // and 3 clears the cell. Everything is drawn with present 0.
        CellState[static_cast<size_t>(i)] = GetFlag(static_cast<uint32_t>(i));
        DrawItem(i, 0, 0);
    }
    for (int32_t k = 0; k < 4; ++k)
        DrawItem(CHAR_SELECT_SIDE_FIRST + k, 0, 0);
    DrawItem(CHAR_SELECT_BACK, 0, 0);
}

// The replay variable disables all four buttons. A missing buffer or an index past the end reads
// as 0, so with no buffer buttons 0 to 2 are all off and only button 3's own test decides.
bool CCharSelect::IsSideButtonEnabled(int32_t k)
{
    const FlagBuffer* flags = CurrentFlagBuffer();
    const auto variable = [flags](size_t n) {
        return flags != nullptr && n < flags->Variables.size() ? flags->Variables[n].Integer : 0;
    };
    if (variable(VARIABLE_REPLAY) != 0)
        return false;
    switch (k) {
    case 0:
        return variable(VARIABLE_NO_SAVE) == 0 && flags != nullptr && !flags->Values.empty() &&
               TestEngineState(ENGINE_STATE_SAVE_ALLOWED);
    case 1:
        return variable(VARIABLE_AUTO_SAVED) != 0;
    case 2:
        return variable(VARIABLE_NO_SAVE) == 0 && variable(VARIABLE_AUTO_SAVED) != 0;
    case 3:
        return HasQuickSaveToLoad();
    default:
        return false;
    }
}

CStringUTF8 CCharSelect::HelpText(int32_t id)
{
    return AreaLanguageText(id);
}

// visual is 0 normal, 1 hovered and 2 pressed, and picks the sheet row. Only items that set text
// rewrite the help line; an unknown id leaves it as it was.
void CCharSelect::DrawItem(int32_t id, int32_t visual, int32_t present)
{
    // Nothing is drawn from parts that could not be made.
    if (!IsComplete() || id < 0)
        return;
    const int32_t group = id / 256;
    const int32_t item = id % 256;
    int32_t text = -1;
    if (group == 1 && item < 4) {
        DrawSideButton(item, visual);
        text = SIDE_HELP[static_cast<size_t>(item)];
    } else {
        LiveDrawLock lock;
        ILayer* canvas = SpriteLayerOf(m_canvas.get());
        ILayer* characters = SpriteLayerOf(m_character_sheet.get());
        // The size check keeps a draw that comes before RefreshAll has built CellOrder from
        // indexing it.
        if (group == 0 && IsCell(item) && static_cast<size_t>(item) < CellOrder.size()) {
            const int32_t c = CellOrder[static_cast<size_t>(item)];
            const int32_t state = CellState[static_cast<size_t>(item)];
            const int32_t x = CellX(item);
            const int32_t y = CellY(item);
            // State 3 clears the cell rectangle with colour 0.
            if (state == 3) {
                canvas->FillRect(x, y, CELL_WIDTH, CELL_HEIGHT, 0, 1);
                text = TEXT_GENERAL + ListKind;
            } else if (state == 2) {
                canvas->Blt(x, y, CELL_WIDTH, CELL_HEIGHT, characters, PLACEHOLDER_X, PLACEHOLDER_Y, 1);
                text = TEXT_GENERAL + ListKind;
            } else {
                // State 0 always uses the disabled row, whatever the visual. For c = 7 and row 1
                // the source is x = 2 * 320 = 640, y = 1 * 896 + 224 = 1120.
                const int32_t row = state == 0 ? DISABLED_ROW : visual;
                canvas->Blt(x, y, CELL_WIDTH, CELL_HEIGHT, characters, c % 5 * CELL_WIDTH,
                            c / 5 * CHARACTER_BLOCK_HEIGHT + row * CELL_HEIGHT, 1);
                // The name strip is alpha-blended 160 pixels down the cell from row c * 48;
                // ListKind 1 takes the sheet's second column.
                canvas->BltAlpha(x, y + NAME_TOP, CELL_WIDTH, NAME_HEIGHT, SpriteLayerOf(m_name_sheet.get()),
                                 ListKind == 1 ? CELL_WIDTH : 0, c * NAME_HEIGHT);
                text = (ListKind == 1 ? TEXT_CHARACTER_KIND1 : TEXT_CHARACTER) + c;
            }
        } else if (group == 2 && ButtonKind != 0) {
            if (ButtonKind == 4)
                canvas->Blt(BACK_LEFT, BACK_TOP, BACK_SQUARE, BACK_SQUARE, characters, BACK_SHEET_X,
                            BACK_SQUARE_SHEET_Y + visual * BACK_SQUARE, 1);
            else
                canvas->Blt(BACK_LEFT, BACK_TOP, BACK_WIDE_WIDTH, BACK_WIDE_HEIGHT, characters, BACK_SHEET_X,
                            (3 * ButtonKind - 3 + visual) * BACK_WIDE_HEIGHT, 1);
            text = TEXT_BACK;
        }
    }
    if (text != -1)
        DrawHelpText(HelpText(text), HELP_SIZE, present);
    if (present != 0)
        RedrawFrameNow();
}

// Button k sits at x = 160 + k * 122, so k = 2 is at 404; a disabled button uses row 3 whatever
// its visual.
void CCharSelect::DrawSideButton(int32_t k, int32_t visual)
{
    // Asked before the draw lock: the gate may read the system file.
    const int32_t row = IsSideButtonEnabled(k) ? visual : DISABLED_ROW;
    LiveDrawLock lock;
    if (ILayer* canvas = SpriteLayerOf(m_canvas.get()))
        canvas->Blt(SIDE_LEFT + k * SIDE_WIDTH, SIDE_TOP, SIDE_WIDTH, SIDE_HEIGHT,
                    SpriteLayerOf(m_select_sheet.get()), SIDE_SHEET_X[static_cast<size_t>(k)],
                    row * SIDE_HEIGHT, 1);
}

// For the load page, the taken mark is cleared again after the snapshot, before RunSaveLoad.
void CCharSelect::OpenSaveLoad(int32_t page)
{
    TakeSnapshot();
    if (page == SYSTEM_PAGE_LOAD)
        GameWork->ClearSnapshotTaken();
    GameWork->RunSaveLoad(page);
    // A save made or deleted there shows as it closes.
    for (int32_t k = 0; k < 4; ++k)
        DrawSideButton(k, 0);
    RedrawFrameNow();
}

// The line is always cleared first, so empty text or a draw of 0 leaves it blank. With size 40 the
// box starts at (80 - 40) / 2 = 20 and ends at 60.
void CCharSelect::DrawHelpText(const CStringUTF8& text, int32_t size, int32_t draw)
{
    ILayer* layer = SpriteLayerOf(m_help_text.get());
    if (layer == nullptr)
        return;
    {
        LiveDrawLock lock;
        layer->SetAlphaRect(0, 0, HELP_WIDTH, HELP_HEIGHT, 0);
    }
    if (text.IsEmpty() || draw == 0)
        return;
    const int32_t top = (HELP_HEIGHT - size) / 2;
    DrawTextWrapped(text, layer, 0xFFFFFF, size,
                    RECT{HELP_TEXT_LEFT, top, HELP_WIDTH, top + HELP_LINE_HEIGHT});
}

// Nothing is drawn without a font or when size is 1 or less. The style comes from flag value 29
// when present and is 0 otherwise.
void CCharSelect::DrawTextWrapped(const CStringUTF8& text, ILayer* layer, uint32_t colour, int32_t size,
                                  const RECT& box)
{
    CFontDIB* font = HelpFont();
    if (font == nullptr || size <= 1)
        return;
    font->SetFontSize(size, size);
    const FlagBuffer* flags = CurrentFlagBuffer();
    const auto style = static_cast<uint32_t>(flags != nullptr && flags->Values.size() > TEXT_STYLE_VALUE
                                                 ? flags->Values[TEXT_STYLE_VALUE].Integer
                                                 : 0);
    // The lines are centred on the box: L lines of size pixels.
    const int32_t lines = (LayOutWrappedText(text, box, size, box.top, nullptr) - box.top) / size + 1;
    const int32_t start = box.top + (box.bottom - box.top - lines * size) / 2;
    LiveDrawLock lock;
    LayOutWrappedText(text, box, size, start, [&](const CStringUTF8& c, int32_t x, int32_t y) {
        font->DrawText(c, x, y, colour, 0, layer, style);
    });
}

// Work is done only on a hover change; moving onto nothing shows the list kind's general text.
void CCharSelect::Update()
{
    const int32_t id = HitTestCursor();
    if (id == HoverId)
        return;
    if (HoverId != -1)
        DrawItem(HoverId, 0, 1);
    HoverId = id;
    if (HoverId != -1) {
        DrawItem(HoverId, 1, 1);
    } else {
        DrawHelpText(HelpText(TEXT_GENERAL + ListKind), HELP_SIZE, 1);
        RedrawFrameNow();
    }
}

void CCharSelect::Press(int32_t id)
{
    DrawItem(id, 2, 1);
    ISelect::OnDecide();
    DrawItem(id, 0, 1);
}

// The taken mark is cleared, then a new snapshot is taken.
void CCharSelect::TakeSnapshot()
{
    GameWork->ClearSnapshotTaken();
    GameWork->TakeScreenSnapshot();
}

void CCharSelect::OnDecide()
{
    const int32_t id = HoverId;
    if (id == -1)
        return;
    const int32_t group = id / 256;
    const int32_t item = id % 256;
    // A cell id past the grid is not one of ours: ignored, never looked up.
    if (group == 0 && IsCell(item)) {
        // Only state 1 cells act. The result is the grid position plus one, not the sheet index:
        // cell 0 gives 1.
        if (CellState[static_cast<size_t>(item)] != 1)
            return;
        PlayOkSound(SCREEN_SOUND_CHANNEL);
        Press(id);
        Result = ScriptValue::FromInteger(item + 1);
        Running = 0;
    } else if (group == 2) {
        if (ButtonKind == 0)
            return;
        PlayOkSound(SCREEN_SOUND_CHANNEL);
        Press(id);
        Result = ScriptValue::FromInteger(-1);
        Running = 0;
    } else if (group == 1 && item < 4) {
        // A button drawn disabled does not act.
        if (!IsSideButtonEnabled(item))
            return;
        switch (item) {
        case 0:
            PlayOkSound(SCREEN_SOUND_CHANNEL);
            Press(id);
            OpenSaveLoad(SYSTEM_PAGE_SAVE);
            break;
        // Quick save presses without the OK sound, so that any sound played afterwards reports
        // whether the save was made.
        case 1: {
            Press(id);
            TakeSnapshot();
            // The sound says a save was made: a refused one has told why and stays silent.
            if (GameWork->GetSaveDialog() != nullptr && GameWork->GetSaveDialog()->QuickSave()) {
                CFuncEffect effect;
                effect.Play("ses_003.wav", SCREEN_SOUND_CHANNEL, 1);
            }
            // Redraws and presents side button 3, quick load, whose enabled state follows
            // HasQuickSaveToLoad.
            DrawItem(CHAR_SELECT_SIDE_FIRST + 3, 0, 1);
            break;
        }
        case 2:
            PlayOkSound(SCREEN_SOUND_CHANNEL);
            Press(id);
            OpenSaveLoad(SYSTEM_PAGE_LOAD);
            break;
        // Quick load plays its own sound before the press.
        default: {
            CFuncEffect effect;
            effect.Play("ses_004.wav", SCREEN_SOUND_CHANNEL, 1);
            Press(id);
            TakeSnapshot();
            if (CLoadDialog* load = GameWork->GetLoadDialog())
                load->QuickLoad();
            break;
        }
        }
    }
}

// Cancel acts like back only when a back button exists, giving Result -1; the base OnCancel runs
// in every case.
void CCharSelect::OnCancel()
{
    if (ButtonKind != 0) {
        PlayCancelSound(SCREEN_SOUND_CHANNEL);
        Running = 0;
        Result = ScriptValue::FromInteger(-1);
    }
    ISelect::OnCancel();
}

// Cell ids equal their item, so plain numbers are returned for cells. In the grid, up subtracts 5
// from row 1 on, down adds 5 up to i = 9, and left stops at i 0, 5 and 10. Right steps by one, but
// from the ends at i 4, 9 and 13 it jumps to side ids. For example, i = 7 going up gives 2.
int32_t CCharSelect::KeyTarget(int32_t from, uint32_t scan_code)
{
    if (from == -1)
        return 0;
    const int32_t group = from / 256;
    const int32_t i = from % 256;
    if (group == 0) {
        switch (scan_code) {
        case SCAN_UP:
            return i >= 5 ? i - 5 : from;
        case SCAN_DOWN:
            return i <= 9 ? i + 5 : from;
        case SCAN_LEFT:
            return i == 0 || i == 5 || i == 10 ? from : i - 1;
        default:
            if (i == 4)
                return CHAR_SELECT_SIDE_FIRST;
            if (i == 9)
                return CHAR_SELECT_SIDE_FIRST + 2;
            if (i == 13)
                return CHAR_SELECT_SIDE_FIRST + 4;
            return i + 1;
        }
    }
    // From side buttons, left leads back into the grid: items 0 and 1 go to cell 4, item 2 to 9,
    // and items 3 and 4 to 13.
    if (group == 1) {
        switch (scan_code) {
        case SCAN_UP:
            return CHAR_SELECT_SIDE_FIRST + 3;
        case SCAN_DOWN:
            return i <= 3 ? from + 1 : from;
        case SCAN_LEFT:
            if (i <= 1)
                return 4;
            if (i == 2)
                return 9;
            if (i <= 4)
                return 13;
            return i == 5 ? CHAR_SELECT_SIDE_FIRST + 4 : from;
        default:
            return i == 4 ? CHAR_SELECT_SIDE_FIRST + 5 : from;
        }
    }
    return from;
}

// A key that would not move the cursor passes -1 to StepCursorTo; with nothing hovered the 0 from
// KeyTarget is passed. For example, on cell 0, left returns 0, which equals HoverId, so -1 is
// passed.
int32_t CCharSelect::OnArrowKey(uint32_t scan_code)
{
    const int32_t target = KeyTarget(HoverId, scan_code);
    return StepCursorTo(target != HoverId || HoverId == -1 ? target : -1, scan_code);
}
