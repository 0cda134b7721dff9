/*
 * Runs an area-selection screen that has a right-hand slide-out menu and a row of fixed buttons.
 * Update hit-tests the pointer. It redraws the item leaving hover and the one entering it through
 * DrawAreaState, which also sets the help line, and it opens or closes the menu as the pointer
 * enters or leaves the right strip. OnDecide sends the hovered id to DecideMenuItem or
 * DecideFixedItem by its range; these run other screens between CloseTransition and
 * OpenTransition, or end the loop by setting Result and clearing Running. Hover is the shared
 * state: -1 means nothing is hovered, and several paths reset it to -1 so a stale id is not acted
 * on. Arrow keys pick a neighbour with ArrowTarget, move the cursor onto it and call Update so
 * hover follows.
 */
#include "screens/map/CAreaBase.h"

#include "foundation/CInputView.h"
#include "foundation/ConfigSettings.h"
#include "foundation/GameDocument.h"
#include "foundation/IMouse.h"
#include "graphics/CDirect3D.h"
#include "graphics/CSprite.h"
#include "graphics/FrameRedraw.h"
#include "graphics/LiveDrawLock.h"
#include "graphics/SpriteLayerOf.h"
#include "screens/base/IRightMenu.h"
#include "screens/base/ScreenWork.h"
#include "screens/map/CAreaSelect.h"
#include "screens/map/CStatusPlate.h"
#include "screens/system/CLoadDialog.h"
#include "screens/system/CSaveDialog.h"
#include "script/commands/CFuncEffect.h"
#include "script/vm/BacklogStore.h"

namespace {

constexpr int32_t HELP_SIZE = 40;
constexpr int32_t PAGE_SAVE = 2;
constexpr int32_t PAGE_LOAD = 3;
constexpr int32_t PAGE_BACKLOG = 4;
// Text ids for menu kinds 0..8, passed to AreaLanguageText; DrawAreaState rejects any kind outside
// 0..8 before indexing, which matches these nine entries.
constexpr int32_t MENU_KIND_TEXTS[] = {43, 45, 46, 44, 47, 49, 48, 84, 85};
// Fixed item number whose hover draws the status plate and whose decide calls PressGameModeButton
// instead of a press.
constexpr int32_t PLATE_ITEM = 15;
constexpr uint32_t PLATE_LIVE_FLAG = 8003;
// Button state compared against GetButtonState(6) in ArrowTarget to tell whether menu button 6
// takes part in arrow moves.
constexpr int32_t HIDDEN = 4;

// Inclusive range; ids inside it belong to the right menu and are drawn and decided through
// IRightMenu.
bool IsMenuId(int32_t id)
{
    return id >= AREA_ID_MENU_FIRST && id <= AREA_ID_MENU_LAST;
}

bool IsFixedId(int32_t id)
{
    return id >= AREA_ID_FIXED_FIRST && id <= AREA_ID_FIXED_LAST;
}

// May return null when the area-select parts have no menu; callers here test for null, or
// short-circuit on a kind of -1, before using it.
IRightMenu* Menu()
{
    return AreaSelectParts().Menu.get();
}

} // namespace

// Hover is reset so the next Update treats whatever is under the pointer as newly hovered and
// draws it. When the handover flag is set, area select runs at once instead of the opening
// transition; RunAreaSelect opens the transition itself only when it comes back with answer 0.
void CAreaBase::OnOpen()
{
    IAreaSelect::OnOpen();
    Hover = -1;
    HitAreas.Assign({});
    // Drawn with present 0, so the buttons reach the screen with the transition rather than one by
    // one.
    RefreshFixedButtons(AreaSelectMode);
    if (GetFlag(AREA_HANDOVER_FLAG) != 0)
        RunAreaSelect();
    else
        OpenTransition(1);
}

void CAreaBase::OnClose()
{
    CloseTransition(1);
    ISelect::OnClose();
}

// The decide button is drawn only in modes 0 and 2; mode 1 leaves it undrawn, and OnDecide refuses
// item 2 in that mode.
void CAreaBase::RefreshFixedButtons(int32_t mode)
{
    for (int32_t id : {AREA_ID_QUICKSAVE, AREA_ID_QUICKLOAD, AREA_ID_BACK, AREA_ID_AREASELECT})
        DrawAreaState(id, 0, 0);
    if (mode == 0 || mode == 2)
        DrawAreaState(AREA_ID_DECIDE, 0, 0);
}

