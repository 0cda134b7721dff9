/*
 * Tests the character-select screen by running it frame by frame under a fixture and timing
 * pointer moves, clicks and key presses to given pump numbers. After each run the test samples the
 * captured picture at fixed points to check which sheet cell and state were drawn. CharScreen
 * exposes the last help-text id the screen asked for and can swap in a font that records glyph
 * positions. CellX/CellY and the fixture's helpers turn the eighteen grid cells and four side
 * buttons into screen points. Each case edits the shared State flags or variables, builds a fresh
 * screen, calls Setup before Run, and restores what it changed.
 */
#include "screens/map/CCharSelect.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/CGameWork.h"
#include "graphics/CFontDIB.h"
#include "screens/map/CharacterFixture.h"
#include "screens/map/DeletingLoadScreen.h"
#include "screens/system/CLoadDialog.h"
#include "screens/system/CSaveDialog.h"
#include "sheetgen/MapSheets.h"

namespace {

using Cell = std::pair<uint32_t, int32_t>;
constexpr int OPEN = 30; // pumps the opening fade may take
// ShownCell reports this as the sheet id where nothing is drawn, which is why the state check
// skips the state part for it.
constexpr uint32_t NONE = 0xFFFFFFFFu;
// Grid position to character number for the paired kinds; position 2 shows character 0, and 16
// appears twice, so positions 15 and 16 show the same character.
const std::vector<int32_t> PAIRED{1, 10, 0, 3, 8, 4, 5, 11, 12, 2, 15, 14, 13, 7, 6, 16, 16, 17};

class RecordingFont : public CFontDIB
{
public:
    // One entry per call; the help test gets 60 entries for 60 characters, so the screen draws
    // each character with its own call.
    void DrawText(CStringUTF8, int32_t x, int32_t y, uint32_t, uint32_t, ILayer*, uint32_t) override
    {
        glyphs.emplace_back(x, y);
    }
    std::vector<std::pair<int32_t, int32_t>> glyphs;
};

// Opens the help line's font and texts to the test.
class CharScreen : public CCharSelect
{
public:
    // Without a recording font the screen's own font is used, so only the help-wrapping test
    // changes what gets drawn.
    CFontDIB* HelpFont() override { return font != nullptr ? font : CCharSelect::HelpFont(); }
    CStringUTF8 HelpText(int32_t id) override
    {
        // Every request overwrites this, so last_help is the text most recently asked for, e.g.
        // 311 + kind once the pointer is off every item.
        last_help = id;
        return CCharSelect::HelpText(id);
    }
    RecordingFont* font = nullptr;
    int32_t last_help = -1;
};

// Five columns, each 320 wide, starting at x 160; cell 7 gives 160 + 2 * 320 = 800.
int32_t CellX(int32_t i)
{
    return 160 + i % 5 * 320;
}

// Rows are 224 high, starting at y 20; cell 7 gives 20 + 1 * 224 = 244.
int32_t CellY(int32_t i)
{
    return 20 + i / 5 * 224;
}

class CCharSelectThreadTest : public CharacterFixture
{
protected:
    CCharSelectThreadTest()
    {
        // State 1 for cells 0 to 17 makes every cell shown and choosable, as the state test's
        // state-1 cases show.
        for (uint32_t i = 0; i < 18; ++i)
            State().Flags[i] = 1;
    }

