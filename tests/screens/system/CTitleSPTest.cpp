/*
 * Tests CTitleSP, a single-page title screen, by running Register under TitleFixture's RunSteps,
 * which feeds in scripted clicks, keys and checks while the screen waits. The cases cover the
 * answers and sounds of start, back and escape; a document code thrown while the screen runs;
 * Continue and Load shutting once a load screen deletes every save; and arrow keys stopping at the
 * first and last items.
 */
#include "screens/system/CTitleSP.h"

#include <gtest/gtest.h>

#include "app/CGameWork.h"
#include "app/CVeskDoc.h"
#include "screens/system/CLoadDialog.h"
#include "screens/system/CSaveDialog.h"
#include "screens/system/TitleFixture.h"
#include "script/FlagBuffer.h"
#include "sheetgen/SheetGenerator.h"

namespace {

constexpr uint32_t ESCAPE = 1;
// The hit rectangles that clicks and screen samples are taken from.
const std::vector<tools::AreaRecord> AREAS = tools::TitleAreas(-1);

class CTitleSPThreadTest : public TitleFixture
{
protected:
    int32_t RunTitle(CTitleSP& title, std::vector<std::function<void()>> steps)
    {
        // Stays -1 unless Register returns, and Register's answer must match the result RunSteps
        // reports.
        int32_t answer = -1;
        const int32_t result = RunSteps(
            title, [&] { answer = title.Register(); }, std::move(steps));
        EXPECT_EQ(answer, result);
        return result;
    }
};

TEST_F(CTitleSPThreadTest, StartBackAndEscapeAnswerWithTheirSounds)
{
    struct Case
    {
        const char* what;
        bool escape;
        uint32_t item;
        int32_t result;
        const char* sound;
        std::pair<uint32_t, int32_t> painted; // the item's cell in layer 0 afterwards
    };
    // Start answers 0; back and escape both answer 1, and only escape plays ses_002. Value 2 must
    // stay 0 in every case.
    for (const Case& c : {Case{"start", false, 0, 0, "play ses_001.wav", {0, 0}},
                          Case{"back", false, 3, 1, "play ses_001.wav", {tools::TITLE_SHEET_BACK, 0}},
                          Case{"escape", true, 3, 1, "play ses_002.wav", {tools::TITLE_SHEET_BACK, 0}}}) {
        SCOPED_TRACE(c.what);
        CTitleSP title;
        ASSERT_EQ(title.Setup(), 1);
        TakeOkCancelSounds();
        EXPECT_EQ(RunTitle(title, {c.escape ? Key(ESCAPE) : Click(AREAS, c.item)}), c.result);
        const auto sounds = TakeOkCancelSounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), c.sound);
        // Start and back are drawn normal again before the screen closes.
        EXPECT_EQ(LayerZeroAt(Area(AREAS, c.item)), c.painted);
        EXPECT_EQ(State().Values[2].Integer, 0);
    }
}

TEST_F(CTitleSPThreadTest, ALoadUnwindingTheTitleLeavesTheLoadedStateAndTheBackgroundAlone)
{
    // The fill colour is the sample expected under start at the end, and 77 is the value the title
    // must not overwrite.
    m_layer_zero->FillRect(0, 0, 1920, 1080, TITLE_TEST_LAYER_COLOUR, 1);
    State().Values[2] = ScriptValue::FromInteger(77);
    bool unwound = false;
    {
        CTitleSP title;
        title.Setup();
        RunSteps(title,
                 [&] {
                     try {
                         title.Register();
                     } catch (CVeskDoc::tagDOCUMENT_CODE) {
                         unwound = true;
                     }
                 },
                 {Wait(), [] { throw CVeskDoc::DOCUMENT_RESTORE_STACK; }});
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(State().Values[2].Integer, 77);
    const tools::AreaRecord& button = Area(AREAS, 0);
    EXPECT_EQ(EffectPixel(*m_layer_zero, (button.left + button.right) / 2, (button.top + button.bottom) / 2),
              TITLE_TEST_LAYER_COLOUR);
}

TEST_F(CTitleSPThreadTest, ContinueAndLoadAreShutAsDeleteAllClosesTheLoadScreen)
{
    State().Variables[57] = ScriptValue::FromInteger(1);
    State().Variables[53] = ScriptValue::FromInteger(1);
    ASSERT_TRUE(GetGameWork()->GetSaveDialog()->SaveNew("a"));
    CTitleSP title;
    ASSERT_EQ(title.Setup(), 1);
    const auto shown = [&](uint32_t item, int32_t state, const char* what) {
        return [=, this] { EXPECT_EQ(ShownAt(Area(AREAS, item)), std::make_pair(item, state)) << what; };
    };
    // Clicking Load (item 2) opens the load screen, where DeleteAll runs and escape closes it.
    // Continue and Load must then show state 3 even though both variables are still 1.
    RunTitle(title, {shown(1, 0, "continue with a save"), Click(AREAS, 2),
                     [] { ASSERT_TRUE(GetGameWork()->GetLoadDialog()->DeleteAll()); }, Key(ESCAPE),
                     shown(1, 3, "continue after delete all"), shown(2, 3, "load after delete all")});
}

TEST_F(CTitleSPThreadTest, GatesAndArrowKeys)
{
    CTitleSP title;
    title.Setup();
    TakeOkCancelSounds();
    // With no save, items 1 and 2 show state 3 and their clicks play nothing. After clicking item
    // 2, up moves the hover to 1. Up stops at 0 and down stops at 3, and since no item closes the
    // screen, the run yields -99.
    const int32_t result = RunTitle(
        title, {[&] { EXPECT_EQ(ShownAt(Area(AREAS, 1)), std::make_pair(1u, 3)) << "continue disabled"; },
                [&] { EXPECT_EQ(ShownAt(Area(AREAS, 2)), std::make_pair(2u, 3)) << "load disabled"; },
                Click(AREAS, 1), Click(AREAS, 2), [&] { EXPECT_TRUE(TakeOkCancelSounds().empty()); },
                Key(SCAN_UP), [&] { EXPECT_EQ(title.GetHovered(), 1) << "up from the pointed item"; },
                Key(SCAN_UP), Key(SCAN_UP), [&] { EXPECT_EQ(title.GetHovered(), 0) << "up on item 0 stays"; },
                Key(SCAN_DOWN), Key(SCAN_DOWN), Key(SCAN_DOWN), Key(SCAN_DOWN),
                [&] { EXPECT_EQ(title.GetHovered(), 3) << "down on item 3 stays"; }});
    EXPECT_EQ(result, -99);
}

} // namespace