void CAreaBase::Update()
{
    // Zeroed so that, with no mouse, the point mapped below is the window origin.
    POINT window{};
    if (IMouse* mouse = InputView->GetMouse())
        mouse->GetPosition(&window);
    // The strip tests below use these logical coordinates, not window pixels.
    const POINT at = CDirect3D::GetInstance()->WindowToLogical(window);
    const int32_t id = HitTestCursor();
    // Work is done only when hover changes: the old item goes back to state 0 and the new one to
    // state 1, each presented at once; moving onto nothing clears the help line instead.
    if (id != Hover) {
        if (Hover != -1)
            DrawAreaState(Hover, 0, 1);
        Hover = id;
        if (id != -1) {
            DrawAreaState(id, 1, 1);
        } else {
            ShowHelpText(CStringUTF8(), HELP_SIZE, 1);
            RedrawFrameNow();
        }
    }
    // The menu is handled only while nothing is hovered, so sitting on a menu button keeps the
    // menu open. An open or pinned menu closes once the pointer leaves x 1520..1920; a closed one
    // opens only in the narrower band x 1847..1919. For example, x = 1600 keeps an open menu open
    // but never opens a closed one.
    if (Hover == -1 && Menu() != nullptr) {
        const bool in_strip = at.x >= 1520 && at.x <= 1920 && at.y >= 0 && at.y <= 1080;
        // m_menu_pinned is set by the kind 0 toggle, so the leave-the-strip close still applies
        // even when IsOpen reports 0.
        if (Menu()->IsOpen() != 0 || m_menu_pinned) {
            if (!in_strip) {
                Menu()->CloseMenu();
                m_menu_pinned = false;
            }
        } else if (at.x >= 1847 && at.x <= 1919 && at.y >= 1 && at.y <= 1079) {
            Menu()->OpenMenu();
        }
    }
    // GameModeSeen caches the last mode seen; a change refreshes the menu buttons and presents the
    // frame once.
    const int32_t mode = GetConfigGameMode();
    if (mode != GameModeSeen) {
        GameModeSeen = mode;
        if (Menu() != nullptr)
            Menu()->RefreshButtons();
        RedrawFrameNow();
    }
}

// State 0 is normal, 1 hovered and 2 pressed. When present is nonzero the frame is presented at
// the end; with 0 the drawing waits for a later present. An id of -1 only clears the help line.
void CAreaBase::DrawAreaState(int32_t id, int32_t state, int32_t present)
{
    if (id == -1) {
        ShowHelpText(CStringUTF8(), HELP_SIZE, 1);
        return;
    }
    DrawFixedButton(id, state, 0);
    if (IsMenuId(id)) {
        // The slot is the low byte of the id, so an id whose low byte is 3 asks GetKindAt(3).
        const int32_t kind = Menu() != nullptr ? Menu()->GetKindAt(id % 256) : -1;
        if (kind < 0 || kind > 8 || Menu()->GetButtonState(kind) != 0) {
            ShowHelpText(CStringUTF8(), HELP_SIZE, 1);
            return;
        }
        ShowHelpText(AreaLanguageText(MENU_KIND_TEXTS[kind]), HELP_SIZE, present);
    } else if (IsFixedId(id)) {
        int32_t text = -1;
        switch (id % 256) {
        case 0:
            text = AreaSelectMode == 0 ? 232 : 310;
            break;
        case 1:
            text = 234;
            break;
        // The decide button has help text only in mode 0, or in mode 2 while the hide flag is
        // clear; otherwise text stays -1 and the current help line is left unchanged.
        case 2:
            if (AreaSelectMode == 0)
                text = 235;
            else if (AreaSelectMode == 2 && GetFlag(AREA_HIDE_DECIDE_FLAG) == 0)
                text = 236;
            break;
        case 3:
            text = 237;
            break;
        case 4:
            text = 238;
            break;
        // The plate item draws through the status plate only while PLATE_LIVE_FLAG is set, and it
        // sets no help text.
        case PLATE_ITEM:
            if (GetFlag(PLATE_LIVE_FLAG) != 0)
                if (CStatusPlate* plate = GameWork->GetStatusPlate())
                    plate->DrawButton(state, 0);
            break;
        default:
            break;
        }
        if (text != -1)
            ShowHelpText(AreaLanguageText(text), HELP_SIZE, present);
    }
    if (present != 0)
        RedrawFrameNow();
}