    // The default budget is OPEN + 30 = 60 pumps, and step is called with each pump's number; the
    // value returned is the Integer of RunWithMode's result.
    int32_t Run(CharScreen& screen, int32_t kind, std::function<void(int)> step, int budget = OPEN + 30)
    {
        int32_t result = 0;
        RunUntil(screen, std::move(step), budget, [&] { result = screen.RunWithMode(kind).Integer; });
        return result;
    }
    Cell Picture(int32_t i) { return ShownCell(CellX(i) + 160, CellY(i) + 100); }
    Cell Name(int32_t i) { return ShownCell(CellX(i) + 160, CellY(i) + 184); }
    // Side button k is 122 wide from x 160 + 122k, so it is sampled and clicked at its centre; for
    // k = 3 that is x 587. Samples are taken at y 1023 and clicks land at y 995.
    Cell SideButton(int32_t k) { return ShownCell(160 + 122 * k + 61, 933 + 90); }
    std::function<void(int)> ClickSide(int32_t k) { return ClickAt(160 + 122 * k + 61, 933 + 62, OPEN); }
    // Clicks land 112 into the cell, between the picture sample (100) and the name sample (184),
    // at pump OPEN.
    std::function<void(int)> ClickCell(int32_t i) { return ClickAt(CellX(i) + 160, CellY(i) + 112, OPEN); }
};

} // namespace

TEST_F(CCharSelectThreadTest, ListKindsChooseOrderNamesHelpAndBackButton)
{
    struct Case
    {
        int32_t kind;
        bool paired;
        uint32_t names;
        uint32_t help_base;
        Cell back; // sampled at (1460, 762), inside both looks
        int32_t on_escape;
    };
    // Kinds 1 and 6 lay characters out in paired order, but only kind 1 uses the paired names.
    // Only kinds 0 and 6 draw a back button and return -1 on key 1; the others draw none and
    // return 99.
    const Case cases[] = {
        {0, false, tools::NAME_LIST_PLAIN, 318, {tools::CHARLIST_BACK + 1, 0}, -1},
        {1, true, tools::NAME_LIST_PAIRED, 336, {NONE, 0}, 99},
        {6, true, tools::NAME_LIST_PLAIN, 318, {tools::CHARLIST_BACK + 4, 0}, -1},
        {2, false, tools::NAME_LIST_PLAIN, 318, {NONE, 0}, 99},
        {5, false, tools::NAME_LIST_PLAIN, 318, {NONE, 0}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        std::vector<Cell> pictures, names;
        int32_t hover_help = -1;
        const int32_t result = Run(screen, c.kind, [&](int pump) {
            if (pump == 1)
                PointAt(CellX(2) + 160, CellY(2) + 100);
            // The pointer has rested on cell 2 since pump 1, so its help id is read here before
            // the pointer moves off every item.
            if (pump == OPEN - 5) {
                hover_help = screen.last_help;
                PointAt(0, 0);
            }
            if (pump == OPEN) {
                Capture("charselect_kind" + std::to_string(c.kind) + ".png");
                for (int32_t i = 0; i < 18; ++i) {
                    pictures.push_back(Picture(i));
                    names.push_back(Name(i));
                }
                EXPECT_EQ(screen.last_help, 311 + c.kind) << "off every item";
                EXPECT_EQ(ShownCell(1460, 762).first, c.back.first);
            }
            // Key 1 goes in at pump OPEN + 2, after the samples at OPEN; this is the key whose
            // result on_escape holds.
            KeyAt(1, OPEN + 2)(pump);
        });
        EXPECT_EQ(result, c.on_escape);
        for (int32_t i = 0; i < 18; ++i) {
            const int32_t character = c.paired ? PAIRED[static_cast<size_t>(i)] : i;
            EXPECT_EQ(pictures[static_cast<size_t>(i)], Cell(tools::CHARLIST_CHARACTER + character, 0)) << i;
            EXPECT_EQ(names[static_cast<size_t>(i)], Cell(c.names + static_cast<uint32_t>(character), 0))
                << i;
        }
        // For plain lists, cell 2 gives 318 + 2 = 320; for paired lists it gives 336 + PAIRED[2] =
        // 336 + 0 = 336.
        EXPECT_EQ(hover_help, static_cast<int32_t>(c.help_base) + (c.paired ? PAIRED[2] : 2));
        // A second refresh keeps the same eighteen entries.
        screen.RefreshAll();
        EXPECT_EQ(screen.CellOrder.size(), 18u);
    }
}

TEST_F(CCharSelectThreadTest, CellStatesDecideLookAndChoice)
{
    struct Case
    {
        int32_t cell;
        uint8_t state;
        Cell shown;
        int32_t result;
        int32_t help; // after hovering the cell
    };
    // State 0 is drawn grey (3) and cannot be chosen. State 1 is chosen and returns cell + 1.
    // State 2 shows a placeholder with the off-item help (311). State 3 draws nothing. State 7 is
    // drawn but gives no choice, with help 318 + 4 = 322.
    const Case cases[] = {
        {0, 0, {tools::CHARLIST_CHARACTER + 0, 3}, 99, 318},
        {0, 1, {tools::CHARLIST_CHARACTER + 0, 1}, 1, 318},
        {3, 2, {tools::CHARLIST_PLACEHOLDER, 0}, 99, 311},
        {3, 3, {NONE, 0}, 99, 311},
        {4, 7, {tools::CHARLIST_CHARACTER + 4, 1}, 99, 322},
        {17, 1, {tools::CHARLIST_CHARACTER + 17, 1}, 18, 335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " state " << int(c.state));
        State().Flags[static_cast<size_t>(c.cell)] = c.state;
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        Cell shown;
        int32_t help = -1;
        TakeOkCancelSounds();
        const int32_t result = Run(screen, 0, [&](int pump) {
            ClickCell(c.cell)(pump);
            if (pump == OPEN - 2) {
                Capture();
                shown = ShownCell(CellX(c.cell) + 160, CellY(c.cell) + 100);
                help = screen.last_help;
            }
        });
        EXPECT_EQ(shown.first, c.shown.first);
        // With nothing drawn there is no state to compare.
        if (c.shown.first != NONE) {
            EXPECT_EQ(shown.second, c.shown.second);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(help, c.help);
        // An OK or cancel sound plays exactly when something was chosen; 99 is the result when
        // nothing was.
        EXPECT_EQ(TakeOkCancelSounds().empty(), c.result == 99);
        // Restores the shared flag so the next case starts with every cell choosable.
        State().Flags[static_cast<size_t>(c.cell)] = 1;
    }
}

TEST_F(CCharSelectThreadTest, WithoutFlagBytesEveryCellIsGreyAndNothingCanBeChosen)
{
    // With no flag byte for any cell, all eighteen cells behave as state 0: drawn grey and inert.
    State().Flags.clear();
    CharScreen screen;
    ASSERT_TRUE(screen.Setup());
    std::vector<Cell> shown;
    EXPECT_EQ(Run(screen, 0,
                  [&](int pump) {
                      ClickCell(7)(pump);
                      // Both checks share one pump, so the pictures are read from the capture just
                      // made.
                      if (pump == OPEN + 10)
                          Capture();
                      if (pump == OPEN + 10)
                          for (int32_t i = 0; i < 18; ++i)
                              shown.push_back(Picture(i));
                  }),
              99);
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)], Cell(tools::CHARLIST_CHARACTER + i, 3)) << i;
}