// The sound plays before the visual press.
void CAreaBase::Press(int32_t id, const char* sound)
{
    PlayPressSound(sound);
    ShowPress(id);
}

// A null name plays the default OK sound; any other name plays that effect on the screen channel.
void CAreaBase::PlayPressSound(const char* sound)
{
    if (sound != nullptr) {
        CFuncEffect effect;
        effect.Play(sound, SCREEN_SOUND_CHANNEL, 1);
    } else {
        PlayOkSound(SCREEN_SOUND_CHANNEL);
    }
}

// ISelect::OnDecide runs while the pressed image (state 2) is shown, then the button is drawn
// normal again. A menu id is drawn by the menu itself only when a menu exists; otherwise it falls
// to DrawAreaState.
void CAreaBase::ShowPress(int32_t id)
{
    if (IsMenuId(id) && Menu() != nullptr) {
        Menu()->DrawButton(id, 2, 1);
        ISelect::OnDecide();
        Menu()->DrawButton(id, 0, 1);
    } else {
        DrawAreaState(id, 2, 1);
        ISelect::OnDecide();
        DrawAreaState(id, 0, 1);
    }
}

// On every path that reaches the end, ISelect::OnDecide runs once more after the item handler.
void CAreaBase::OnDecide()
{
    if (Hover == -1)
        return;
    if (IsMenuId(Hover)) {
        DecideMenuItem(Hover);
        // DecideMenuItem sets Hover to -1 on a refused item and after the kind 0 toggle; while the
        // loop is still running these return without the base call. A return to title also clears
        // Running, so it falls through.
        if (Hover == -1 && Running != 0)
            return;
    } else if (IsFixedId(Hover)) {
        const int32_t item = Hover % 256;
        // Refused buttons give no sound, no drawing and no wait.
        if (item == 2 && (AreaSelectMode == 1 || GetFlag(AREA_HIDE_DECIDE_FLAG) == 1))
            return;
        if (item == 4 && !IsQuickLoadOpen())
            return;
        DecideFixedItem(item);
    }
    ISelect::OnDecide();
}

// A press is refused with no menu, a negative kind or a nonzero button state, and refusal sets
// Hover to -1 so OnDecide stays silent. Each accepted kind is first pressed with the default
// sound; kind 5 and unknown kinds do nothing more.
void CAreaBase::DecideMenuItem(int32_t id)
{
    IRightMenu* menu = Menu();
    const int32_t kind = menu != nullptr ? menu->GetKindAt(id % 256) : -1;
    if (menu == nullptr || kind < 0 || menu->GetButtonState(kind) != 0) {
        Hover = -1;
        return;
    }
    Press(id, nullptr);
    IMouse* mouse = InputView->GetMouse();
    switch (kind) {
    case 0:
        // Pinning keeps Update's strip check closing the menu; Hover -1 lets the next Update hover
        // whatever is under the pointer afresh.
        menu->ToggleMenu();
        m_menu_pinned = true;
        Hover = -1;
        break;
    case 1:
    case 2:
        // The taken mark is cleared before a new snapshot. For the load page (kind 2) it is
        // cleared again afterwards, before RunSaveLoad.
        CloseTransition(1);
        GameWork->ClearSnapshotTaken();
        GameWork->TakeScreenSnapshot();
        if (kind == 2)
            GameWork->ClearSnapshotTaken();
        GameWork->RunSaveLoad(kind == 1 ? PAGE_SAVE : PAGE_LOAD);
        // A quick save deleted there shows as it closes.
        DrawFixedButton(AREA_ID_QUICKLOAD, 0, 0);
        OpenTransition(1);
        break;
    case 3:
        CloseTransition(1);
        GameWork->RunTopPage();
        OpenTransition(1);
        break;
    case 4:
        // The wheel count is cleared before the backlog page runs.
        if (mouse != nullptr)
            mouse->ResetWheel();
        CloseTransition(1);
        GameWork->TakeScreenSnapshot();
        GameWork->RunSystemMenu(PAGE_BACKLOG);
        GameWork->ClearSnapshotTaken();
        OpenTransition(1);
        break;
    case 6:
        if (mouse != nullptr)
            mouse->ResetWheel();
        CloseTransition(1);
        GameWork->RunFlagManager();
        OpenTransition(1);
        break;
    case 7:
        if (mouse != nullptr)
            mouse->ResetWheel();
        // A return to title comes back as a thrown tagDOCUMENT_CODE. Only DOCUMENT_RETURN_TO_TITLE
        // is caught and turned into Result 1 with the loop stopped; any other code is rethrown to
        // the caller.
        try {
            GameWork->ConfirmReturnTo(RETURN_TO_TITLE, 1);
        } catch (const GameDocument::tagDOCUMENT_CODE& code) {
            if (code != GameDocument::DOCUMENT_RETURN_TO_TITLE)
                throw;
            Result = ScriptValue::FromInteger(1);
            Hover = -1;
            Running = 0;
        }
        break;
    case 8:
        if (mouse != nullptr)
            mouse->ResetWheel();
        GameWork->ConfirmExit();
        break;
    default:
        break;
    }
}

// The item is Hover's low byte. Items 1 and 2 and the default case press with the default sound,
// item 4 uses its own sound, and item 3 shows the press silently so that its sound can report the
// outcome.
void CAreaBase::DecideFixedItem(int32_t item)
{
    switch (item) {
    case 1:
        Press(Hover, nullptr);
        RunAreaSelect();
        break;
    case 2:
        Press(Hover, nullptr);
        Result = ScriptValue::FromInteger(AREA_ID_DECIDE);
        Running = 0;
        break;
    case 3:
        ShowPress(Hover);
        GameWork->ClearSnapshotTaken();
        GameWork->TakeScreenSnapshot();
        // The sound says a save was made: a refused one has told why and stays silent.
        if (GameWork->GetSaveDialog() != nullptr && GameWork->GetSaveDialog()->QuickSave())
            PlayPressSound("ses_003.wav");
        // Redrawn and presented after the save attempt, since the quick-load button's look may
        // depend on whether a save exists.
        DrawAreaState(AREA_ID_QUICKLOAD, 0, 1);
        break;
    case 4:
        Press(Hover, "ses_004.wav");
        GameWork->ClearSnapshotTaken();
        GameWork->TakeScreenSnapshot();
        // With no load dialog, only the press and the snapshot happen.
        if (GameWork->GetLoadDialog())
            GameWork->GetLoadDialog()->QuickLoad();
        break;
    case PLATE_ITEM:
        PressGameModeButton();
        break;
    // Item 0 and any other fixed item not listed end the loop with Result 0.
    default:
        Press(Hover, nullptr);
        Result = ScriptValue::FromInteger(0);
        Running = 0;
        break;
    }
}

void CAreaBase::OnCancel()
{
    CancelAreaScreen(*this);
}

// With no backlog entries nothing happens, not even a transition. The snapshot is taken before the
// page and its mark is cleared after it.
void CAreaBase::RunBacklog()
{
    if (CountBacklogEntries() == 0)
        return;
    CloseTransition(1);
    GameWork->TakeScreenSnapshot();
    GameWork->RunSystemMenu(PAGE_BACKLOG);
    GameWork->ClearSnapshotTaken();
    OpenTransition(1);
}

// The wheel is cleared on both sides of the backlog, and the method then waits for Backspace to be
// released before returning.
void CAreaBase::OnBackspaceKey()
{
    IMouse* mouse = InputView->GetMouse();
    if (mouse != nullptr)
        mouse->ResetWheel();
    RunBacklog();
    if (mouse != nullptr)
        mouse->ResetWheel();
    WaitInputRelease(SCAN_BACKSPACE);
}

// Only a positive count opens the backlog: count 1 opens it, while 0 or -2 just clears the wheel.
void CAreaBase::OnMouseWheel(int32_t count)
{
    IMouse* mouse = InputView->GetMouse();
    if (mouse != nullptr)
        mouse->ResetWheel();
    if (count > 0)
        RunBacklog();
    if (mouse != nullptr)
        mouse->ResetWheel();
}

// An answer of 0 means area select came back without a choice: the handover flag is cleared,
// buttons and hit areas are reloaded for the mode and the transition reopens. Any other answer
// sets the flag, so the next OnOpen goes straight back to area select, and becomes this screen's
// Result.
void CAreaBase::RunAreaSelect()
{
    CloseTransition(1);
    ScriptValue answer;
    if (CAreaSelect* area = GameWork->GetAreaSelect())
        area->Run(&answer);
    if (answer.Integer == 0) {
        SetFlag(AREA_HANDOVER_FLAG, 0);
        RefreshFixedButtons(AreaSelectMode);
        LoadAreaSelectAreas(AreaSelectMode);
        OpenTransition(1);
    } else {
        SetFlag(AREA_HANDOVER_FLAG, 1);
        Result = answer;
        Running = 0;
    }
}