TEST_F(CCharSelectThreadTest, AStrayCellIdIsIgnored)
{
    CharScreen screen;
    ASSERT_TRUE(screen.Setup());
    TakeOkCancelSounds();
    // (1280, 800) is CellX(18) + 160, CellY(18) + 108, which is where a nineteenth cell would sit
    // in the five-column grid, past the eighteen real cells.
    EXPECT_EQ(Run(screen, 0, ClickAt(1280, 800, OPEN)), 99);
    EXPECT_EQ(screen.HoverId, static_cast<int32_t>(tools::CHAR_SELECT_STRAY_ID));
    EXPECT_TRUE(TakeOkCancelSounds().empty());
}

TEST_F(CCharSelectThreadTest, SideButtonsActOnlyWhileDrawnEnabled)
{
    // The engine bits and variables 53 and 57 are set so the side buttons can be drawn enabled.
    // Variable 57 is what the test clears for no quick save and what a successful quick save sets
    // to 1.
    GetDocument()->SetEngineStateBits(0x4);
    State().Variables[53].Integer = 1;
    State().Variables[57].Integer = 1;
    // In replay mode all four are drawn disabled and none acts: no sound, no save, no load.
    State().Variables[69].Integer = 1;
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        Cell drawn;
        TakeOkCancelSounds();
        EXPECT_NO_THROW(Run(screen, 0, [&](int pump) {
            ClickSide(k)(pump);
            if (pump == OPEN - 2) {
                Capture();
                drawn = SideButton(k);
            }
        }));
        // State 3 is the disabled look.
        EXPECT_EQ(drawn.second, 3);
        EXPECT_TRUE(TakeOkCancelSounds().empty());
    }
    State().Variables[69].Integer = 0;

    // Quick load without a quick save does nothing.
    State().Variables[57].Integer = 0;
    {
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        TakeOkCancelSounds();
        EXPECT_NO_THROW(Run(screen, 0, ClickSide(3)));
        EXPECT_TRUE(TakeOkCancelSounds().empty());
    }
    // The quick save's sound says a save was made: refused (the system file cannot be opened), it
    // says so in a box, writes nothing and stays silent.
    const auto saved_sounds = [this] { return std::ranges::count(TakeOkCancelSounds(), "play ses_003.wav"); };
    // A directory with the system file's name cannot be opened as a file, which makes the quick
    // save fail.
    const std::filesystem::path system_file = m_dir.Path() / "FLAG000";
    std::filesystem::remove(system_file);
    std::filesystem::create_directory(system_file);
    {
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        TakeOkCancelSounds();
        m_messages.clear();
        Run(screen, 0, ClickSide(1));
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(saved_sounds(), 0);
        // FLAG201 is slot 201's file, the slot that DeleteSlot(201) removes further down.
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "FLAG201"));
        EXPECT_EQ(State().Variables[57].Integer, 0);
    }
    std::filesystem::remove(system_file);
    // A quick save made sounds, stays on the screen and redraws quick load as enabled.
    {
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        Cell before, after, save;
        Run(screen, 0, [&](int pump) {
            ClickSide(1)(pump);
            if (pump == OPEN - 2) {
                Capture();
                before = SideButton(3);
            }
            if (pump == OPEN + 20) {
                Capture("charselect_after_quick_save.png");
                after = SideButton(3);
                save = SideButton(0);
            }
        });
        EXPECT_EQ(saved_sounds(), 1);
        EXPECT_EQ(State().Variables[57].Integer, 1);
        // Quick load goes from disabled (3) before the save to enabled (0) after it, without
        // leaving the screen.
        EXPECT_EQ(before, Cell(tools::AREA_SHEET_BUTTON + 6, 3));
        EXPECT_EQ(after, Cell(tools::AREA_SHEET_BUTTON + 6, 0));
        EXPECT_EQ(save, Cell(tools::AREA_SHEET_BUTTON + 7, 0)) << "save drawn enabled";
    }
    // Its quick save deleted, with a manual save left, quick load is drawn shut and inert.
    ASSERT_TRUE(GetGameWork()->GetSaveDialog()->SaveNew("a"));
    ASSERT_TRUE(GetGameWork()->GetLoadDialog()->DeleteSlot(201));
    CharScreen screen;
    ASSERT_TRUE(screen.Setup());
    TakeOkCancelSounds();
    EXPECT_NO_THROW(Run(screen, 0, [&](int pump) {
        ClickSide(3)(pump);
        if (pump == OPEN - 2)
            Capture();
    }));
    // This reads the last capture, taken at OPEN - 2.
    EXPECT_EQ(SideButton(3).second, 3);
    EXPECT_TRUE(TakeOkCancelSounds().empty());
}

// The quick save deleted on the load screen shows as that screen closes, before the pointer moves.
TEST_F(CCharSelectThreadTest, QuickLoadIsDrawnShutAsTheLoadScreenThatDeletedItsSaveCloses)
{
    GetDocument()->SetEngineStateBits(0x4);
    State().Variables[53].Integer = 1;
    ASSERT_TRUE(GetGameWork()->GetSaveDialog()->QuickSave());
    ASSERT_TRUE(GetGameWork()->GetSaveDialog()->SaveNew("a"));
    auto kept = GetGameWork()->ExchangeScreen(std::unique_ptr<CLoadDialog>(new DeletingLoadScreen(201)));
    CharScreen screen;
    ASSERT_TRUE(screen.Setup());
    Cell before, after;
    Run(screen, 0, [&](int pump) {
        ClickSide(2)(pump);
        if (pump == OPEN - 2 || pump == OPEN + 20) {
            Capture();
            (pump < OPEN ? before : after) = SideButton(3);
        }
    });
    GetGameWork()->ExchangeScreen(std::move(kept));
    EXPECT_EQ(before.second, 0);
    EXPECT_EQ(after.second, 3);
}

TEST_F(CCharSelectThreadTest, CursorKeysFollowTheTable)
{
    struct Case
    {
        int32_t from; // -1: pointer off every item
        uint32_t key;
        int32_t to;
    };
    // Side buttons are ids 256 + k. Top-right cell 4 goes to 256, cell 9 to 258, and cell 7 moves
    // up a row to 2. Cell 10 in the left column stays put, and button 258 goes back to cell 9.
    const Case cases[] = {
        {4, 205, 256},   {9, 205, 258}, {13, 205, 13}, // 260 is not in the file: no warp
        {257, 200, 259}, {-1, 208, 0},  {7, 200, 2},   {10, 203, 10}, {258, 203, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        CharScreen screen;
        ASSERT_TRUE(screen.Setup());
        Run(screen, 0, [&](int pump) {
            if (pump == 1) {
                if (c.from == -1)
                    PointAt(0, 0);
                else if (c.from >= 256)
                    PointAt(160 + 122 * (c.from - 256) + 61, 933 + 62);
                else
                    PointAt(CellX(c.from) + 160, CellY(c.from) + 112);
            }
            KeyAt(c.key, OPEN)(pump);
        });
        EXPECT_EQ(screen.HoverId, c.to);
    }
    // The table itself gives 260 for cell 13, but only buttons 256 to 259 exist, so HoverId stayed
    // 13 above.
    EXPECT_EQ(CCharSelect::KeyTarget(13, 205), 260);
}

TEST_F(CCharSelectThreadTest, LongHelpWrapsOntoTwoCentredLines)
{
    CharScreen screen;
    ASSERT_TRUE(screen.Setup());
    RecordingFont font;
    screen.font = &font;
    screen.DrawHelpText(CStringUTF8(std::string(60, 'a').c_str()), 40, 1);
    ASSERT_EQ(font.glyphs.size(), 60u);
    EXPECT_EQ(font.glyphs[0], std::make_pair(90, 0));
    EXPECT_EQ(font.glyphs[49], std::make_pair(90 + 49 * 20, 0));
    EXPECT_EQ(font.glyphs[50], std::make_pair(90, 40));
    font.glyphs.clear();
    screen.DrawHelpText("short", 40, 1);
    // A single line sits at y 20, half of the 40 spacing.
    EXPECT_EQ(font.glyphs.front(), std::make_pair(90, 20));
    font.glyphs.clear();
    screen.DrawHelpText("short", 40, 0);
    // With 0 as the last argument, no glyph is drawn.
    EXPECT_TRUE(font.glyphs.empty());
}

TEST_F(CCharSelectThreadTest, Parts)
{
    CharScreen screen;
    // A screen counts as complete only after Setup.
    EXPECT_FALSE(screen.IsComplete());
    // Nothing is drawn from parts never made.
    screen.DrawItem(0, 0, 0);
    ASSERT_TRUE(screen.Setup());
    EXPECT_TRUE(screen.IsComplete());
    // Building the parts again on a complete screen keeps it complete.
    screen.BuildParts(0);
    EXPECT_TRUE(screen.IsComplete());
    screen.Release();
    // A second Release on an already released screen is allowed and leaves it incomplete.
    screen.Release();
    EXPECT_FALSE(screen.IsComplete());
}