// Returns the id the cursor should move to, or -1 for no move; direction indexes the four-entry
// tables, so it must be 0..3. With nothing hovered the first menu id is the target. On a closed
// menu, directions 0 and 3 go to the first menu id and 1 and 2 to back. On an open menu, direction
// 2 always goes to back. Other slots step by OTHER: from slot 2, direction 1 gives
// AREA_ID_MENU_FIRST + 3.
int32_t CAreaBase::ArrowTarget(int32_t direction)
{
    constexpr int32_t NONE = -1;
    IRightMenu* menu = Menu();
    const bool open = menu != nullptr && menu->IsOpen() != 0;
    const bool six_hidden = menu != nullptr && menu->GetButtonState(6) == HIDDEN;
    const int32_t menu_id = AREA_ID_MENU_FIRST;
    if (Hover == -1)
        return menu_id;
    if (IsMenuId(Hover)) {
        const int32_t k = Hover % 256;
        if (!open) {
            static constexpr int32_t CLOSED[] = {AREA_ID_MENU_FIRST, AREA_ID_BACK, AREA_ID_BACK,
                                                 AREA_ID_MENU_FIRST};
            return CLOSED[direction];
        }
        if (direction == 2)
            return AREA_ID_BACK;
        if (k == 0) {
            static constexpr int32_t ITEM0[] = {NONE, 0xF01, 0, NONE};
            return ITEM0[direction];
        }
        if (k == 4) {
            static constexpr int32_t ITEM4[] = {0xF03, 0, 0, NONE};
            return direction == 1 ? (six_hidden ? AREA_ID_BACK : 0xF05) : ITEM4[direction];
        }
        if (k == 6) {
            static constexpr int32_t SHOWN[] = {0xF05, AREA_ID_BACK, 0, NONE};
            // While button 6 is hidden, every direction from slot 6 returns the first menu id.
            return six_hidden ? AREA_ID_MENU_FIRST : SHOWN[direction];
        }
        static constexpr int32_t OTHER[] = {-1, 1, 0, NONE};
        return direction == 3 ? NONE : menu_id + k + OTHER[direction];
    }
    // From a fixed button, direction 0 leads into the menu, with its target chosen by whether the
    // menu is open and button 6 is hidden; direction 1 never moves. The others follow the row,
    // skipping decide when the hide flag is set.
    if (IsFixedId(Hover)) {
        if (direction == 0)
            return !open ? AREA_ID_MENU_FIRST : (six_hidden ? 0xF04 : 0xF06);
        if (direction == 1)
            return NONE;
        const bool decide_shown = GetFlag(AREA_HIDE_DECIDE_FLAG) == 0;
        switch (Hover % 256) {
        case 0:
            return direction == 2 ? AREA_ID_AREASELECT : AREA_ID_MENU_FIRST;
        case 1:
            return direction == 2 ? (decide_shown ? AREA_ID_DECIDE : AREA_ID_QUICKLOAD) : AREA_ID_BACK;
        case 2:
            return direction == 2 ? AREA_ID_QUICKLOAD : AREA_ID_AREASELECT;
        case 3:
            return direction == 2 ? NONE : AREA_ID_QUICKLOAD;
        case 4:
            return direction == 2 ? AREA_ID_QUICKSAVE : (decide_shown ? AREA_ID_DECIDE : AREA_ID_AREASELECT);
        default:
            return direction == 2 ? NONE : AREA_ID_MENU_FIRST;
        }
    }
    return NONE;
}

// The target is moved by the menu for menu ids and by the hit areas otherwise. Update then runs at
// once so hover follows the moved cursor. The return value is always 0.
int32_t CAreaBase::OnArrowKey(int32_t direction, uint32_t scan_code)
{
    const int32_t target = ArrowTarget(direction);
    if (target != -1) {
        if (IsMenuId(target))
            IRightMenu::MoveCursorToMenuArea(target);
        else
            AreaSelectHitAreas().MoveCursorToArea(static_cast<uint32_t>(target));
    }
    Update();
    WaitInputRelease(scan_code);
    return 0;
}
